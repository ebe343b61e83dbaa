// Shared by the engine's tests: reach into the engine's private members, a
// sink that logs what the control raises and may act on OnScheduledEvent, a
// fixture with a control on an INI file that the test writes, a test clock
// and fixed regional settings (dates dd.mm.yyyy, times hh:nn:ss).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/regional_settings.h"
#include "platform/ui/application.h"
#include "platform/ui/clock.h"
#include "scheduler/TimekeepImpl.h"
#include "scheduler/tests/scheduler_test_support.h"

struct TimekeepEngineAccess {
  using Mode = TTimekeep2X::ReloadMode;
  static void refresh(TTimekeep2X& c, Mode mode, const std::string& name) {
    c.RefreshEvents(mode, name);
  }
  static void eventTick(TTimekeep2X& c) { c.EventTimerTimer(); }
  static void msTick(TTimekeep2X& c) { c.MsTimerTimer(); }
  static void stopRealTimers(TTimekeep2X& c) {
    c.EventTimer->setEnabled(false);
    c.MsTimer->setEnabled(false);
  }
  static void setBusy(TTimekeep2X& c, bool busy) { c.FBusy = busy; }
  // Stands for that many 100 ms ticks counted since the event's last raise.
  static void setMsCount(TTimekeep2X& c, const std::string& name, std::int64_t count) {
    for (auto& record : *c.FEventRecs)
      if (record->Name == name) record->MsCount = count;
  }
  [[nodiscard]] static bool hasRecords(const TTimekeep2X& c) { return c.FEventRecs.has_value(); }
  [[nodiscard]] static const std::vector<std::unique_ptr<EventRec>>& records(const TTimekeep2X& c) {
    return *c.FEventRecs;
  }
  [[nodiscard]] static const std::vector<LONG>& rowOrders(const TTimekeep2X& c) { return *c.FRowOrders; }
  static void setRecordEnabledByCaption(TTimekeep2X& c, const std::string& caption, bool enabled) {
    c.SetRecordEnabledByCaption(caption, enabled);
  }
  static void removeEventRec(TTimekeep2X& c, const std::string& name) { c.RemoveEventRec(name); }
  [[nodiscard]] static bool saveListOrder(TTimekeep2X& c) { return c.SaveListOrder(); }
  [[nodiscard]] static DATE firstDueTime(LONG frequency, LONG dayOfWeek, LONG dayOfMonth, const std::string& date,
                                         const std::string& time) {
    return TTimekeep2X::FirstDueTime(frequency, dayOfWeek, dayOfMonth, date, time);
  }
  [[nodiscard]] static DATE nextDueTime(LONG frequency, LONG period, DATE previous) {
    return TTimekeep2X::NextDueTime(frequency, period, previous);
  }
  [[nodiscard]] static std::string frequencyText(LONG frequency) { return TTimekeep2X::FrequencyText(frequency); }
  [[nodiscard]] static std::string scheduleText(TTimekeep2X& c, const std::string& name, LONG frequency) {
    return c.ScheduleText(name, frequency);
  }
};

namespace engine_test {

using Sink = scheduler_test::EventSink;

// Runs `run` with the name of each OnScheduledEvent the sink receives (in
// place of the sink's onEvent).
void onScheduled(Sink& sink, std::function<void(const std::string& name)> run);

// One INI section for an event under the events node "Events".
[[nodiscard]] std::string eventSection(const std::string& name,
                                       const std::vector<std::pair<std::string, std::string>>& tags);

// A moment as "yyyy-mm-dd hh:nn:ss.zzz".
[[nodiscard]] std::string text(DATE moment);
[[nodiscard]] DATE moment(const ui::LocalDateTime& at);

class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;

  // Writes the INI file, points the embedded Keyhive control at it and
  // reloads with "Init".
  void load(const std::string& iniText);
  void writeIni(const std::string& iniText) { scheduler_test::writeFile(iniPath_, iniText); }
  [[nodiscard]] std::string readIni() const { return scheduler_test::readFile(iniPath_); }
  void setNow(const ui::LocalDateTime& at);
  void advanceMs(int ms);

  [[nodiscard]] TTimekeep2X& x() { return *control_; }
  [[nodiscard]] ui::ListView& list();
  // The row captions, top to bottom.
  [[nodiscard]] std::vector<std::string> rows();
  // The last record with this name; fails the test when there is none.
  [[nodiscard]] const EventRec& record(const std::string& name);

  // The application object of the host, which makes the run-time library
  // read the platform clock, as in a program.
  ui::Application application_;
  ui::TestClock clock_;
  ui::ClockOverride clockOverride_{clock_};
  rtl::ScopedRegionalSettings settings_;
  com::ComPtr<TTimekeep2X> control_;
  com::ComPtr<Sink> sink_;
  std::string iniPath_;
};

}  // namespace engine_test
