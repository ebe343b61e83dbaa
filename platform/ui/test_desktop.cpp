/*
 * Answers desktop requests for tests. Each request is first recorded, then answered from the front
 * of its queue of set answers, else by its answerer function when one is set, else by a fixed
 * default.
 */
#include "platform/ui/test_desktop.h"

#include "platform/ui/message_box.h"

namespace ui {

int TestDesktop::messageBox(const MessageBoxRequest& request) {
  messageBoxes.push_back(request);
  if (!messageBoxAnswers.empty()) {
    const int answer = messageBoxAnswers.front();
    messageBoxAnswers.pop_front();
    return answer;
  }
  if (messageBoxAnswerer) return messageBoxAnswerer(request);
  // With nothing queued and no answerer, the box gets refusingAnswer for its flags.
  return refusingAnswer(request.flags);
}

std::optional<std::string> TestDesktop::openFileName(const OpenFileRequest& request) {
  fileDialogs.push_back(request);
  if (!fileAnswers.empty()) {
    std::optional<std::string> answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
  }
  if (fileAnswerer) return fileAnswerer(request);
  return std::nullopt;
}

int TestDesktop::popupMenu(const PopupMenuRequest& request) {
  popupMenus.push_back(request);
  if (!menuAnswers.empty()) {
    const int answer = menuAnswers.front();
    menuAnswers.pop_front();
    return answer;
  }
  if (menuAnswerer) return menuAnswerer(request);
  // 0 means the menu closed without a choice, so PopupMenu::track also returns 0.
  return 0;
}

bool TestDesktop::openLink(const std::string& link) {
  openedLinks.push_back(link);
  // Only the link is recorded; linkOpenerStarts alone decides the result.
  return linkOpenerStarts;
}

}  // namespace ui
