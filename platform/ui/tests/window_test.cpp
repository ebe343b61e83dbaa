/*
 * Checks handles and lifecycle of windows through LoggingWindow. Handles increase and are never
 * reused; finishCreate sends WM_CREATE once and fails when the handler answers -1. destroyWindow
 * sends WM_DESTROY parent first and makes every handle invalid at once, while the objects are
 * deleted later from the loop; a resize reports its size as WM_SIZE.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "platform/ui/application.h"
#include "platform/ui/tests/test_window.h"
#include "platform/ui/window_timers.h"

using namespace std::chrono_literals;
using ui_test::LoggedMessage;
using ui_test::LoggingWindow;

TEST(WindowHandle, NamesOnlyLiveWindowsAndIsNotReused) {
  std::vector<LoggedMessage> log;
  HWND first = 0, second = 0;
  {
    LoggingWindow a(&log), b(&log);
    first = a.hwnd();
    second = b.hwnd();
    EXPECT_NE(first, 0u);
    // Handles grow with each window made, so b's handle lies above a's.
    EXPECT_GT(second, first);
    EXPECT_EQ(ui::Window::fromHandle(first), &a);
    EXPECT_TRUE(ui::IsWindow(second));
  }
  EXPECT_FALSE(ui::IsWindow(first));
  EXPECT_EQ(ui::Window::fromHandle(second), nullptr);
  LoggingWindow later(&log);
  // Handles freed by a and b are not handed to the next window.
  EXPECT_GT(later.hwnd(), second) << "handles are handed out in increasing order";
  EXPECT_FALSE(ui::IsWindow(0));
}

TEST(WindowLifecycle, FinishCreateSendsCreateOnceAndHonoursRefusal) {
  std::vector<LoggedMessage> log;
  LoggingWindow accepting(&log);
  EXPECT_TRUE(accepting.finishCreate());
  // A repeated finishCreate still succeeds but sends no second WM_CREATE.
  EXPECT_TRUE(accepting.finishCreate());
  EXPECT_EQ(ui_test::only(log, WM_CREATE).size(), 1u);

  LoggingWindow refusing(&log);
  refusing.hook = [](LoggingWindow&, UINT message, WPARAM, LPARAM, auto&) -> LRESULT {
    // Answering -1 to WM_CREATE makes finishCreate fail.
    return message == WM_CREATE ? -1 : 0;
  };
  EXPECT_FALSE(refusing.finishCreate());
}

TEST(WindowLifecycle, DestroyWindowNotifiesParentThenChildrenAndDropsHandlesAtOnce) {
  std::vector<LoggedMessage> log;
  auto* parent = new LoggingWindow(&log);
  auto* child = new LoggingWindow(&log, parent);
  auto* grandchild = new LoggingWindow(&log, child);
  QPointer<LoggingWindow> parentAlive(parent), grandchildAlive(grandchild);
  const HWND hwnds[] = {parent->hwnd(), child->hwnd(), grandchild->hwnd()};
  int ticks = 0;
  ASSERT_NE(ui::SetTimer(grandchild->hwnd(), 1, 10, [&](HWND, UINT_PTR) { ++ticks; }), 0u);

  parent->destroyWindow();
  parent->destroyWindow();  // a second call does nothing
  // Every handle is gone right after the call, before the event loop has run.
  for (HWND hwnd : hwnds) EXPECT_FALSE(ui::IsWindow(hwnd));
  auto destroys = ui_test::only(log, WM_DESTROY);
  ASSERT_EQ(destroys.size(), 3u);
  // WM_DESTROY arrives in the order parent, child, grandchild.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(destroys[i].hwnd, hwnds[i]);
  EXPECT_FALSE(parentAlive.isNull()) << "deleted later, from the loop";

  // Running the loop lets the deferred deletion happen; 50 ms spans five of the grandchild timer's
  // 10 ms intervals, none of which may tick.
  ui::Application::runFor(50ms);
  EXPECT_TRUE(parentAlive.isNull());
  EXPECT_TRUE(grandchildAlive.isNull());
  EXPECT_EQ(ticks, 0) << "timers of a destroyed window stop";
}

TEST(WindowLifecycle, ResizeSendsSizeWithWidthAndHeight) {
  std::vector<LoggedMessage> log;
  LoggingWindow window(&log);
  window.resize(321, 123);
  window.show();
  ui::Application::processPending();
  auto sizes = ui_test::only(log, WM_SIZE);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().wParam, SIZE_RESTORED);
  // lParam carries the width in its low word and the height in its high word.
  EXPECT_EQ(ui::loWord(sizes.back().lParam), 321u);
  EXPECT_EQ(ui::hiWord(sizes.back().lParam), 123u);
}
