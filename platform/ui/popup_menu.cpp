/*
 * Keeps the menu's items in the order added and finds them by id or name with a linear scan.
 * Separators carry id 0, so id lookups never return them. Showing goes through the current
 * desktop, whose answer track passes through isEnabled, and trackAndPost hands that filtered id to
 * the owner as a command.
 */
#include "platform/ui/popup_menu.h"

#include "platform/ui/desktop.h"
#include "platform/ui/message_vocabulary.h"
#include "platform/ui/messages.h"

namespace ui {

bool PopupMenu::addItem(int id, std::string text, bool enabled, std::string name) {
  // A duplicate id is refused through find, and ids of 0 or below are refused so no item can look
  // like a separator or like track's 0 for no choice.
  if (id <= 0 || find(id)) return false;
  items_.push_back({id, std::move(text), enabled, std::move(name)});
  return true;
}

void PopupMenu::addSeparator() { items_.push_back({}); }

const PopupMenuItem* PopupMenu::find(int id) const {
  // Refusing 0 and below keeps separators out of every id lookup, so setEnabled and setText return
  // false for them.
  if (id <= 0) return nullptr;
  for (const auto& item : items_)
    if (item.id == id) return &item;
  return nullptr;
}

PopupMenuItem* PopupMenu::findItem(int id) { return const_cast<PopupMenuItem*>(find(id)); }

const PopupMenuItem* PopupMenu::findByName(std::string_view name) const {
  // Items added without a name have an empty one, so an empty name would match the first of them;
  // it matches nothing instead.
  if (name.empty()) return nullptr;
  for (const auto& item : items_)
    if (item.name == name) return &item;
  return nullptr;
}

bool PopupMenu::setEnabled(int id, bool enabled) {
  PopupMenuItem* item = findItem(id);
  if (!item) return false;
  item->enabled = enabled;
  return true;
}

bool PopupMenu::isEnabled(int id) const {
  const PopupMenuItem* item = find(id);
  return item && item->enabled;
}

bool PopupMenu::setText(int id, std::string text) {
  PopupMenuItem* item = findItem(id);
  if (!item) return false;
  item->text = std::move(text);
  return true;
}

int PopupMenu::track(HWND owner, int x, int y) const {
  const int chosen = currentDesktop().popupMenu({owner, x, y, items_});
  // Whatever answered, only an enabled item counts as chosen.
  return isEnabled(chosen) ? chosen : 0;
}

int PopupMenu::trackAndPost(HWND owner, int x, int y) const {
  const int chosen = track(owner, x, y);
  // PostMessage queues the command, so the owner handles it after this call returns; nothing is
  // posted when the menu was dismissed or a disabled item was answered.
  if (chosen != 0) PostMessage(owner, WM_COMMAND, makeWParam(static_cast<unsigned>(chosen), kMenuCommand));
  return chosen;
}

}  // namespace ui
