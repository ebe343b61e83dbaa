// Messages and notification codes of dialogs and controls: the command and
// notify messages a control sends to its dialog, the notification codes of
// buttons, edits, combo boxes, list views, tree views and pickers, the
// list-view state bits, and the standard command ids.
//
// A control reports to its dialog with WM_COMMAND (wParam: id in the low
// word, code in the high word; lParam: the control's handle) or WM_NOTIFY
// (wParam: id; the record: a NotifyHeader or one of its derived records,
// see notify_records.h).
#pragma once
#include <cstdint>

#include "platform/ui/message_types.h"

inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;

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

// List-view item state bits (ListViewNotify::oldState and newState).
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

}  // namespace ui
