// Which pane has the focus, by pixels: a tree and a list side by side, as in
// the Keyhive browser, each with a selection, and Tab between them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTreeWidget>

#include "platform/ui/list_view.h"
#include "platform/ui/tests/recording_dialog.h"
#include "platform/ui/tree_view.h"

namespace {

constexpr int kTree = 203;
constexpr int kList = 205;

ui::DialogTemplate panesTemplate() {
  using namespace ui;
  DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
  t.cx = 275;
  t.cy = 120;
  t.items = {
      {ControlClass::TreeView, kTree, "Tree1", {7, 7, 129, 100},
       WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
           TVS_SHOWSELALWAYS},
      {ControlClass::ListView, kList, "List1", {139, 7, 129, 100},
       WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER},
  };
  return t;
}

// The smallest rectangle holding every pixel of the colour within area;
// empty when there is none.
QRect areaOf(const QImage& image, const QRect& area, QRgb colour) {
  QRect found;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) == colour) found |= QRect(x, y, 1, 1);
  return found;
}

int pixelsOnRow(const QImage& image, int y, int x1, int x2, QRgb colour) {
  int count = 0;
  for (int x = x1; x <= x2; ++x) count += image.pixel(x, y) == colour ? 1 : 0;
  return count;
}

class FocusPainting : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog.create(panesTemplate()));
    tree = dialog.itemAs<ui::TreeView>(kTree);
    list = dialog.itemAs<ui::ListView>(kList);
    ASSERT_TRUE(tree && list);
    plant = tree->insertItem(ui::TreeView::kRoot, "Plant");
    tree->insertItem(plant, "Line1");
    list->insertColumn(0, "Tag", 60);
    list->insertColumn(1, "Value", 60);
    list->setItemText(list->appendRow("Name"), 1, "Mill");
    list->appendRow("Speed");
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    tree->selectItem(plant);
    list->selectRow(0);
    tree->treeWidget()->setFocus();
    ASSERT_TRUE(tree->treeWidget()->hasFocus());
  }

  QImage treeImage() { return tree->treeWidget()->viewport()->grab().toImage(); }
  QImage listImage() { return list->treeWidget()->viewport()->grab().toImage(); }
  QRgb colour(QPalette::ColorRole role) const { return tree->treeWidget()->palette().color(QPalette::Active, role).rgb(); }

  ui_test::RecordingDialog dialog;
  ui::TreeView* tree = nullptr;
  ui::ListView* list = nullptr;
  ui::TreeItemId plant = 0;
};

TEST_F(FocusPainting, TheFocusedPaneShowsItsFocusedItemAndThePaneWithoutFocusAGreySelection) {
  const QRgb highlight = colour(QPalette::Highlight);
  const QRgb highlightedText = colour(QPalette::HighlightedText);
  const QRgb inactive = colour(QPalette::Button);
  ASSERT_NE(inactive, colour(QPalette::Base));
  // The item's whole row, with the lines and the box to the left of it.
  const QRect itemRect = tree->itemRect(plant);
  const QRect item(0, itemRect.top(), itemRect.right() + 1, itemRect.height());
  const QRect row = list->rowRect(0);

  // The tree has the focus: its selection in the highlight, over the text
  // alone (not the lines and box to its left), with the dotted rectangle on
  // its outline; the list's selection in the inactive colour, without one.
  QImage image = treeImage();
  const QRect label = areaOf(image, item, highlight);
  ASSERT_FALSE(label.isEmpty()) << "the tree's selection is in the highlight colour";
  EXPECT_GE(label.left(), itemRect.left()) << "the selection covers the text alone";
  EXPECT_GE(pixelsOnRow(image, label.top(), label.left(), label.right(), highlightedText), label.width() / 2 - 1);
  EXPECT_GE(pixelsOnRow(image, label.bottom(), label.left(), label.right(), highlightedText), label.width() / 2 - 1);
  image = listImage();
  EXPECT_TRUE(areaOf(image, row, highlight).isEmpty());
  EXPECT_GT(pixelsOnRow(image, row.center().y(), row.left(), row.right(), inactive), row.width() / 2);
  EXPECT_GE(pixelsOnRow(image, row.top(), row.left(), row.right(), inactive), row.width() - 1) << "no focus rectangle";

  // Tab: the list has the focus, the tree keeps its selection in grey.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_TRUE(list->treeWidget()->hasFocus());
  image = treeImage();
  EXPECT_TRUE(areaOf(image, item, highlight).isEmpty());
  EXPECT_EQ(areaOf(image, item, inactive), label) << "the tree's selection, in the inactive colour where the highlight was";
  EXPECT_EQ(pixelsOnRow(image, label.top(), label.left(), label.right(), inactive), label.width())
      << "no focus rectangle";
  image = listImage();
  const QRect selected = areaOf(image, row, highlight);
  ASSERT_FALSE(selected.isEmpty());
  EXPECT_GE(selected.width(), row.width() - 2) << "the whole row";
  EXPECT_GE(pixelsOnRow(image, row.top(), row.left(), row.right(), highlightedText), row.width() / 2 - 1);
  EXPECT_GE(pixelsOnRow(image, row.bottom(), row.left(), row.right(), highlightedText), row.width() / 2 - 1);

  // Shift+Tab: back as it was.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
  ASSERT_TRUE(tree->treeWidget()->hasFocus());
  EXPECT_EQ(areaOf(treeImage(), item, highlight), label);
  EXPECT_TRUE(areaOf(listImage(), row, highlight).isEmpty());
}

// A list that gets the focus shows it also without a current row (the
// rectangle goes round the first row) and without rows (round the inside of
// the view), and stops showing it when the focus leaves.
TEST_F(FocusPainting, AListWithoutACurrentRowOrWithoutRowsShowsTheFocusToo) {
  const QRgb ink = colour(QPalette::Text);
  list->selectRow(-1);
  ASSERT_TRUE(list->setFocusedRow(-1));
  const QRect first = list->rowRect(0);
  auto dotsOnRow = [&](int y, const QRect& span) {
    return pixelsOnRow(listImage(), y, span.left(), span.right(), ink);
  };
  // Dotted: every other pixel of an edge.
  const int half = first.width() / 2 - 1;
  ASSERT_LT(dotsOnRow(first.top(), first), half) << "no rectangle without the focus";

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_TRUE(list->treeWidget()->hasFocus());
  EXPECT_GE(dotsOnRow(first.top(), first), half) << "round the first row";
  EXPECT_GE(dotsOnRow(first.bottom(), first), half);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_LT(dotsOnRow(first.top(), first), half);

  list->deleteAllRows();
  const QRect inside = list->treeWidget()->viewport()->rect();
  ASSERT_LT(dotsOnRow(inside.top(), inside), inside.width() / 2 - 1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_TRUE(list->treeWidget()->hasFocus());
  EXPECT_GE(dotsOnRow(inside.top(), inside), inside.width() / 2 - 1) << "round the inside of the empty view";
  EXPECT_GE(dotsOnRow(inside.bottom(), inside), inside.width() / 2 - 1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_LT(dotsOnRow(inside.top(), inside), inside.width() / 2 - 1);
}

}  // namespace
