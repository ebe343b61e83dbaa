// The records that WM_NOTIFY carries from a control to its dialog: a common
// header (which control, which notification) and the extra fields of the
// tree-view selection change, the list-view item change and key presses.
#pragma once
#include <cstdint>

#include "platform/ui/message_vocabulary.h"
#include "platform/ui/posted_record.h"

namespace ui {

// A tree item's id: stable while the item lives, never reused by the same
// tree; 0 names no item.
using TreeItemId = std::uint32_t;

struct NotifyHeader : PostedRecord {
  NotifyHeader(HWND from, int id, UINT code) : hwndFrom(from), idFrom(id), code(code) {}
  HWND hwndFrom;
  int idFrom;
  UINT code;
};

// TVN_SELCHANGED.
struct TreeViewNotify : NotifyHeader {
  TreeViewNotify(HWND from, int id, UINT action, TreeItemId oldItem, TreeItemId newItem)
      : NotifyHeader(from, id, TVN_SELCHANGED), action(action), itemOld(oldItem), itemNew(newItem) {}
  UINT action;  // TVC_BYMOUSE, TVC_BYKEYBOARD or TVC_UNKNOWN
  TreeItemId itemOld;
  TreeItemId itemNew;
};

// LVN_ITEMCHANGED: the state of one row changed. States combine
// LVIS_SELECTED, LVIS_FOCUSED and the check box's state image
// (INDEXTOSTATEIMAGEMASK(1) unchecked, (2) checked).
struct ListViewNotify : NotifyHeader {
  ListViewNotify(HWND from, int id, int item, UINT oldState, UINT newState)
      : NotifyHeader(from, id, LVN_ITEMCHANGED), iItem(item), uOldState(oldState), uNewState(newState) {}
  int iItem;
  int iSubItem = 0;
  UINT uOldState;
  UINT uNewState;
  UINT uChanged = LVIF_STATE;
};

// NM_CLICK, NM_DBLCLK and NM_RCLICK of a list view: the row under the
// mouse (-1 for none) and the position in the view's client coordinates.
struct ItemActivateNotify : NotifyHeader {
  ItemActivateNotify(HWND from, int id, UINT code, int item, int x, int y)
      : NotifyHeader(from, id, code), iItem(item), x(x), y(y) {}
  int iItem;
  int x;
  int y;
};

// LVN_KEYDOWN and TVN_KEYDOWN: a key was pressed in the view.
struct KeyDownNotify : NotifyHeader {
  KeyDownNotify(HWND from, int id, UINT code, std::uint16_t key)
      : NotifyHeader(from, id, code), wVKey(key) {}
  std::uint16_t wVKey;  // virtual-key code (virtual_keys.h)
};

// The notification as its derived record, or null when it is another kind.
template <class T>
[[nodiscard]] const T* notifyAs(const NotifyHeader& header) {
  return dynamic_cast<const T*>(&header);
}

}  // namespace ui
