/*
 * Tests ui::ModalLoop, a nested event loop whose exec() blocks until end() supplies a result. The
 * static depth(), innermost() and entered callback follow whichever loops are running, so nested
 * loops and outside code can find and end the innermost one. Posted messages and timer ticks keep
 * being delivered while a loop runs; a result given before exec is returned at once, and deleting
 * a running loop makes exec return kAborted.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/ui/application.h"
#include "platform/ui/modal_loop.h"
#include "platform/ui/tests/test_window.h"
#include "platform/ui/window_timers.h"

using namespace std::chrono_literals;
using ui_test::CountedRecord;
using ui_test::LoggedMessage;
using ui_test::LoggingWindow;

namespace {
constexpr UINT kOpenModal = WM_USER + 10;
constexpr UINT kPing = WM_USER + 11;
}  // namespace

// A posted message opens a modal loop; the message posted after it, new
// posts and timer ticks are all delivered inside that loop, which a timer
// finally ends.
TEST(ModalLoop, PostedMessagesAndTimersGoOnInsideIt) {
  std::vector<LoggedMessage> log;
  LoggingWindow window(&log);
  int destroyed = 0;
  int modalResult = 0;
  std::vector<int> depthAtPing;
  int ticksInside = 0;
  // The modal loop runs inside the handler for kOpenModal, so every ping records depth 1.
  window.hook = [&](LoggingWindow& self, UINT message, WPARAM, LPARAM, auto&) -> LRESULT {
    if (message == kPing) depthAtPing.push_back(ui::ModalLoop::depth());
    if (message != kOpenModal) return 0;
    ui::ModalLoop loop(&self);
    // A 20 ms timer: the second tick posts the inner ping, the fourth ends the loop with 42, about
    // 80 ms into the 300 ms run.
    ui::SetTimer(self.hwnd(), 1, 20, [&](HWND hwnd, UINT_PTR) {
      ++ticksInside;
      if (ticksInside == 2) ui::PostMessage(hwnd, kPing, 0, 0, std::make_unique<CountedRecord>(&destroyed, "inner"));
      if (ticksInside == 4) loop.end(42);
    });
    modalResult = loop.exec();
    ui::KillTimer(self.hwnd(), 1);
    return 0;
  };
  ui::PostMessage(window.hwnd(), kOpenModal);
  // Posted after kOpenModal, so it is delivered only once the modal loop is already running.
  ui::PostMessage(window.hwnd(), kPing, 0, 0, std::make_unique<CountedRecord>(&destroyed, "outer"));
  ui::Application::runFor(300ms);

  EXPECT_EQ(modalResult, 42);
  EXPECT_EQ(ticksInside, 4);
  EXPECT_EQ(depthAtPing, (std::vector<int>{1, 1}));
  auto pings = ui_test::only(log, kPing);
  ASSERT_EQ(pings.size(), 2u);
  EXPECT_EQ(pings[0].record, "outer");
  EXPECT_EQ(pings[1].record, "inner");
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(ui::ModalLoop::depth(), 0);
}

// Nested loops: the innermost is found with its window and ended from
// outside (as a tool would), and an outer end() waits for the inner loop.
TEST(ModalLoop, InnermostLoopIsFoundWithItsWindowAndCanBeEnded) {
  QWidget outerWindow, innerWindow;
  ui::ModalLoop outer(&outerWindow);
  int innerResult = 0;
  std::vector<std::pair<int, QWidget*>> entered;
  // Runs on entry to each loop: for outer it opens inner from inside, and for inner it ends it at
  // once with 9.
  ui::ModalLoop::setEnteredCallback([&](ui::ModalLoop& loop) {
    entered.emplace_back(ui::ModalLoop::depth(), loop.window());
    EXPECT_EQ(ui::ModalLoop::innermost(), &loop);
    if (&loop == &outer) {
      ui::ModalLoop inner(&innerWindow);
      // Called before the inner loop starts, yet outer keeps running until inner returns, then
      // yields 5.
      outer.end(5);  // takes effect once the inner loop returned
      innerResult = inner.exec();
      EXPECT_TRUE(outer.isRunning());
    } else {
      EXPECT_TRUE(ui::ModalLoop::endInnermost(9));
    }
  });
  const int outerResult = outer.exec();
  // The callback is set through a static, so it is cleared before the lambda's captures go out of
  // scope.
  ui::ModalLoop::setEnteredCallback(nullptr);

  EXPECT_EQ(outerResult, 5);
  EXPECT_EQ(innerResult, 9);
  EXPECT_EQ(entered, (std::vector<std::pair<int, QWidget*>>{{1, &outerWindow}, {2, &innerWindow}}));
  EXPECT_EQ(ui::ModalLoop::innermost(), nullptr);
  EXPECT_FALSE(ui::ModalLoop::endInnermost(1));
}

TEST(ModalLoop, EndBeforeExecAndRepeatedEnds) {
  ui::ModalLoop loop;
  // Only the first result counts; the second end() is ignored.
  loop.end(3);
  loop.end(4);
  EXPECT_TRUE(loop.hasEnded());
  EXPECT_EQ(loop.exec(), 3) << "returns at once with the first result";
  EXPECT_FALSE(loop.isRunning());
}

TEST(ModalLoop, WindowReadsNullOnceDeleted) {
  auto* window = new QWidget;
  ui::ModalLoop loop(window);
  EXPECT_EQ(loop.window(), window);
  // The loop holds the window weakly, so it reads null after deletion rather than a dangling
  // pointer.
  delete window;
  EXPECT_EQ(loop.window(), nullptr);
}

TEST(ModalLoop, DeletingTheLoopObjectWhileItRunsAbortsIt) {
  auto* loop = new ui::ModalLoop;
  std::vector<LoggedMessage> log;
  LoggingWindow window(&log);
  window.hook = [&](LoggingWindow&, UINT message, WPARAM, LPARAM, auto&) -> LRESULT {
    if (message == kPing) {
      EXPECT_EQ(ui::ModalLoop::innermost(), loop);
      // Deleting the loop from inside its own exec() removes it from the loop chain at once and
      // makes exec return kAborted.
      delete loop;
      EXPECT_EQ(ui::ModalLoop::innermost(), nullptr);
    }
    return 0;
  };
  ui::PostMessage(window.hwnd(), kPing);
  EXPECT_EQ(loop->exec(), ui::ModalLoop::kAborted);
  EXPECT_EQ(ui::ModalLoop::depth(), 0);
}
