// Resources of the Keyhive browser and its dialogs as data: the dialog
// templates (dialog units, control ids), the control ids the code refers to,
// and the browser's string table (ids 201 to 204).
#pragma once
#include "platform/com/types.h"
#include "platform/ui/dialog_template.h"

namespace browser_resources {

// Dialog templates and the bitmap of the tree's pictures.
inline constexpr UINT IDD_TAGBROWSER = 201;
inline constexpr UINT IDB_TREEIMAGES = 204;
inline constexpr UINT IDD_EDITVALUE = 205;
inline constexpr UINT IDD_NEWTAG = 206;
inline constexpr UINT IDD_NEWNODE = 210;

// Browser (template 201).
inline constexpr int IDC_TREE = 203;
inline constexpr int IDC_LIST = 205;
inline constexpr int IDC_ROOTLABEL = 207;
inline constexpr int IDC_DELETETAG = 220;
inline constexpr int IDC_ADDTAG = 221;
inline constexpr int IDC_DELETENODE = 222;
inline constexpr int IDC_ADDNODE = 223;
inline constexpr int IDC_NODELABEL = 234;

// New node (template 210).
inline constexpr int IDC_NODENAME = 237;
inline constexpr int IDC_NODEPATH = 238;

// New tag (template 206).
inline constexpr int IDC_TAGNODEPATH = 223;
inline constexpr int IDC_TAGNAME = 234;
inline constexpr int IDC_TAGVALUE = 206;

// Edit value (template 205): the value field and the keys.
inline constexpr int IDC_VALUE = 206;
inline constexpr int IDC_KEY0 = 208;  // 208 to 217: the digits 0 to 9
inline constexpr int IDC_KEY9 = 217;
inline constexpr int IDC_KEYPOINT = 218;
inline constexpr int IDC_KEYBACKSPACE = 219;
inline constexpr int IDC_KEYMINUS = 233;

// Strings.
inline constexpr UINT IDS_TAG = 201;         // "Tag"
inline constexpr UINT IDS_VALUE = 202;       // "Value"
inline constexpr UINT IDS_DELETENODE = 203;  // "Delete node", a line break, then the path in quotes and "?"
inline constexpr UINT IDS_KEYHIVE = 204;     // "Keyhive"

// The string with this id; the empty text when there is none.
[[nodiscard]] const char* LoadString(UINT id);

[[nodiscard]] const ui::DialogTemplate& TagBrowserTemplate();
[[nodiscard]] const ui::DialogTemplate& NewNodeTemplate();
[[nodiscard]] const ui::DialogTemplate& NewTagTemplate();
[[nodiscard]] const ui::DialogTemplate& EditValueTemplate();

}  // namespace browser_resources
