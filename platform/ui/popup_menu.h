// A pop-up menu: items with ids, texts and an enabled state, shown at a
// screen position. It is shown through the desktop services (desktop.h), so
// a test answers it instead of a user; only an enabled item can be chosen.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/message_vocabulary.h"

namespace ui {

struct PopupMenuItem {
  int id = 0;            // 0 for a separator
  std::string text;
  bool enabled = true;
  std::string name;      // a form's component name for the item, if any
  [[nodiscard]] bool isSeparator() const { return id == 0; }
};

class PopupMenu {
 public:
  // Ids must be above 0 and unique; false (nothing added) otherwise.
  bool addItem(int id, std::string text, bool enabled = true, std::string name = {});
  void addSeparator();

  [[nodiscard]] const std::vector<PopupMenuItem>& items() const { return items_; }
  [[nodiscard]] const PopupMenuItem* find(int id) const;
  [[nodiscard]] const PopupMenuItem* findByName(std::string_view name) const;

  // False when id names no item.
  bool setEnabled(int id, bool enabled);
  [[nodiscard]] bool isEnabled(int id) const;
  bool setText(int id, std::string text);

  // Shows the menu at the screen position and returns the chosen item's id,
  // or 0 when the menu was closed without a choice.
  [[nodiscard]] int track(HWND owner, int x, int y) const;
  // Shows it the same way and posts WM_COMMAND (the chosen id, code
  // kMenuCommand) to owner; returns the id, or 0 with nothing posted.
  int trackAndPost(HWND owner, int x, int y) const;

 private:
  PopupMenuItem* findItem(int id);
  std::vector<PopupMenuItem> items_;
};

}  // namespace ui
