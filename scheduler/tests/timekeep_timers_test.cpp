// The control's own timers on the system clock: a created Timekeep2X pointed
// at an INI file raises OnScheduledEvent for its events on time.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/testing/test_support.h"
#include "scheduler/tests/engine_test_support.h"
#include "scheduler/tests/scheduler_test_support.h"

namespace {

using namespace engine_test;

TEST(TimekeepTimers, RealTimersRaiseEventsOnTime) {
  scheduler_test::registerKeyhiveOnce();
  const std::string path = testing_support::freshDir("real-timers") + "/Timekeep.ini";
  std::ofstream(path) << eventSection("Fast", {{"Caption", "Fast"}, {"Command", "tick"}, {"Frequency", "1"},
                                               {"Period", "1"}, {"Enabled", "TRUE"}, {"Order", "0"}})
                      << eventSection("Second", {{"Caption", "Second"}, {"Command", "tock"}, {"Frequency", "2"},
                                                 {"Period", "1"}, {"Enabled", "TRUE"}, {"Order", "1"}})
                      << eventSection("Off", {{"Caption", "Off"}, {"Frequency", "1"}, {"Period", "1"},
                                              {"Enabled", "FALSE"}, {"Order", "2"}});

  com::ComPtr<TTimekeep2X> control;
  ASSERT_EQ(TTimekeep2X::make(control), S_OK);
  auto sink = Sink::create();
  DWORD cookie = 0;
  ASSERT_EQ(scheduler_test::connect(control->identity(), sink.get(), cookie), S_OK);

  QElapsedTimer clock;
  std::map<std::string, std::vector<qint64>> raised;  // milliseconds since the load
  onScheduled(*sink, [&](const std::string& name) { raised[name].push_back(clock.elapsed()); });
  com::Bstr file(path);
  clock.start();
  ASSERT_EQ(control->put_IniFile(file.get()), S_OK);
  ASSERT_EQ(control->eventRecordCount(), 3u);

  QEventLoop loop;
  QTimer::singleShot(2700, &loop, &QEventLoop::quit);
  loop.exec();
  const qint64 waited = clock.elapsed();

  // About one raise per 100 ms tick, and one per second from the first
  // 500 ms tick after the load on (about three in 2.7 s); loose bounds for a
  // busy machine. A late tick is followed by an early one (the timer keeps
  // its phase), so the count may exceed the ticks that fit in the wait by one
  // at either end.
  EXPECT_GE(raised["Fast"].size(), 10u);
  EXPECT_LE(raised["Fast"].size(), static_cast<std::size_t>(waited / 100 + 2));
  const std::vector<qint64>& second = raised["Second"];
  ASSERT_GE(second.size(), 2u);
  EXPECT_LE(second.size(), 4u);
  EXPECT_LE(second.front(), 1000) << "the first 500 ms tick after the load";
  for (std::size_t i = 1; i < second.size(); ++i) EXPECT_GE(second[i] - second[i - 1], 450) << i;
  EXPECT_EQ(raised.count("Off"), 0u);
  const std::string first = "OnScheduledEvent(Fast, tick)";
  EXPECT_NE(std::find(sink->log.begin(), sink->log.end(), first), sink->log.end());
}

}  // namespace
