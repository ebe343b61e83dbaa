#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "platform/ui/edit.h"
#include "platform/ui/image_list.h"
#include "platform/ui/tests/recording_dialog.h"
#include "platform/ui/tree_view.h"

using ui::TreeItemId;
using ui_test::Received;

namespace {

constexpr int kTree = 203;
constexpr int kEdit = 204;

ui::DialogTemplate treeTemplate() {
  using namespace ui;
  DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
  t.cx = 200;
  t.cy = 160;
  t.items = {
      {ControlClass::TreeView, kTree, "Tree1", {5, 5, 120, 140},
       WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
           TVS_LINESATROOT | TVS_SHOWSELALWAYS},
      {ControlClass::Edit, kEdit, "", {130, 5, 60, 14}, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
  };
  return t;
}

// Items A (with the child B) and C, in a shown, active dialog.
class TreeViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog.create(treeTemplate()));
    tree = dialog.itemAs<ui::TreeView>(kTree);
    ASSERT_NE(tree, nullptr);
    a = tree->insertItem(ui::TreeView::kRoot, "A", 0, 1);
    b = tree->insertItem(a, "B", 2, 3);
    c = tree->insertItem(ui::TreeView::kRoot, "C", 0, 1);
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    tree->treeWidget()->setFocus();
    dialog.received.clear();
  }

  QWidget* viewport() { return tree->treeWidget()->viewport(); }
  void click(TreeItemId item, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(viewport(), button, {}, tree->itemRect(item).center());
  }
  // Only the tree's notifications, without focus changes.
  std::vector<Received> treeNotes() const {
    std::vector<Received> out;
    for (const Received& r : dialog.received)
      if (r.id == kTree && r.code != NM_SETFOCUS) out.push_back(r);
    return out;
  }

  ui_test::RecordingDialog dialog;
  ui::TreeView* tree = nullptr;
  TreeItemId a = 0, b = 0, c = 0;
};

}  // namespace

TEST_F(TreeViewTest, ItemsKeepInsertionOrderUnderTheirParent) {
  const TreeItemId first = tree->insertItem(ui::TreeView::kRoot, "first", 0, 1, ui::TreeView::InsertAt::First);
  EXPECT_EQ(tree->children(ui::TreeView::kRoot), (std::vector<TreeItemId>{first, a, c}));
  EXPECT_EQ(tree->children(a), (std::vector<TreeItemId>{b}));
  EXPECT_EQ(tree->parentItem(b), a);
  EXPECT_EQ(tree->itemText(b), "B");
  EXPECT_EQ(tree->itemImages(b), (ui::TreeView::Images{2, 3}));
  EXPECT_EQ(tree->insertItem(9999, "orphan"), 0u) << "no such parent";
  EXPECT_EQ(tree->count(), 4);
}

TEST_F(TreeViewTest, AMouseClickIsReportedBeforeTheSelectionChangeItCauses) {
  click(c);
  auto notes = treeNotes();
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].code, NM_CLICK);
  EXPECT_EQ(notes[1].code, TVN_SELCHANGED);
  EXPECT_EQ(notes[1].action, TVC_BYMOUSE);
  EXPECT_EQ(notes[1].oldValue, 0u);
  EXPECT_EQ(notes[1].newValue, c);
  EXPECT_EQ(tree->selectedItem(), c);
}

TEST_F(TreeViewTest, AClickOnTheSelectedItemOnEmptySpaceOrOnAnExpandButtonChangesNoSelection) {
  click(c);
  dialog.received.clear();
  click(c);
  QTest::mouseClick(viewport(), Qt::LeftButton, {}, QPoint(60, viewport()->height() - 5));
  const QRect row = tree->itemRect(a);
  const int indent = tree->treeWidget()->indentation();
  QTest::mouseClick(viewport(), Qt::LeftButton, {}, QPoint(row.left() - indent / 2, row.center().y()));
  EXPECT_EQ(dialog.codes(), (std::vector<UINT>{NM_CLICK, NM_CLICK, NM_CLICK}));
  EXPECT_EQ(tree->selectedItem(), c);
  EXPECT_TRUE(tree->isExpanded(a)) << "the expand button opened A";
}

TEST_F(TreeViewTest, KeyboardSelectionIsReportedAsByKeyboardAfterTheKeyDown) {
  click(a);
  dialog.received.clear();
  QTest::keyClick(tree->treeWidget(), Qt::Key_Down);
  auto notes = treeNotes();
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].code, TVN_KEYDOWN);
  EXPECT_EQ(notes[1].code, TVN_SELCHANGED);
  EXPECT_EQ(notes[1].action, TVC_BYKEYBOARD);
  EXPECT_EQ(notes[1].oldValue, a);
  EXPECT_EQ(notes[1].newValue, c) << "B is inside the closed A";
}

TEST_F(TreeViewTest, FocusLossIsReportedAndAFocusGainSelectsNothing) {
  dialog.itemAs<ui::Edit>(kEdit)->lineEdit()->setFocus();
  EXPECT_EQ(treeNotes().size(), 1u);
  EXPECT_EQ(treeNotes()[0].code, NM_KILLFOCUS);
  QTest::keyClick(dialog.itemAs<ui::Edit>(kEdit)->lineEdit(), Qt::Key_Backtab);
  EXPECT_TRUE(tree->treeWidget()->hasFocus());
  EXPECT_EQ(tree->selectedItem(), 0u);
}

TEST_F(TreeViewTest, ARightClickSelectsNothing) {
  click(a);
  dialog.received.clear();
  click(c, Qt::RightButton);
  EXPECT_EQ(dialog.codes(), (std::vector<UINT>{NM_RCLICK}));
  EXPECT_EQ(tree->selectedItem(), a);
}

TEST_F(TreeViewTest, ChangesFromCodeAreReportedAsUnknown) {
  EXPECT_TRUE(tree->selectItem(b));
  EXPECT_TRUE(tree->isExpanded(a)) << "selecting opens the ancestors";
  EXPECT_TRUE(tree->selectItem(b)) << "no change, no notification";
  EXPECT_FALSE(tree->selectItem(9999));
  tree->deleteItem(a);  // takes the selected B with it
  EXPECT_FALSE(tree->contains(b));
  tree->selectItem(c);
  tree->deleteAllItems();
  std::vector<std::tuple<UINT, unsigned, unsigned>> seen;
  for (const Received& r : treeNotes()) {
    EXPECT_EQ(r.code, TVN_SELCHANGED);
    EXPECT_EQ(r.action, TVC_UNKNOWN);
    seen.emplace_back(r.code, r.oldValue, r.newValue);
  }
  EXPECT_EQ(seen, (std::vector<std::tuple<UINT, unsigned, unsigned>>{
                      {TVN_SELCHANGED, 0, b}, {TVN_SELCHANGED, b, 0}, {TVN_SELCHANGED, 0, c},
                      {TVN_SELCHANGED, c, 0}}));
  EXPECT_EQ(tree->count(), 0);
  EXPECT_EQ(tree->insertItem(ui::TreeView::kRoot, "new") > c, true) << "ids are not reused";
}

TEST_F(TreeViewTest, AHandlerMayReloadTheTreeInsideAClick) {
  dialog.after = [&](const Received& r) {
    if (r.code != TVN_SELCHANGED || r.newValue == 0) return;
    tree->deleteAllItems();
    tree->insertItem(ui::TreeView::kRoot, "reloaded");
  };
  click(c);
  EXPECT_EQ(tree->count(), 1);
  EXPECT_EQ(tree->selectedItem(), 0u);
}

TEST_F(TreeViewTest, ItemsShowTheirPictureAndTheSelectedOneWhenSelected) {
  QImage strip(4 * 16 + 5, 16, QImage::Format_RGB32);
  const QColor colours[] = {Qt::red, Qt::blue, Qt::yellow, Qt::cyan};
  for (int x = 0; x < strip.width(); ++x)
    for (int y = 0; y < 16; ++y) strip.setPixelColor(x, y, x % 16 < 2 ? QColor(0, 255, 0) : colours[std::min(x / 16, 3)]);
  const ui::ImageList images = ui::ImageList::fromStrip(strip, 16, QColor(0, 255, 0));
  ASSERT_EQ(images.count(), 4) << "the narrow rest is dropped";
  EXPECT_EQ(images.picture(0).toImage().pixelColor(0, 0).alpha(), 0) << "green is transparent";
  EXPECT_EQ(images.picture(1).toImage().pixelColor(5, 5), QColor(Qt::blue));
  EXPECT_TRUE(images.picture(4).isNull());

  tree->setImageList(&images);
  const QIcon icon = tree->treeWidget()->topLevelItem(0)->child(0)->icon(0);  // B: pair 2, 3
  EXPECT_EQ(icon.pixmap(16, QIcon::Normal).toImage().pixelColor(5, 5), QColor(Qt::yellow));
  EXPECT_EQ(icon.pixmap(16, QIcon::Selected).toImage().pixelColor(5, 5), QColor(Qt::cyan));
  tree->setItemImages(c, 17, -1);  // names no picture: shows none
  EXPECT_TRUE(tree->treeWidget()->topLevelItem(1)->icon(0).isNull());
}

namespace {

// Pictures of one colour each.
ui::ImageList plainPictures(std::initializer_list<QColor> colours) {
  QImage strip(16 * static_cast<int>(colours.size()), 16, QImage::Format_RGB32);
  int x = 0;
  for (const QColor& colour : colours) {
    for (int y = 0; y < 16; ++y)
      for (int i = 0; i < 16; ++i) strip.setPixelColor(x + i, y, colour);
    x += 16;
  }
  return ui::ImageList::fromStrip(strip, 16, QColor(0, 255, 0));
}

// How many pixels of the colour lie in the rectangle.
int pixelsOf(const QImage& image, const QRect& area, const QColor& colour) {
  int count = 0;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (image.pixelColor(x, y) == colour) ++count;
  return count;
}

}  // namespace

// Ids stay valid for exactly the items that live, through many single
// deletions and a reload; a deleted id names nothing, also later.
TEST_F(TreeViewTest, IdsNameTheLivingItemsThroughDeletionsAndReloads) {
  std::vector<TreeItemId> kept, gone;
  for (int i = 0; i < 300; ++i) {
    const TreeItemId item = tree->insertItem(i % 2 ? a : ui::TreeView::kRoot, "n" + std::to_string(i));
    tree->insertItem(item, "child");
    (i % 3 ? gone : kept).push_back(item);  // enough gaps to close them up
  }
  for (TreeItemId item : gone) EXPECT_TRUE(tree->deleteItem(item));
  EXPECT_EQ(tree->count(), 3 + 2 * static_cast<int>(kept.size()));
  for (TreeItemId item : gone) EXPECT_FALSE(tree->contains(item));
  for (TreeItemId item : kept) {
    ASSERT_TRUE(tree->contains(item));
    EXPECT_EQ(tree->children(item).size(), 1u);
    EXPECT_EQ(tree->parentItem(tree->children(item)[0]), item);
  }
  EXPECT_EQ(tree->itemText(kept.back()), "n297");
  tree->deleteAllItems();
  const TreeItemId fresh = tree->insertItem(ui::TreeView::kRoot, "fresh");
  for (TreeItemId item : kept) EXPECT_FALSE(tree->contains(item));
  EXPECT_TRUE(std::find(kept.begin(), kept.end(), fresh) == kept.end());
  EXPECT_EQ(tree->count(), 1);
}

// A fill parent first gives the tree that single insertions give and answers
// every question on the way, while the tree takes in one subtree at a time.
TEST_F(TreeViewTest, AFillingBuildsTheSameTreeOneSubtreeAtATime) {
  using Ids = std::vector<TreeItemId>;
  constexpr TreeItemId top = ui::TreeView::kRoot;
  int insertions = 0;
  QObject::connect(tree->treeWidget()->model(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
  TreeItemId d = 0, e = 0, f = 0, g = 0, h = 0, i = 0;
  {
    const ui::TreeView::Filling filling(*tree);
    d = tree->insertItem(top, "D", 4, 5);
    e = tree->insertItem(d, "E");
    f = tree->insertItem(e, "F");
    EXPECT_EQ(tree->parentItem(d), top);
    EXPECT_EQ(tree->parentItem(f), e);
    EXPECT_EQ(tree->children(top), (Ids{a, c, d}));
    EXPECT_EQ(tree->children(d), (Ids{e}));
    EXPECT_TRUE(tree->setItemImages(e, 6, 7));
    EXPECT_EQ(tree->itemImages(e), (ui::TreeView::Images{6, 7}));
    EXPECT_FALSE(tree->isExpanded(d));
    g = tree->insertItem(c, "G");  // D joins the tree with E and F; G waits
    EXPECT_EQ(insertions, 1);
    EXPECT_EQ(tree->children(c), (Ids{g}));
    EXPECT_EQ(tree->parentItem(g), c);
    h = tree->insertItem(top, "H", 0, 1, ui::TreeView::InsertAt::First);  // G joins, H in place at once
    i = tree->insertItem(top, "I");
    EXPECT_EQ(insertions, 3);
  }
  EXPECT_EQ(insertions, 4);
  EXPECT_EQ(tree->children(top), (Ids{h, a, c, d, i}));
  EXPECT_EQ(tree->children(c), (Ids{g}));
  EXPECT_EQ(tree->children(e), (Ids{f}));
  EXPECT_EQ(tree->count(), 9);
  EXPECT_EQ(tree->treeWidget()->topLevelItemCount(), 5);
  EXPECT_TRUE(tree->selectItem(f));
  EXPECT_TRUE(tree->isExpanded(e));
  EXPECT_FALSE(tree->itemRect(f).isEmpty());

  // A call that changes the tree puts the waiting item in place first.
  {
    const ui::TreeView::Filling filling(*tree);
    const TreeItemId x = tree->insertItem(top, "X");
    const TreeItemId y = tree->insertItem(x, "Y");
    EXPECT_TRUE(tree->selectItem(y));
    EXPECT_EQ(tree->selectedItem(), y);
    EXPECT_TRUE(tree->isExpanded(x));
    const TreeItemId z = tree->insertItem(top, "Z");
    EXPECT_TRUE(tree->deleteItem(z));
    EXPECT_FALSE(tree->contains(z));
    tree->insertItem(top, "W");
    tree->deleteAllItems();
    EXPECT_EQ(tree->count(), 0);
    EXPECT_TRUE(tree->children(top).empty());
  }
  EXPECT_EQ(tree->treeWidget()->topLevelItemCount(), 0);
}

// Replacing or dropping the image list (as a closing dialog does) costs the
// same for any number of items: no item is changed, the tree draws the
// pictures of the list it has now.
TEST_F(TreeViewTest, ReplacingTheImageListTouchesNoItem) {
  for (int i = 0; i < 200; ++i) tree->insertItem(c, "leaf", 2, 3);
  tree->expand(a);
  const ui::ImageList first = plainPictures({Qt::red, Qt::blue, Qt::yellow, Qt::cyan});
  const ui::ImageList second = plainPictures({Qt::magenta, Qt::blue, Qt::darkGreen, Qt::cyan});
  int changes = 0;
  QObject::connect(tree->treeWidget()->model(), &QAbstractItemModel::dataChanged, [&] { ++changes; });

  const auto drawnIn = [&](TreeItemId item, const QColor& colour) {
    return pixelsOf(viewport()->grab().toImage(), tree->itemRect(item), colour);
  };
  tree->setImageList(&first);
  EXPECT_EQ(drawnIn(a, Qt::red), 16 * 16);
  EXPECT_EQ(drawnIn(b, Qt::yellow), 16 * 16);
  tree->setImageList(&second);
  EXPECT_EQ(drawnIn(a, Qt::red), 0);
  EXPECT_EQ(drawnIn(a, Qt::magenta), 16 * 16);
  EXPECT_EQ(drawnIn(b, Qt::darkGreen), 16 * 16);
  tree->setImageList(nullptr);
  EXPECT_EQ(drawnIn(a, Qt::magenta), 0);
  EXPECT_TRUE(tree->treeWidget()->topLevelItem(0)->icon(0).isNull());
  EXPECT_EQ(changes, 0);

  // A changed pair shows at once, also in an item painted before.
  tree->setImageList(&first);
  EXPECT_EQ(drawnIn(b, Qt::yellow), 16 * 16);
  tree->setItemImages(b, 0, 1);
  EXPECT_EQ(drawnIn(b, Qt::red), 16 * 16);
}

namespace {

const QColor kLine(128, 128, 128);

// How many pixels of the tree's line colour lie in the rectangle.
int linePixels(const QImage& image, const QRect& area) { return pixelsOf(image, area, kLine); }

}  // namespace

TEST_F(TreeViewTest, LinesJoinTheItemsAndBoxesShowWhetherAnItemIsOpen) {
  tree->expand(a);
  const int indent = tree->treeWidget()->indentation();
  const QRect ra = tree->itemRect(a), rb = tree->itemRect(b), rc = tree->itemRect(c);
  // The row of the lines and the centre of the boxes.
  const auto mid = [](const QRect& r) { return r.top() + r.height() / 2; };
  // The top level's column (lines at root) and the child level's.
  const int rootX = ra.left() - indent + indent / 2;
  ASSERT_EQ(rb.left(), ra.left() + indent);
  const QImage open = viewport()->grab().toImage();

  // A's box: grey frame, the minus sign alone.
  EXPECT_EQ(open.pixelColor(rootX - 4, mid(ra)), kLine);
  EXPECT_EQ(open.pixelColor(rootX + 4, mid(ra)), kLine);
  EXPECT_NE(open.pixelColor(rootX, mid(ra)), open.pixelColor(rootX, mid(ra) - 2));
  // The root line runs past B down to C, and ends at C, the last item.
  EXPECT_GT(linePixels(open, QRect(rootX, rb.top(), 1, rb.height())), rb.height() / 3);
  EXPECT_EQ(linePixels(open, QRect(rootX, mid(rc) + 1, 1, rc.height())), 0);
  // Each item's own horizontal line: C at the top level, B under A.
  EXPECT_GT(linePixels(open, QRect(rootX + 5, mid(rc), ra.left() - rootX - 5, 1)), 1);
  EXPECT_GT(linePixels(open, QRect(rb.left() - indent / 2, mid(rb), indent / 2, 1)), 1);
  // B has no box, so its line ends at the centre from above.
  EXPECT_EQ(linePixels(open, QRect(rb.left() - indent / 2, mid(rb) + 1, 1, rb.height())), 0);

  tree->expand(a, false);
  const QImage closed = viewport()->grab().toImage();
  EXPECT_EQ(closed.pixelColor(rootX, mid(ra) - 2), closed.pixelColor(rootX, mid(ra)))
      << "a closed item shows a plus";

  // Without lines: the boxes stay, no line is drawn.
  tree->setStyles({.hasButtons = true, .hasLines = false, .linesAtRoot = true, .showSelectionAlways = true});
  tree->expand(a);
  const QImage bare = viewport()->grab().toImage();
  EXPECT_EQ(bare.pixelColor(rootX - 4, mid(ra)), kLine);
  const int left = ra.left() - indent;
  EXPECT_EQ(linePixels(bare, QRect(left, rb.top(), ra.left() - left + indent, rb.height())), 0);
  EXPECT_EQ(linePixels(bare, QRect(left, rc.top(), indent, rc.height())), 0);
}
