/*
 * Tests ui::ListView inside a recording dialog, checking which notifications mouse clicks, keys
 * and calls from code raise, in what order, and with which old and new item states, plus row and
 * column editing. The fixture builds a single-selection report list from a dialog template, adds
 * two columns and three checkable rows, activates and focuses the dialog, then clears the record
 * so each test sees only its own notifications. notes() drops focus notifications, and changes()
 * reduces each record to code, row and old and new state, so whole sequences compare with one
 * EXPECT_EQ.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>
#include <QWindow>
#include <QTreeWidget>

#include "platform/ui/list_view.h"
#include "platform/ui/tests/recording_dialog.h"
#include "platform/ui/virtual_keys.h"

using ui_test::Received;

namespace {

// Control id shared by the template item and the itemAs lookup in SetUp; the two must match or
// SetUp fails on the null check.
constexpr int kList = 205;
// INDEXTOSTATEIMAGEMASK shifts a state-image index into the state-image bits; the tests expect
// index 1 for an unticked box and 2 for a ticked one.
constexpr UINT kUnchecked = INDEXTOSTATEIMAGEMASK(1);
constexpr UINT kChecked = INDEXTOSTATEIMAGEMASK(2);
// Every selection the tests trigger sets both bits together, so expected states combine this mask
// with one of the check masks.
constexpr UINT kSelectedFocused = LVIS_SELECTED | LVIS_FOCUSED;

// A single report-style list filling most of a 200 by 120 dialog; LVS_SINGLESEL keeps at most one
// row selected, and LVS_NOSORTHEADER is what the column test sees as headers that are not
// clickable.
ui::DialogTemplate listTemplate() {
  using namespace ui;
  DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
  t.cx = 200;
  t.cy = 120;
  t.items = {{ControlClass::ListView, kList, "List1", {5, 5, 190, 110},
              WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                  LVS_NOSORTHEADER}};
  return t;
}

// Three rows with check boxes in two columns, in a shown, active dialog.
class ListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Rows are added only after check boxes are turned on, and the tests expect each row to start
    // with state kUnchecked.
    ASSERT_TRUE(dialog.create(listTemplate()));
    list = dialog.itemAs<ui::ListView>(kList);
    ASSERT_NE(list, nullptr);
    list->insertColumn(0, "Name", 120);
    list->insertColumn(1, "Value", 100);
    list->setCheckBoxes(true);
    for (const char* name : {"one", "two", "three"}) {
      const int row = list->appendRow(name);
      list->setItemText(row, 1, std::string(name) + " value");
    }
    dialog.activateWindow();
    // Keyboard tests need the tree widget to hold focus, which is set only once the dialog is
    // really active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    list->treeWidget()->setFocus();
    // Clears everything raised while building, so expected sequences start at the test's first
    // action.
    dialog.received.clear();
  }

  QWidget* viewport() { return list->treeWidget()->viewport(); }
  // The 30-pixel shift moves the click off the row's centre toward the second column (the Name
  // column is 120 wide), away from the check box, so the click selects the row without ticking it.
  void clickRow(int row) {
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, list->rowRect(row).center() + QPoint(30, 0));
  }
  // The list's notifications without focus changes.
  std::vector<Received> notes() const {
    std::vector<Received> out;
    for (const Received& r : dialog.received)
      if (r.code != NM_SETFOCUS && r.code != NM_KILLFOCUS) out.push_back(r);
    return out;
  }

  ui_test::RecordingDialog dialog;
  ui::ListView* list = nullptr;
};

// One notification reduced to what the tests compare; the defaulted == lets vectors of them go
// straight into EXPECT_EQ.
struct Change {
  UINT code;
  int row;
  unsigned oldState;
  unsigned newState;
  friend bool operator==(const Change&, const Change&) = default;
};

std::vector<Change> changes(const std::vector<Received>& received) {
  std::vector<Change> out;
  for (const Received& r : received) out.push_back({r.code, r.row, r.oldValue, r.newValue});
  return out;
}

// Found by gtest through argument-dependent lookup; states print in hex so the state-image and
// selection bits can be read apart.
void PrintTo(const Change& c, std::ostream* os) {
  *os << "{" << static_cast<int>(c.code) << ", " << c.row << ", " << std::hex << c.oldState << ", "
      << c.newState << "}";
}

}  // namespace

// The second click must report row 1 losing selection before row 2 gains it, and each NM_CLICK
// comes after the item changes of its own click.
TEST_F(ListViewTest, ClicksReportTheLostSelectionFirstThenTheNewOneThenTheClick) {
  clickRow(1);
  clickRow(2);
  EXPECT_EQ(changes(notes()),
            (std::vector<Change>{{LVN_ITEMCHANGED, 1, kUnchecked, kSelectedFocused | kUnchecked},
                                 {NM_CLICK, 1, 0, 0},
                                 {LVN_ITEMCHANGED, 1, kSelectedFocused | kUnchecked, kUnchecked},
                                 {LVN_ITEMCHANGED, 2, kUnchecked, kSelectedFocused | kUnchecked},
                                 {NM_CLICK, 2, 0, 0}}));
  EXPECT_EQ(list->selectedRow(), 2);
  EXPECT_EQ(list->selectionMark(), 2);
}

TEST_F(ListViewTest, AClickOnACheckBoxTogglesItBeforeTheClickIsReported) {
  bool checkedAtClick = false;
  // Reading the box inside the click handler proves the toggle already happened by the time
  // NM_CLICK is raised.
  dialog.after = [&](const Received& r) {
    if (r.code == NM_CLICK) checkedAtClick = list->isChecked(0);
  };
  QTest::mouseClick(viewport(), Qt::LeftButton, {}, list->checkBoxRect(0).center());
  EXPECT_TRUE(list->isChecked(0));
  EXPECT_TRUE(checkedAtClick);
  // A click on the box ticks it without selecting the row.
  EXPECT_EQ(changes(notes()), (std::vector<Change>{{LVN_ITEMCHANGED, 0, kUnchecked, kChecked},
                                                   {NM_CLICK, 0, 0, 0}}));
}

TEST_F(ListViewTest, KeyboardSelectsAndSpaceTicksAfterTheKeyDown) {
  // With nothing selected, Down selects row 0, and a keyboard selection also moves the selection
  // mark.
  QTest::keyClick(list->treeWidget(), Qt::Key_Down);
  EXPECT_EQ(list->selectedRow(), 0);
  EXPECT_EQ(list->selectionMark(), 0) << "a keyboard selection moves the mark";
  dialog.received.clear();
  QTest::keyClick(list->treeWidget(), Qt::Key_Space);
  // LVN_KEYDOWN is not tied to a row, so it is recorded with row -1, and the tick follows it.
  EXPECT_EQ(changes(notes()), (std::vector<Change>{{LVN_KEYDOWN, -1, 0, 0},
                                                   {LVN_ITEMCHANGED, 0, kSelectedFocused | kUnchecked,
                                                    kSelectedFocused | kChecked}}));
  EXPECT_TRUE(list->isChecked(0));
}

TEST_F(ListViewTest, SpaceTicksTheFocusedRowWhicheverColumnWasClicked) {
  clickRow(2);  // in the second column
  dialog.received.clear();
  QTest::keyClick(list->treeWidget(), Qt::Key_Space);
  EXPECT_TRUE(list->isChecked(2));
  EXPECT_EQ(changes(notes()), (std::vector<Change>{{LVN_KEYDOWN, -1, 0, 0},
                                                   {LVN_ITEMCHANGED, 2, kSelectedFocused | kUnchecked,
                                                    kSelectedFocused | kChecked}}));
}

// A check from code is reported alone; what its handler changes is
// reported after it, in the same order as any other change.
TEST_F(ListViewTest, ChangesMadeWhileACheckIsReportedFollowIt) {
  // Reacts only to row 0 becoming checked, so the changes made here raise no further handler work;
  // they must be reported after the check that caused them.
  dialog.after = [&](const Received& r) {
    if (r.code == LVN_ITEMCHANGED && r.row == 0 && r.newValue == kChecked) {
      list->setChecked(2, true);
      list->selectRow(1);
    }
  };
  EXPECT_TRUE(list->setChecked(0, true));
  // Row 0 is already checked, so this call still returns true but must raise nothing; the expected
  // sequence holds exactly three entries.
  EXPECT_TRUE(list->setChecked(0, true)) << "no change, no report";
  EXPECT_EQ(changes(notes()),
            (std::vector<Change>{{LVN_ITEMCHANGED, 0, kUnchecked, kChecked},
                                 {LVN_ITEMCHANGED, 1, kUnchecked, kSelectedFocused | kUnchecked},
                                 {LVN_ITEMCHANGED, 2, kUnchecked, kChecked}}));
}

TEST_F(ListViewTest, ADoubleClickIsAClickAndThenADoubleClick) {
  // Through the window, so that Qt makes the double click from two clicks.
  QWindow* window = dialog.windowHandle();
  // Maps the point from viewport to global to window coordinates, because the double click is sent
  // to the QWindow rather than the widget.
  const QPoint at = window->mapFromGlobal(viewport()->mapToGlobal(list->rowRect(1).center() + QPoint(30, 0)));
  QTest::mouseDClick(window, Qt::LeftButton, {}, at);
  std::vector<UINT> clicks;
  for (const Received& r : notes())
    if (r.code == NM_CLICK || r.code == NM_DBLCLK) clicks.push_back(r.code);
  EXPECT_EQ(clicks, (std::vector<UINT>{NM_CLICK, NM_DBLCLK}));
  EXPECT_EQ(list->selectedRow(), 1);
}

TEST_F(ListViewTest, SelectionFromCodeIsReportedButLeavesTheMark) {
  clickRow(0);
  dialog.received.clear();
  EXPECT_TRUE(list->selectRow(2));
  EXPECT_EQ(changes(notes()),
            (std::vector<Change>{{LVN_ITEMCHANGED, 0, kSelectedFocused | kUnchecked, kUnchecked},
                                 {LVN_ITEMCHANGED, 2, kUnchecked, kSelectedFocused | kUnchecked}}));
  EXPECT_EQ(list->selectionMark(), 0);
  // Only rows 0 to 2 exist, so row 3 is refused.
  EXPECT_FALSE(list->selectRow(3));
  EXPECT_TRUE(list->setChecked(1, true));
  EXPECT_EQ(notes().back().row, 1) << "a check from code is reported too";
}

TEST_F(ListViewTest, RowsGoAndComeWithoutNotificationsSoAMoveReportsOnlyTheNewSelection) {
  clickRow(1);
  list->setChecked(1, true);
  dialog.received.clear();
  // Move row 1 down, as an Up/Down command does.
  list->beginUpdate();
  EXPECT_FALSE(list->treeWidget()->updatesEnabled());
  const std::string caption = list->itemText(1, 0);
  const bool checked = list->isChecked(1);
  list->deleteRow(1);
  // After the delete two rows remain, so index 2 appends at the end, giving the order one, three,
  // two.
  const int row = list->insertRow(2, caption);
  list->setChecked(row, checked);
  list->selectRow(row);
  list->endUpdate();
  EXPECT_TRUE(list->treeWidget()->updatesEnabled());
  EXPECT_EQ(list->itemText(2, 0), "two");
  EXPECT_EQ(list->itemText(1, 0), "three");
  EXPECT_EQ(changes(notes()),
            (std::vector<Change>{{LVN_ITEMCHANGED, 2, kUnchecked, kChecked},
                                 {LVN_ITEMCHANGED, 2, kChecked, kSelectedFocused | kChecked}}));

  dialog.received.clear();
  // Removing every row also clears the selection and the mark to -1, with no deselection reported.
  list->deleteAllRows();
  EXPECT_TRUE(dialog.received.empty()) << "clearing reports no deselection";
  EXPECT_EQ(list->rowCount(), 0);
  EXPECT_EQ(list->selectedRow(), -1);
  EXPECT_EQ(list->selectionMark(), -1);
}

TEST_F(ListViewTest, ColumnsHaveFixedHeadersAndWidthsNeverBelowZero) {
  EXPECT_FALSE(list->treeWidget()->header()->sectionsClickable());
  EXPECT_EQ(list->columnCount(), 2);
  EXPECT_EQ(list->columnWidth(0), 120);
  // A negative width is accepted but stored as 0.
  EXPECT_TRUE(list->setColumnWidth(1, -7));
  EXPECT_EQ(list->columnWidth(1), 0);
  // Inserting at 1 shifts Value to index 2, and each row's sub-item text moves with it; deleting
  // column 1 shifts it back.
  EXPECT_EQ(list->insertColumn(1, "Middle", 30), 1);
  EXPECT_EQ(list->columnCaption(2), "Value");
  EXPECT_EQ(list->itemText(0, 2), "one value") << "sub-items move with their column";
  EXPECT_TRUE(list->deleteColumn(1));
  EXPECT_EQ(list->columnCaption(1), "Value");
  EXPECT_EQ(list->itemText(0, 1), "one value");
  EXPECT_EQ(list->columnWidth(0), 120);
  // Only two columns exist, so index 5 is refused.
  EXPECT_FALSE(list->deleteColumn(5));
}
