// The browser's layout as the container resizes the control, and its list
// columns by ShowMode. The template's pixel rectangles (at 413 x 317):
//   root label 11,11-205,24    node label 209,11-403,24
//   tree 11,31-205,275         list 209,31-403,275
//   Add node 38,283-118,306    Delete node 125,283-205,306
//   Add tag 236,283-316,306    Delete tag 323,283-403,306
#include <gtest/gtest.h>

#include <memory>

#include "platform/testing/test_support.h"
#include "platform/ui/list_view.h"
#include "platform/ui/push_button.h"
#include "platform/ui/static_text.h"
#include "tagstore/browser_resources.h"
#include "tagstore/tests/browser_test_support.h"

namespace res = browser_resources;
using browser_test::HostedControl;

namespace {

// Writes a geometry as left,top-right,bottom, with right and bottom exclusive, so it matches the
// template rectangles listed at the top.
std::string edges(const QWidget& widget) {
  const QRect g = widget.geometry();
  return std::to_string(g.left()) + "," + std::to_string(g.top()) + "-" + std::to_string(g.left() + g.width()) +
         "," + std::to_string(g.top() + g.height());
}

class BrowserLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own folder named after the test, with one node A that holds tags x and y.
    const std::string folder =
        testing_support::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    browser_test::writeFile(folder + "/tags.ini", "[A]\nx=1\ny=2\n");
    c_.activate();
    c_.wrapper().SetIniFile(folder + "/tags.ini");
  }

  HostedControl c_;
};

}  // namespace

TEST_F(BrowserLayout, ControlsFollowTheSizeFromTheirInitialRectangles) {
  struct Row {
    const char* what;
    int cx, cy;
    bool addNode, deleteNode, addTag, deleteTag;
    const char* tree;
    const char* nodeLabel;
    const char* list;
    const char* buttons[4];  // Add node, Delete node, Add tag, Delete tag
    const char* shown;
  };
  // The tree and the list each change width by half the width change, truncated toward zero. The
  // list, the node label and the node buttons shift right by that half, while the tag buttons
  // shift by the whole change. For example, three pixels less gives a half of -1: the tree ends at
  // 204, the list spans 208 to 401, and Delete tag ends at 400.
  const Row rows[] = {
      {"grown by 100 x 50", 513, 367, true, true, true, true, "11,31-255,325", "259,11-453,24", "259,31-503,325",
       {"88,333-168,356", "175,333-255,356", "336,333-416,356", "423,333-503,356"}, "+---"},
      {"shrunk by 60 x 40", 353, 277, true, true, true, true, "11,31-175,235", "179,11-373,24", "179,31-343,235",
       {"8,243-88,266", "95,243-175,266", "176,243-256,266", "263,243-343,266"}, "+---"},
      {"one pixel more: the odd pixel goes to the tag buttons only", 414, 318, true, true, true, true,
       "11,31-205,276", "209,11-403,24", "209,31-403,276",
       {"38,284-118,307", "125,284-205,307", "237,284-317,307", "324,284-404,307"}, "+---"},
      {"three pixels less: half of it truncated toward zero", 410, 317, true, true, true, true, "11,31-204,275",
       "208,11-402,24", "208,31-401,275",
       {"37,283-117,306", "124,283-204,306", "233,283-313,306", "320,283-400,306"}, "+---"},
      {"no button shown: tree and list reach the button row's bottom", 513, 367, false, false, false, false,
       "11,31-255,356", "259,11-453,24", "259,31-503,356",
       {"88,333-168,356", "175,333-255,356", "336,333-416,356", "423,333-503,356"}, "...."},
      {"one button shown: they stop above the row", 513, 367, false, false, false, true, "11,31-255,325",
       "259,11-453,24", "259,31-503,325",
       {"88,333-168,356", "175,333-255,356", "336,333-416,356", "423,333-503,356"}, "...-"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    c_.wrapper().SetEnableAddNode(row.addNode);
    c_.wrapper().SetEnableDeleteNode(row.deleteNode);
    c_.wrapper().SetEnableAddTag(row.addTag);
    c_.wrapper().SetEnableDeleteTag(row.deleteTag);
    // Passes the new size the way a container would. The browser must then take exactly that size.
    c_.setObjectRects(row.cx, row.cy);
    CTagBrowserDlg& browser = *c_.browser();
    EXPECT_EQ(browser.size(), QSize(row.cx, row.cy));
    EXPECT_EQ(edges(c_.tree()), row.tree);
    EXPECT_EQ(edges(c_.label(res::IDC_NODELABEL)), row.nodeLabel);
    EXPECT_EQ(edges(c_.list()), row.list);
    EXPECT_EQ(edges(c_.label(res::IDC_ROOTLABEL)), "11,11-205,24");
    const int ids[] = {res::IDC_ADDNODE, res::IDC_DELETENODE, res::IDC_ADDTAG, res::IDC_DELETETAG};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(edges(c_.button(ids[i])), row.buttons[i]) << ids[i];
    // '.' marks a hidden button, '+' an enabled one and '-' a disabled one. In these rows, which
    // select no node, only Add node comes out enabled.
    EXPECT_EQ(c_.buttonStates(), row.shown);
  }
}

TEST_F(BrowserLayout, ShowModeSetsTheColumnsAndTheirWidths) {
  struct Row {
    const char* what;
    int cx;  // the list is 194 + (cx - 413) / 2 pixels wide
    LONG showMode;
    std::vector<int> widths;
    std::vector<std::string> rows;
    bool buttons;  // shown
  };
  // W is the list width. Two columns are W/2 - 2 each and one column is W - 4. At 413, W is 194,
  // giving 95 and 190. At 513, W is 244, giving 120. At 415, W is 195, giving 95 after truncation
  // or 191.
  const Row rows[] = {
      {"editor mode: two columns of W/2 - 2", 413, 0, {95, 95}, {"x=1", "y=2"}, true},
      {"browser mode: one column of W - 4, no buttons", 413, 1, {190}, {"x", "y"}, false},
      {"any other mode: one column, the buttons as they were", 413, 2, {190}, {"x", "y"}, false},
      {"back to two columns", 413, 0, {95, 95}, {"x=1", "y=2"}, true},
      {"wider: both columns grow", 513, 0, {120, 120}, {"x=1", "y=2"}, true},
      {"an odd width, two columns", 415, 0, {95, 95}, {"x=1", "y=2"}, true},
      {"an odd width, one column", 415, 1, {191}, {"x", "y"}, false},
  };
  // Selecting A gives the list rows, which must be refilled after each mode change.
  c_.clickItem("A");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    c_.setObjectRects(row.cx, 317);
    c_.wrapper().SetShowMode(row.showMode);
    ui::ListView& list = c_.list();
    std::vector<int> widths;
    for (int i = 0; i < list.columnCount(); ++i) widths.push_back(list.columnWidth(i));
    EXPECT_EQ(widths, row.widths);
    // The browser's own column count must agree with the list widget's.
    EXPECT_EQ(c_.browser()->columnCount(), static_cast<int>(row.widths.size()));
    EXPECT_EQ(list.columnCaption(0), "Tag");
    if (list.columnCount() > 1) {
      EXPECT_EQ(list.columnCaption(1), "Value");
    }
    EXPECT_EQ(c_.rows(), row.rows) << "the list is refilled for the selected node";
    EXPECT_EQ(c_.buttonStates(), row.buttons ? "+++-" : "....");
  }
}
