/*
 * Logs each message a LoggingWindow handles, with a CountedRecord's text when one comes, then lets
 * the optional hook produce the result; only() filters such a log by message kind.
 */
#include "platform/ui/tests/test_window.h"

namespace ui_test {

LRESULT LoggingWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                     std::unique_ptr<ui::PostedRecord> record) {
  auto* counted = dynamic_cast<CountedRecord*>(record.get());
  log_->push_back({hwnd(), message, wParam, lParam, counted ? counted->text : std::string()});
  // Copy the hook: it may delete this window.
  Hook run = hook;
  return run ? run(*this, message, wParam, lParam, record) : 0;
}

std::vector<LoggedMessage> only(const std::vector<LoggedMessage>& log, UINT message) {
  std::vector<LoggedMessage> out;
  for (const auto& m : log)
    if (m.message == message) out.push_back(m);
  return out;
}

}  // namespace ui_test
