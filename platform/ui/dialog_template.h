// Dialog templates: a dialog's caption, font, styles and size, and its
// controls (class, id, text, position and size in dialog units, styles), in
// template order, which is also the tab order. Dialog::create and
// Dialog::doModal turn a template into widgets (dialog.h).
//
// Styles: a control is shown only with WS_VISIBLE, disabled with WS_DISABLED,
// reached by Tab with WS_TABSTOP; the low 16 bits are the control class's own
// styles.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/dialog_units.h"

namespace ui {

using WindowStyle = std::uint32_t;

inline constexpr WindowStyle WS_POPUP = 0x80000000u;
inline constexpr WindowStyle WS_CHILD = 0x40000000u;
inline constexpr WindowStyle WS_VISIBLE = 0x10000000u;
inline constexpr WindowStyle WS_DISABLED = 0x08000000u;
inline constexpr WindowStyle WS_CLIPSIBLINGS = 0x04000000u;
inline constexpr WindowStyle WS_CLIPCHILDREN = 0x02000000u;
inline constexpr WindowStyle WS_CAPTION = 0x00C00000u;
inline constexpr WindowStyle WS_BORDER = 0x00800000u;
inline constexpr WindowStyle WS_HSCROLL = 0x00100000u;
inline constexpr WindowStyle WS_SYSMENU = 0x00080000u;
inline constexpr WindowStyle WS_THICKFRAME = 0x00040000u;
inline constexpr WindowStyle WS_GROUP = 0x00020000u;
inline constexpr WindowStyle WS_TABSTOP = 0x00010000u;

// Dialog styles.
inline constexpr WindowStyle DS_SETFONT = 0x40;
inline constexpr WindowStyle DS_MODALFRAME = 0x80;

// Buttons.
inline constexpr WindowStyle BS_PUSHBUTTON = 0x0;
inline constexpr WindowStyle BS_DEFPUSHBUTTON = 0x1;
inline constexpr WindowStyle BS_CHECKBOX = 0x2;
inline constexpr WindowStyle BS_AUTOCHECKBOX = 0x3;
inline constexpr WindowStyle BS_GROUPBOX = 0x7;
inline constexpr WindowStyle BS_TYPEMASK = 0xF;

// Edits.
inline constexpr WindowStyle ES_LEFT = 0x0;
inline constexpr WindowStyle ES_CENTER = 0x1;
inline constexpr WindowStyle ES_RIGHT = 0x2;
inline constexpr WindowStyle ES_PASSWORD = 0x20;
inline constexpr WindowStyle ES_AUTOHSCROLL = 0x80;
inline constexpr WindowStyle ES_READONLY = 0x800;

// Static text.
inline constexpr WindowStyle SS_LEFT = 0x0;
inline constexpr WindowStyle SS_CENTER = 0x1;
inline constexpr WindowStyle SS_RIGHT = 0x2;

// Combo boxes.
inline constexpr WindowStyle CBS_DROPDOWN = 0x2;
inline constexpr WindowStyle CBS_DROPDOWNLIST = 0x3;

// Tree views.
inline constexpr WindowStyle TVS_HASBUTTONS = 0x1;
inline constexpr WindowStyle TVS_HASLINES = 0x2;
inline constexpr WindowStyle TVS_LINESATROOT = 0x4;
inline constexpr WindowStyle TVS_SHOWSELALWAYS = 0x20;

// List views.
inline constexpr WindowStyle LVS_REPORT = 0x1;
inline constexpr WindowStyle LVS_SINGLESEL = 0x4;
inline constexpr WindowStyle LVS_SHOWSELALWAYS = 0x8;
inline constexpr WindowStyle LVS_NOSORTHEADER = 0x8000;

// Date and time pickers: a time-of-day picker (else a date picker).
inline constexpr WindowStyle DTS_TIMEFORMAT = 0x9;

enum class ControlClass { Static, Button, Edit, ComboBox, ListView, TreeView, DateTimePicker };

struct DialogItemTemplate {
  ControlClass controlClass = ControlClass::Static;
  int id = -1;
  std::string text;
  DialogRect rect;  // dialog units
  WindowStyle style = WS_CHILD | WS_VISIBLE;
};

struct DialogTemplate {
  std::string caption;
  std::string fontName = "MS Sans Serif";
  int pointSize = 8;
  // WS_CHILD makes a dialog that lives inside its parent window (modeless);
  // otherwise it is a top-level window with a fixed-size frame.
  WindowStyle style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  int cx = 0;  // client area, dialog units
  int cy = 0;
  std::vector<DialogItemTemplate> items;
};

}  // namespace ui
