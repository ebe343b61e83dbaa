/*
 * Checks window timers (ui::SetTimer, ui::KillTimer) and the ui::Timer component by running the
 * event loop and counting ticks. Window timers tick either as WM_TIMER messages, logged by a
 * LoggingWindow, or into a callback; they are keyed by window and id and go away with the window.
 * Timing checks only wait with runUntil or bound counts from above, so a slow machine gives fewer
 * ticks rather than a failure.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "platform/ui/application.h"
#include "platform/ui/tests/test_window.h"
#include "platform/ui/timer.h"
#include "platform/ui/window_timers.h"

using namespace std::chrono_literals;
using ui_test::LoggedMessage;
using ui_test::LoggingWindow;

namespace {

// Runs the loop until done() holds or the limit passes, so that a check waits
// for the ticks it needs instead of counting on a quiet machine.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    // Gives up with false instead of spinning forever when the condition never holds; the 5 ms
    // slices let done() be checked often.
    if (clock.elapsed() > limit.count()) return false;
    ui::Application::runFor(5ms);
  }
  return true;
}

}  // namespace

TEST(WindowTimer, TicksAtItsIntervalAsTimerMessagesOrToItsCallback) {
  std::vector<LoggedMessage> log;
  LoggingWindow window(&log);
  std::vector<std::pair<HWND, UINT_PTR>> callbackTicks;
  EXPECT_EQ(ui::SetTimer(window.hwnd(), 7, 50), 7u);
  EXPECT_EQ(ui::SetTimer(window.hwnd(), 8, 100,
                         [&](HWND hwnd, UINT_PTR id) { callbackTicks.emplace_back(hwnd, id); }),
            8u);
  QElapsedTimer elapsed;
  elapsed.start();
  EXPECT_TRUE(runUntil([&] { return ui_test::only(log, WM_TIMER).size() >= 5 && callbackTicks.size() >= 2; }));
  const auto ms = elapsed.elapsed();

  auto ticks = ui_test::only(log, WM_TIMER);
  // At most one tick per full interval plus one: after 260 ms a 50 ms timer may have ticked at
  // most 260 / 50 + 1 = 6 times.
  EXPECT_LE(static_cast<qint64>(ticks.size()), ms / 50 + 1);
  // Only id 7 was set without a callback, so every WM_TIMER must carry 7 in wParam.
  for (const auto& tick : ticks) EXPECT_EQ(tick.wParam, 7u) << "a timer with a callback sends no message";
  EXPECT_LE(static_cast<qint64>(callbackTicks.size()), ms / 100 + 1);
  for (const auto& tick : callbackTicks) EXPECT_EQ(tick, std::make_pair(window.hwnd(), UINT_PTR{8}));
  EXPECT_TRUE(ui::KillTimer(window.hwnd(), 7));
  EXPECT_TRUE(ui::KillTimer(window.hwnd(), 8));
}

TEST(WindowTimer, KillStopsItAndRefusesUnknownTimers) {
  std::vector<LoggedMessage> log;
  LoggingWindow window(&log);
  ASSERT_EQ(ui::SetTimer(window.hwnd(), 1, 20), 1u);
  EXPECT_TRUE(runUntil([&] { return !ui_test::only(log, WM_TIMER).empty(); }));
  EXPECT_TRUE(ui::KillTimer(window.hwnd(), 1));
  // Killing an id again, or one never set, reports false.
  EXPECT_FALSE(ui::KillTimer(window.hwnd(), 1));
  EXPECT_FALSE(ui::KillTimer(window.hwnd(), 2));
  log.clear();
  // 70 ms covers more than three 20 ms intervals, so a timer still alive would have logged a tick.
  ui::Application::runFor(70ms);
  EXPECT_TRUE(ui_test::only(log, WM_TIMER).empty());

  EXPECT_EQ(ui::SetTimer(0, 1, 20), 0u) << "no window";
  // SetTimer answers with the id on success and 0 on failure, so an id of 0 has to be refused.
  EXPECT_EQ(ui::SetTimer(window.hwnd(), 0, 20), 0u) << "id 0 cannot be told from failure";
}

TEST(WindowTimer, SettingAnExistingIdReplacesItAndRestartsTheInterval) {
  std::vector<LoggedMessage> log;
  LoggingWindow window(&log);
  std::vector<qint64> replacedTicks;
  QElapsedTimer clock;
  ASSERT_EQ(ui::SetTimer(window.hwnd(), 1, 300), 1u);
  clock.start();
  ui::Application::runFor(150ms);
  // Set again halfway: the old tick, due at 300 ms, must not come.
  const qint64 resetAt = clock.elapsed();
  ASSERT_EQ(ui::SetTimer(window.hwnd(), 1, 300, [&](HWND, UINT_PTR) { replacedTicks.push_back(clock.elapsed()); }), 1u);
  EXPECT_TRUE(runUntil([&] { return !replacedTicks.empty(); }));
  EXPECT_TRUE(ui_test::only(log, WM_TIMER).empty()) << "the replaced timer's handler is not called";
  ASSERT_FALSE(replacedTicks.empty());
  EXPECT_GE(replacedTicks.front() - resetAt, 290);
  ui::KillTimer(window.hwnd(), 1);
}

TEST(WindowTimer, HandlerMayKillItsOwnTimerAndNoTickComesOnceTheWindowIsGone) {
  std::vector<LoggedMessage> log;
  int ticks = 0;
  LoggingWindow window(&log);
  ui::SetTimer(window.hwnd(), 3, 10, [&](HWND hwnd, UINT_PTR id) {
    if (++ticks == 3) {
      EXPECT_TRUE(ui::KillTimer(hwnd, id));
    }
  });
  EXPECT_TRUE(runUntil([&] { return ticks >= 3; }));
  // Five more 10 ms intervals would show any tick that survived the kill.
  ui::Application::runFor(50ms);
  EXPECT_EQ(ticks, 3);

  int orphanTicks = 0;
  auto* doomed = new LoggingWindow(&log);
  const HWND hwnd = doomed->hwnd();
  ui::SetTimer(hwnd, 1, 10, [&](HWND, UINT_PTR) { ++orphanTicks; });
  // The window takes its timer with it, so the callback never runs for the dead handle.
  delete doomed;
  ui::Application::runFor(60ms);
  EXPECT_EQ(orphanTicks, 0);
  EXPECT_FALSE(ui::KillTimer(hwnd, 1)) << "its timers went with it";
}

// A handler that runs a nested loop does not get its own timer's ticks inside
// it (no unbounded nesting), while the window's other timers go on.
TEST(WindowTimer, OwnTicksWaitWhileItsHandlerRunsANestedLoop) {
  std::vector<LoggedMessage> log;
  LoggingWindow window(&log);
  int depth = 0, deepest = 0, slowTicks = 0, fastTicksInside = 0;
  ui::SetTimer(window.hwnd(), 1, 20, [&](HWND, UINT_PTR) {
    ++slowTicks;
    deepest = std::max(deepest, ++depth);
    // Only the first slow tick runs a 200 ms nested loop; deepest stays 1 only if timer 1 does not
    // re-enter its own handler during it.
    if (slowTicks == 1) ui::Application::runFor(200ms);
    --depth;
  });
  ui::SetTimer(window.hwnd(), 2, 20, [&](HWND, UINT_PTR) {
    // Counts ticks of timer 2 that arrive while timer 1's handler is still inside its nested loop,
    // which spans about ten 20 ms intervals.
    if (depth > 0) ++fastTicksInside;
  });
  EXPECT_TRUE(runUntil([&] { return slowTicks >= 2; })) << "ticks again once its handler returned";
  EXPECT_EQ(deepest, 1);
  EXPECT_GE(fastTicksInside, 3) << "the other timer goes on inside the nested loop";
  ui::KillTimer(window.hwnd(), 1);
  ui::KillTimer(window.hwnd(), 2);
}

TEST(TimerComponent, RunsOnlyWhenEnabledWithIntervalAndCallback) {
  ui::Timer timer;
  // A fresh Timer defaults to 1000 ms and enabled, yet stays stopped while it has no callback.
  EXPECT_EQ(timer.interval(), 1000u);
  EXPECT_TRUE(timer.enabled());
  EXPECT_FALSE(timer.isRunning()) << "no OnTimer yet";

  int ticks = 0;
  timer.setInterval(40);
  timer.setOnTimer([&] { ++ticks; });
  EXPECT_TRUE(timer.isRunning());
  QElapsedTimer elapsed;
  elapsed.start();
  EXPECT_TRUE(runUntil([&] { return ticks >= 4; }));
  // The same bound as for window timers: one tick per 40 ms elapsed, plus one.
  EXPECT_LE(ticks, elapsed.elapsed() / 40 + 1);

  struct Row {
    const char* name;
    std::function<void(ui::Timer&)> stop;
  };
  const Row rows[] = {
      {"disabled", [](ui::Timer& t) { t.setEnabled(false); }},
      {"interval 0", [](ui::Timer& t) { t.setInterval(0); }},
      {"OnTimer cleared", [](ui::Timer& t) { t.setOnTimer(nullptr); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ui::Timer stopped;
    int count = 0;
    stopped.setInterval(20);
    stopped.setOnTimer([&] { ++count; });
    // Each row takes away exactly one of the three conditions a running timer needs, after the
    // other two were set.
    row.stop(stopped);
    EXPECT_FALSE(stopped.isRunning());
    ui::Application::runFor(80ms);
    EXPECT_EQ(count, 0);
  }
}

TEST(TimerComponent, CallbackMayDeleteItsTimer) {
  auto* timer = new ui::Timer;
  int ticks = 0;
  timer->setInterval(10);
  timer->setOnTimer([&] {
    ++ticks;
    // Deleting from inside the callback works because tick() calls a local copy of the callback,
    // not the deleted timer's member.
    delete timer;
    timer = nullptr;
  });
  EXPECT_TRUE(runUntil([&] { return ticks >= 1; }));
  ui::Application::runFor(50ms);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(timer, nullptr);
}
