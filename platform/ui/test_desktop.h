// Desktop services for tests: every question is recorded (text, caption,
// flags; the file request; the menu with its position; each link opened)
// and answered from a queue, else from a function, else with the refusing
// answer (Cancel, No, no file, no menu item). The pointer's position is
// whatever the test sets. Install it with a DesktopOverride.
#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/desktop.h"

namespace ui {

class TestDesktop final : public Desktop {
 public:
  // Asked, in order.
  std::vector<MessageBoxRequest> messageBoxes;
  std::vector<OpenFileRequest> fileDialogs;
  std::vector<PopupMenuRequest> popupMenus;
  std::vector<std::string> openedLinks;

  // Answers: the queue's front first, then the function.
  std::deque<int> messageBoxAnswers;
  std::function<int(const MessageBoxRequest&)> messageBoxAnswerer;
  std::deque<std::optional<std::string>> fileAnswers;
  std::function<std::optional<std::string>(const OpenFileRequest&)> fileAnswerer;
  std::deque<int> menuAnswers;
  std::function<int(const PopupMenuRequest&)> menuAnswerer;

  ScreenPoint cursor;
  // Whether openLink reports the opener as started.
  bool linkOpenerStarts = true;

  int messageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> openFileName(const OpenFileRequest& request) override;
  int popupMenu(const PopupMenuRequest& request) override;
  [[nodiscard]] ScreenPoint cursorPosition() override { return cursor; }
  bool openLink(const std::string& link) override;
};

}  // namespace ui
