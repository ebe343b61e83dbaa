/*
 * Tests ui::PostMessage and ui::SendMessage with messages that can carry a record owned through a
 * unique_ptr. LoggingWindow logs each delivered message with its record text and calls a per-test
 * hook, which may take the record out of the held pointer; CountedRecord raises a counter when it
 * is destroyed, so the tests can count frees. Posted messages wait until Application::runFor pumps
 * the loop and then arrive in posting order across windows, while a send runs the hook at once and
 * returns its result. Every post, send or failure must free its record exactly once.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "platform/ui/application.h"
#include "platform/ui/messages.h"
#include "platform/ui/tests/test_window.h"

using namespace std::chrono_literals;
using ui_test::CountedRecord;
using ui_test::LoggedMessage;
using ui_test::LoggingWindow;

namespace {

// A user message; kPing + 1 serves as a second kind where a test must tell two apart.
constexpr UINT kPing = WM_USER + 1;

std::vector<std::string> texts(const std::vector<LoggedMessage>& log) {
  std::vector<std::string> out;
  for (const auto& m : log) out.push_back(m.record);
  return out;
}

// The record increments *destroyed when freed; the tests compare that count against how many
// records should be gone.
std::unique_ptr<CountedRecord> record(int* destroyed, const char* text) {
  return std::make_unique<CountedRecord>(destroyed, text);
}

}  // namespace

TEST(PostMessage, DeliversLaterInPostingOrderAcrossWindowsAndFromHandlers) {
  std::vector<LoggedMessage> log;
  int destroyed = 0;
  LoggingWindow a(&log), b(&log);
  // log.size() == 1 is true only while a1 is handled, so b2 is posted just once, from inside
  // delivery, yet must still come after a2, which was queued earlier.
  a.hook = [&](LoggingWindow&, UINT message, WPARAM, LPARAM, auto&) -> LRESULT {
    // Posted during delivery: comes after everything already queued.
    if (message == kPing && log.size() == 1) ui::PostMessage(b.hwnd(), kPing, 0, 0, record(&destroyed, "b2"));
    return 0;
  };

  EXPECT_TRUE(ui::PostMessage(a.hwnd(), kPing, 1, 10, record(&destroyed, "a1")));
  EXPECT_TRUE(ui::PostMessage(b.hwnd(), kPing, 2, 20, record(&destroyed, "b1")));
  EXPECT_TRUE(ui::PostMessage(a.hwnd(), kPing, 3, 30, record(&destroyed, "a2")));
  EXPECT_TRUE(log.empty()) << "posted messages must not be delivered synchronously";

  ui::Application::runFor(20ms);
  auto pings = ui_test::only(log, kPing);
  EXPECT_EQ(texts(pings), (std::vector<std::string>{"a1", "b1", "a2", "b2"}));
  ASSERT_EQ(pings.size(), 4u);
  EXPECT_EQ(pings[0].hwnd, a.hwnd());
  EXPECT_EQ(pings[1].hwnd, b.hwnd());
  EXPECT_EQ(pings[2].wParam, 3u);
  EXPECT_EQ(pings[2].lParam, 30);
  // None of the hooks take their records, so all four are freed after delivery.
  EXPECT_EQ(destroyed, 4);
}

// Every path a posted record can take ends with exactly one destruction, and
// a record is never delivered to a window that is gone.
TEST(PostMessage, RecordIsFreedExactlyOnceOnEveryPath) {
  enum class Path {
    HandlerTakesIt,
    HandlerIgnoresIt,
    HandlerAsksForAnotherType,
    NoWindowHandle,
    StaleHandle,
    WindowDeletedFirst,
    WindowDestroyedFirst,
    WindowDeleteLaterFirst,
  };
  struct Row {
    const char* name;
    Path path;
    bool posted;
    bool delivered;
  };
  const Row rows[] = {
      {"handler takes it", Path::HandlerTakesIt, true, true},
      {"handler ignores it", Path::HandlerIgnoresIt, true, true},
      {"handler asks for another type", Path::HandlerAsksForAnotherType, true, true},
      {"post to handle 0", Path::NoWindowHandle, false, false},
      {"post to a stale handle", Path::StaleHandle, false, false},
      {"window deleted before delivery", Path::WindowDeletedFirst, true, false},
      {"window destroyed before delivery", Path::WindowDestroyedFirst, true, false},
      {"deleteLater before the post", Path::WindowDeleteLaterFirst, true, false},
  };
  // Each row builds its own log, counter and window, so one path cannot leak into the next.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<LoggedMessage> log;
    int destroyed = 0;
    // -1 means the hook never ran for kPing; otherwise it holds the count of frees seen when the
    // hook returned.
    int destroyedInHandler = -1;
    auto* window = new LoggingWindow(&log);
    // Becomes null once the window is deleted, so the final delete frees the window only on paths
    // that left it alive (deleting null does nothing).
    QPointer<LoggingWindow> alive(window);
    window->hook = [&](LoggingWindow&, UINT message, WPARAM, LPARAM,
                       std::unique_ptr<ui::PostedRecord>& held) -> LRESULT {
      if (message != kPing) return 0;
      if (row.path == Path::HandlerTakesIt) {
        // recordAs takes ownership; typed is freed at the end of this branch, so the count is
        // already 1 when the hook stores it.
        auto typed = ui::recordAs<CountedRecord>(std::move(held));
        EXPECT_EQ(typed ? typed->text : "", "r");
      } else if (row.path == Path::HandlerAsksForAnotherType) {
        // Asking for the wrong type still consumes the moved record, which is freed inside the
        // handler as well.
        EXPECT_EQ(ui::recordAs<ui_test::OtherRecord>(std::move(held)), nullptr);
      }
      destroyedInHandler = destroyed;
      return 0;
    };

    HWND target = window->hwnd();
    if (row.path == Path::NoWindowHandle) target = 0;
    if (row.path == Path::StaleHandle) {
      // gone is destroyed at the end of this block, leaving target holding a handle of a window
      // that no longer exists.
      LoggingWindow gone(&log);
      target = gone.hwnd();
    }
    // The window is only marked for deletion; the post still succeeds, but the record must never
    // be delivered.
    if (row.path == Path::WindowDeleteLaterFirst) window->deleteLater();

    EXPECT_EQ(ui::PostMessage(target, kPing, 0, 0, record(&destroyed, "r")), row.posted);
    EXPECT_EQ(destroyed, row.posted ? 0 : 1) << "a failed post frees its record at once";

    if (row.path == Path::WindowDeletedFirst) delete window;
    if (row.path == Path::WindowDestroyedFirst) window->destroyWindow();
    // Runs the loop long enough for any posted message or deferred deletion to happen.
    ui::Application::runFor(20ms);

    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(ui_test::only(log, kPing).size(), row.delivered ? 1u : 0u);
    if (row.path == Path::HandlerTakesIt || row.path == Path::HandlerAsksForAnotherType) {
      EXPECT_EQ(destroyedInHandler, 1) << "freed by the handler";
    }
    if (row.path == Path::HandlerIgnoresIt) {
      EXPECT_EQ(destroyedInHandler, 0) << "freed after the handler returned";
    }
    delete alive.data();
  }
}

TEST(SendMessage, CallsTheHandlerAtOnceAndReturnsItsResult) {
  std::vector<LoggedMessage> log;
  int destroyed = 0;
  LoggingWindow window(&log);
  window.hook = [](LoggingWindow&, UINT, WPARAM wParam, LPARAM lParam, auto&) -> LRESULT {
    // With wParam 4 and lParam 2 the handler returns 4 * 100 + 2 = 402.
    return static_cast<LRESULT>(wParam) * 100 + lParam;
  };
  EXPECT_EQ(ui::SendMessage(window.hwnd(), kPing, 4, 2, record(&destroyed, "s")), 402);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].record, "s");
  // The record is freed by the time the send returns, even though the hook did not take it.
  EXPECT_EQ(destroyed, 1);

  EXPECT_EQ(ui::SendMessage(0, kPing, 4, 2, record(&destroyed, "none")), 0);
  EXPECT_EQ(destroyed, 2) << "a send to no window frees its record";
}

TEST(SendMessage, HandlersMaySendAgainToThemselvesAndEachOther) {
  std::vector<LoggedMessage> log;
  LoggingWindow a(&log), b(&log);
  // a counts down through itself; at every odd step it asks b, which asks a
  // back for a leaf value.
  a.hook = [&](LoggingWindow& self, UINT message, WPARAM wParam, LPARAM, auto&) -> LRESULT {
    if (message == kPing + 1) return 1000;
    if (wParam == 0) return 0;
    LRESULT below = ui::SendMessage(self.hwnd(), kPing, wParam - 1);
    if (wParam % 2 == 1) below += ui::SendMessage(b.hwnd(), kPing, wParam);
    return below + 1;
  };
  b.hook = [&](LoggingWindow&, UINT, WPARAM, LPARAM, auto&) -> LRESULT {
    return ui::SendMessage(a.hwnd(), kPing + 1);
  };
  EXPECT_EQ(ui::SendMessage(a.hwnd(), kPing, 4), 4 + 2 * 1000);
  // Entered outermost first: a4 a3 a2 a1 a0, then b and a's leaf for 1, then for 3.
  std::vector<std::pair<HWND, WPARAM>> order;
  // Leaf requests use kPing + 1, logged here as 99 so they stand apart from the countdown steps.
  for (const auto& m : log) order.emplace_back(m.hwnd, m.message == kPing ? m.wParam : 99);
  EXPECT_EQ(order, (std::vector<std::pair<HWND, WPARAM>>{{a.hwnd(), 4},
                                                        {a.hwnd(), 3},
                                                        {a.hwnd(), 2},
                                                        {a.hwnd(), 1},
                                                        {a.hwnd(), 0},
                                                        {b.hwnd(), 1},
                                                        {a.hwnd(), 99},
                                                        {b.hwnd(), 3},
                                                        {a.hwnd(), 99}}));
}

TEST(SendMessage, HandlerMayDestroyItsOwnWindow) {
  std::vector<LoggedMessage> log;
  int destroyed = 0;
  auto* window = new LoggingWindow(&log);
  QPointer<LoggingWindow> alive(window);
  const HWND hwnd = window->hwnd();
  // Queued before the window dies; it must never be delivered, yet its record must still be freed.
  ui::PostMessage(hwnd, kPing, 0, 0, record(&destroyed, "queued"));
  window->hook = [](LoggingWindow& self, UINT message, WPARAM, LPARAM, auto&) -> LRESULT {
    if (message == kPing + 1) self.destroyWindow();
    return 7;
  };
  // The handler destroys its own window mid-send, yet the send still returns its 7; later sends to
  // that handle return 0.
  EXPECT_EQ(ui::SendMessage(hwnd, kPing + 1), 7);
  EXPECT_FALSE(ui::IsWindow(hwnd));
  EXPECT_EQ(ui::SendMessage(hwnd, kPing + 1), 0);
  ui::Application::runFor(20ms);
  EXPECT_TRUE(alive.isNull()) << "deleted from the loop";
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(ui_test::only(log, kPing).empty());
}
