/*
 * Builds the Keyhive browser's dialog templates and its string table as plain data, in dialog
 * units. Each make* helper fills one DialogTemplate with its controls' class, id, caption,
 * rectangle and style. The public *Template accessors build each template once, on the first call,
 * and return a reference to it after that. LoadString looks ids up in a small fixed table.
 */
#include "tagstore/browser_resources.h"

#include "platform/ui/message_vocabulary.h"

namespace browser_resources {
namespace {

using ui::ControlClass;
using ui::DialogItemTemplate;
using ui::DialogTemplate;

// Shared style sets. Every visible control is a visible child, buttons and edits also take tab
// stops, and edits scroll sideways instead of stopping at the field's width.
constexpr ui::WindowStyle kChild = ui::WS_CHILD | ui::WS_VISIBLE;
constexpr ui::WindowStyle kButton = kChild | ui::WS_TABSTOP | ui::BS_PUSHBUTTON;
constexpr ui::WindowStyle kDefaultButton = kChild | ui::WS_TABSTOP | ui::BS_DEFPUSHBUTTON;
constexpr ui::WindowStyle kEdit = kChild | ui::WS_BORDER | ui::WS_TABSTOP | ui::ES_AUTOHSCROLL;

struct StringEntry {
  UINT id;
  const char* text;
};

// LoadString scans these rows in order and the first matching id wins, so a repeated id would hide
// the later text.
constexpr StringEntry kStrings[] = {
    {IDS_TAG, "Tag"},
    {IDS_VALUE, "Value"},
    {IDS_DELETENODE, "Delete node\n\"%s\"?"},
    {IDS_KEYHIVE, "Keyhive"},
};

// One keypad key: a push button 24 units high and 41 units wide unless cx says otherwise.
DialogItemTemplate key(int id, const char* text, int x, int y, int cx = 41) {
  return {ControlClass::Button, id, text, {x, y, cx, 24}, kButton};
}

// The browser pane has a label row at y 7, the tree on the left (x 7, width 129) and the list on
// the right (x 139), both 150 units high. Its four buttons sit below at y 174 and start disabled.
DialogTemplate makeBrowser() {
  DialogTemplate t;
  t.style = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPSIBLINGS | ui::WS_CLIPCHILDREN | ui::DS_SETFONT;
  t.cx = 275;
  t.cy = 195;
  t.items = {
      {ControlClass::Static, IDC_ROOTLABEL, "", {7, 7, 129, 8}, kChild | ui::SS_LEFT},
      {ControlClass::Static, IDC_NODELABEL, "", {139, 7, 129, 8}, kChild | ui::SS_LEFT},
      {ControlClass::TreeView, IDC_TREE, "Tree1", {7, 19, 129, 150},
       kChild | ui::WS_BORDER | ui::WS_TABSTOP | ui::TVS_HASBUTTONS | ui::TVS_HASLINES | ui::TVS_LINESATROOT |
           ui::TVS_SHOWSELALWAYS},
      {ControlClass::ListView, IDC_LIST, "List1", {139, 19, 129, 150},
       kChild | ui::WS_BORDER | ui::WS_TABSTOP | ui::LVS_REPORT | ui::LVS_SINGLESEL | ui::LVS_NOSORTHEADER},
      {ControlClass::Button, IDC_ADDNODE, "Add node...", {25, 174, 53, 14}, kButton | ui::WS_DISABLED},
      {ControlClass::Button, IDC_DELETENODE, "Delete node", {83, 174, 53, 14}, kButton | ui::WS_DISABLED},
      {ControlClass::Button, IDC_ADDTAG, "Add tag...", {157, 174, 53, 14}, kButton | ui::WS_DISABLED},
      {ControlClass::Button, IDC_DELETETAG, "Delete tag", {215, 174, 53, 14}, kButton | ui::WS_DISABLED},
  };
  return t;
}

// Node name entry: the Path line at y 10 and the Node field at y 25 on the left, with OK and
// Cancel stacked at x 151 on the right.
DialogTemplate makeNewNode() {
  DialogTemplate t;
  t.caption = "New node";
  t.cx = 208;
  t.cy = 46;
  t.items = {
      {ControlClass::Static, IDC_STATIC, "Node:", {7, 28, 20, 8}, kChild},
      {ControlClass::Edit, IDC_NODENAME, "", {33, 25, 108, 14}, kEdit},
      {ControlClass::Button, IDOK, "OK", {151, 7, 50, 14}, kDefaultButton},
      {ControlClass::Button, IDCANCEL, "Cancel", {151, 25, 50, 14}, kButton},
      {ControlClass::Static, IDC_STATIC, "Path:", {7, 10, 18, 8}, kChild},
      {ControlClass::Static, IDC_NODEPATH, "Static", {33, 10, 108, 8}, kChild},
  };
  return t;
}

// Several ids here reuse values from the browser template (223, 234, 206), but each one is unique
// within this template.
DialogTemplate makeNewTag() {
  DialogTemplate t;
  t.caption = "New tag";
  t.cx = 208;
  t.cy = 46;
  t.items = {
      // Not shown: it only carries the node path through the data exchange.
      {ControlClass::Static, IDC_TAGNODEPATH, "(path)", {0, 0, 19, 8}, ui::WS_CHILD},
      {ControlClass::Static, IDC_STATIC, "Tag:", {7, 10, 16, 8}, kChild},
      {ControlClass::Edit, IDC_TAGNAME, "", {34, 7, 108, 14}, kEdit},
      {ControlClass::Static, IDC_STATIC, "Value:", {7, 28, 21, 8}, kChild},
      {ControlClass::Edit, IDC_TAGVALUE, "", {34, 25, 108, 14}, kEdit},
      {ControlClass::Button, IDOK, "OK", {151, 7, 50, 14}, kDefaultButton},
      {ControlClass::Button, IDCANCEL, "Cancel", {151, 25, 50, 14}, kButton},
  };
  return t;
}

// A four-by-four keypad under the value field, with columns at x 7, 62, 117 and 172 and rows 29
// units apart. The digit keys use the raw ids 208 to 217, which are IDC_KEY0 to IDC_KEY9, so the 7
// key is 215 and the dialog gets its digit as 215 - 208. The 0 key is 91 wide and fills the x 62
// slot that the bottom row leaves empty.
DialogTemplate makeEditValue() {
  DialogTemplate t;
  t.caption = "Edit value";
  t.cx = 220;
  t.cy = 143;
  t.items = {
      {ControlClass::Edit, IDC_VALUE, "", {7, 7, 206, 14}, kEdit | ui::ES_RIGHT},
      key(215, "7", 7, 26),
      key(216, "8", 62, 26),
      key(217, "9", 117, 26),
      key(IDOK, "Enter", 172, 26),  // not the default button
      key(212, "4", 7, 55),
      key(213, "5", 62, 55),
      key(214, "6", 117, 55),
      key(IDCANCEL, "Cancel", 172, 55),
      key(209, "1", 7, 84),
      key(210, "2", 62, 84),
      key(211, "3", 117, 84),
      key(IDC_KEYMINUS, "--", 172, 84),
      key(208, "0", 7, 113, 91),
      key(IDC_KEYPOINT, ".", 117, 113),
      key(IDC_KEYBACKSPACE, "Backspace", 172, 113),
  };
  return t;
}

}  // namespace

// Linear search of kStrings. An id that is not in the table, such as 205, gives the empty text,
// never null.
const char* LoadString(UINT id) {
  for (const StringEntry& entry : kStrings)
    if (entry.id == id) return entry.text;
  return "";
}

const ui::DialogTemplate& TagBrowserTemplate() {
  // Built on the first call and kept for the program's life, so callers may hold on to the
  // reference.
  static const DialogTemplate t = makeBrowser();
  return t;
}

const ui::DialogTemplate& NewNodeTemplate() {
  static const DialogTemplate t = makeNewNode();
  return t;
}

const ui::DialogTemplate& NewTagTemplate() {
  static const DialogTemplate t = makeNewTag();
  return t;
}

const ui::DialogTemplate& EditValueTemplate() {
  static const DialogTemplate t = makeEditValue();
  return t;
}

}  // namespace browser_resources
