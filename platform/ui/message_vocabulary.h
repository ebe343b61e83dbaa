// The vocabulary of window messages, in one place: the handle and parameter
// types, the message numbers, the notification codes of buttons, edits,
// combo boxes, list views, tree views and pickers, the list-view state bits,
// the standard command ids, the helpers that pack and unpack parameters, and
// the records a message may carry (WM_NOTIFY's among them).
//
// A control reports to its dialog with WM_COMMAND (wParam: id in the low
// word, code in the high word; lParam: the control's handle) or WM_NOTIFY
// (wParam: id; the record: a NotifyHeader or one of its derived records).
#pragma once
#include <cstdint>
#include <memory>

// A window handle: a small integer naming a live window; 0 names none.
using HWND = std::uint32_t;
using UINT = unsigned int;
using UINT_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
// First number free for a window class's private messages.
inline constexpr UINT WM_USER = 0x0400;

// wParam of WM_SIZE for an ordinary resize.
inline constexpr WPARAM SIZE_RESTORED = 0;
// wParam of WM_LBUTTONDOWN: the left button is down.
inline constexpr WPARAM MK_LBUTTON = 0x0001;

// Standard command ids (also the results of dialogs and message boxes).
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
// The id of controls that need none (labels); several may share it.
inline constexpr int IDC_STATIC = -1;

// WM_COMMAND codes.
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT EN_CHANGE = 0x0300;
inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT CBN_EDITCHANGE = 5;

// Menu items chosen from a pop-up menu arrive as WM_COMMAND with this code
// (0) and the item's id.
inline constexpr UINT kMenuCommand = 0;

// WM_NOTIFY codes common to the item views.
inline constexpr UINT NM_CLICK = static_cast<UINT>(-2);
inline constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
inline constexpr UINT NM_RCLICK = static_cast<UINT>(-5);
inline constexpr UINT NM_SETFOCUS = static_cast<UINT>(-7);
inline constexpr UINT NM_KILLFOCUS = static_cast<UINT>(-8);

// List view.
inline constexpr UINT LVN_ITEMCHANGED = static_cast<UINT>(-101);
inline constexpr UINT LVN_KEYDOWN = static_cast<UINT>(-155);
// Tree view.
inline constexpr UINT TVN_SELCHANGED = static_cast<UINT>(-402);
inline constexpr UINT TVN_KEYDOWN = static_cast<UINT>(-412);
// Date and time pickers: the user changed the value.
inline constexpr UINT DTN_DATETIMECHANGE = static_cast<UINT>(-759);
// A control's size changed (WM_NOTIFY with a plain NotifyHeader); forms
// report it as the component's OnResize.
inline constexpr UINT kNotifyResized = static_cast<UINT>(-1900);

// How a tree view's selection changed (TreeViewNotify::action).
inline constexpr UINT TVC_UNKNOWN = 0;
inline constexpr UINT TVC_BYMOUSE = 1;
inline constexpr UINT TVC_BYKEYBOARD = 2;

// List-view item state bits (ListViewNotify::uOldState and uNewState).
inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
// ListViewNotify::changed: the state changed.
inline constexpr UINT LVIF_STATE = 0x0008;

// The state-image part of a list-view state: 1 unchecked, 2 checked.
[[nodiscard]] constexpr UINT INDEXTOSTATEIMAGEMASK(UINT index) { return index << 12; }

// Check box states.
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;

namespace ui {

// Packs low and high 16-bit words into an LPARAM, as WM_SIZE carries width and height.
[[nodiscard]] constexpr LPARAM makeLParam(unsigned low, unsigned high) {
  return static_cast<LPARAM>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
[[nodiscard]] constexpr unsigned loWord(LPARAM value) {
  return static_cast<unsigned>(value) & 0xFFFFu;
}
[[nodiscard]] constexpr unsigned hiWord(LPARAM value) {
  return (static_cast<unsigned>(value) >> 16) & 0xFFFFu;
}

// WM_COMMAND's wParam from a control id and a code.
[[nodiscard]] constexpr WPARAM makeWParam(unsigned low, unsigned high) {
  return static_cast<WPARAM>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}

// The id in a WM_COMMAND wParam, as the signed 16-bit value it was sent with
// (IDC_STATIC reads -1).
[[nodiscard]] constexpr int commandId(WPARAM wParam) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(wParam & 0xFFFFu));
}
[[nodiscard]] constexpr UINT commandCode(WPARAM wParam) {
  return static_cast<UINT>((wParam >> 16) & 0xFFFFu);
}

// Screen coordinates packed into an LPARAM as signed 16-bit words (the
// context-menu request's position), and back.
[[nodiscard]] constexpr LPARAM makePointLParam(int x, int y) {
  return makeLParam(static_cast<unsigned>(x) & 0xFFFFu, static_cast<unsigned>(y) & 0xFFFFu);
}
[[nodiscard]] constexpr int xFromLParam(LPARAM value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(loWord(value)));
}
[[nodiscard]] constexpr int yFromLParam(LPARAM value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(hiWord(value)));
}

// The base of every record a message may carry and own: whoever holds the
// message owns the record, so it is freed exactly once whether the message is
// handled or dropped. Derive the record's type from it.
class PostedRecord {
 public:
  PostedRecord() = default;
  PostedRecord(const PostedRecord&) = delete;
  PostedRecord& operator=(const PostedRecord&) = delete;
  virtual ~PostedRecord() = default;
};

// Takes a handler's record as its concrete type. A record of another type (or
// none) gives null, and the record passed in is freed here.
template <class T>
[[nodiscard]] std::unique_ptr<T> recordAs(std::unique_ptr<PostedRecord> record) {
  if (T* typed = dynamic_cast<T*>(record.get())) {
    record.release();
    return std::unique_ptr<T>(typed);
  }
  return nullptr;
}

// The records that WM_NOTIFY carries from a control to its dialog: a common
// header (which control, which notification) and the extra fields of the
// tree-view selection change, the list-view item change and key presses.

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
