/*
 * Drives the control wrappers inside a RecordingDialog, which records each notification with its
 * control id and code. The fixture shows an active dialog, add creates and registers controls, and
 * codesOf filters out focus codes so that tests compare only codes caused by changes. The cases
 * cover edits, combo boxes, the translation of picker formats, picker values, context-menu
 * requests, presses on labels and dotted focus rectangles.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

#include "platform/ui/check_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/date_time_picker.h"
#include "platform/ui/edit.h"
#include "platform/ui/push_button.h"
#include "platform/ui/static_text.h"
#include "platform/ui/tests/recording_dialog.h"
#include "platform/ui/tree_view.h"

namespace {

// A shown, active dialog to put controls in.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::DialogTemplate t;
    t.style = ui::WS_POPUP | ui::WS_VISIBLE | ui::WS_CAPTION;
    t.cx = 200;
    t.cy = 100;
    ASSERT_TRUE(dialog.create(t));
    dialog.activateWindow();
    // The dialog must be active before any test moves the focus or sends keys, or the keys do not
    // reach the controls.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  }
  // Builds a T from the extra arguments with the dialog as its parent, then gives it the id and
  // geometry, shows it and registers it so that its notifications are recorded under that id.
  template <class T, class... Args>
  T* add(int id, QRect geometry, Args&&... args) {
    auto* control = new T(std::forward<Args>(args)..., &dialog);
    control->setId(id);
    control->setGeometry(geometry);
    control->show();
    dialog.addControl(control);
    return control;
  }
  std::vector<UINT> codesOf(int id) const {
    std::vector<UINT> out;
    for (const auto& r : dialog.received)
      if (r.id == id && r.code != NM_SETFOCUS && r.code != NM_KILLFOCUS) out.push_back(r.code);
    return out;
  }

  ui_test::RecordingDialog dialog;
};

}  // namespace

TEST_F(ControlsTest, EditKeepsItsSelectionWithoutTheFocusForKeypadKeys) {
  auto* edit = add<ui::Edit>(1, {5, 5, 120, 22});
  auto* key = add<ui::PushButton>(2, {5, 40, 40, 22});
  edit->setWindowText("1500");
  // gotoControl selects all of "1500". That selection must survive the focus moving to the button,
  // so "7" replaces all four characters and "." and "5" then go in at the caret.
  dialog.gotoControl(edit);
  key->button()->setFocus();  // a key takes the focus, as a click on it does
  EXPECT_EQ(edit->selection(), (ui::Edit::Selection{0, 4}));

  edit->replaceSelection("7");
  edit->replaceSelection(".");
  edit->replaceSelection("5");
  EXPECT_EQ(edit->windowText(), "7.5");
  // Backspace: the character before the caret, then nothing at the start.
  const int caret = edit->caret();
  edit->setSelection(caret - 1, caret);
  edit->replaceSelection("");
  EXPECT_EQ(edit->windowText(), "7.");
  // With the caret at 0 and nothing selected, replacing with empty text deletes nothing.
  edit->setCaret(0);
  edit->replaceSelection("");
  EXPECT_EQ(edit->windowText(), "7.");
  EXPECT_TRUE(edit->canUndo());
  // Undo reverts only the last effective change, the backspace.
  edit->undo();
  EXPECT_EQ(edit->windowText(), "7.5");
  EXPECT_EQ(codesOf(1).size(), 6u) << "EN_CHANGE for the text set and each edit (" << codesOf(1).size() << ")";
}

TEST_F(ControlsTest, EditPositionsCountCharactersNotBytes) {
  auto* edit = add<ui::Edit>(1, {5, 5, 120, 22});
  edit->setWindowText("a\xF0\x9F\x98\x80" "b\xC3\xA9");  // a, an emoji, b, e-acute
  // textLength counts characters, so the emoji and the accented letter count one each despite
  // their several bytes.
  EXPECT_EQ(edit->textLength(), 4);
  // Positions 1 to 2 span the whole emoji, so "-" replaces all of its bytes.
  edit->setSelection(1, 2);
  edit->replaceSelection("-");
  EXPECT_EQ(edit->windowText(), "a-b\xC3\xA9");
  // An end of -1 means the end of the text, and an end past the length is clamped to it: 99
  // becomes 4.
  edit->setSelection(0, -1);
  EXPECT_EQ(edit->selection(), (ui::Edit::Selection{0, 4}));
  edit->setSelection(2, 99);
  EXPECT_EQ(edit->selection(), (ui::Edit::Selection{2, 4})) << "brought into range";
  edit->setLimitText(3);
  EXPECT_EQ(edit->limitText(), 3);
  edit->setLimitText(0);
  // A limit of 0 reads back as 32767.
  EXPECT_EQ(edit->limitText(), 32767);
}

TEST_F(ControlsTest, ComboBoxesReportTheUsersChoicesAndTypingButNotChangesFromCode) {
  auto* list = add<ui::ComboBox>(1, {5, 5, 120, 21}, ui::ComboBox::Kind::DropDownList);
  for (const char* day : {"Monday", "Tuesday", "Wednesday"}) list->addItem(day);
  EXPECT_EQ(list->currentIndex(), -1) << "adding items selects none";
  EXPECT_TRUE(list->setCurrentIndex(0));
  // Index 3 is past the last of the three items, so it is refused.
  EXPECT_FALSE(list->setCurrentIndex(3));
  // On a list, setting the text selects the matching item, here index 2. None of these changes
  // from code is recorded.
  list->setWindowText("Wednesday");
  EXPECT_EQ(list->currentIndex(), 2);
  EXPECT_TRUE(codesOf(1).empty());
  list->setCurrentIndex(0);
  list->comboBox()->setFocus();
  // With the focus on it, Down moves from Monday to Tuesday; this is the only CBN_SELCHANGE
  // recorded.
  QTest::keyClick(list->comboBox(), Qt::Key_Down);
  EXPECT_EQ(list->currentIndex(), 1);
  EXPECT_EQ(codesOf(1), (std::vector<UINT>{CBN_SELCHANGE}));

  auto* editable = add<ui::ComboBox>(2, {5, 30, 120, 21}, ui::ComboBox::Kind::DropDown);
  editable->addItem("start");
  editable->addItem("stop");
  editable->setWindowText("");
  EXPECT_EQ(editable->windowText(), "");
  editable->comboBox()->setFocus();
  // "st" is a prefix of both items but must stay as typed. Each keystroke gives one
  // CBN_EDITCHANGE, and Enter gives none, so there are exactly two.
  QTest::keyClicks(editable->comboBox()->lineEdit(), "st");
  EXPECT_EQ(editable->windowText(), "st") << "no completion into an item";
  QTest::keyClick(editable->comboBox()->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(editable->count(), 2) << "Enter adds no item";
  EXPECT_EQ(codesOf(2), (std::vector<UINT>{CBN_EDITCHANGE, CBN_EDITCHANGE}));
}

// A regional format, the separator that its "/" or ":" stands for, and the Qt display format
// expected for them.
struct FormatCase {
  const char* format;
  const char* separator;
  const char* qt;
};

class PickerFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PickerFormat, TranslatesTheRegionalLetters) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(ui::qtDisplayFormat(c.format, c.separator, c.separator).toStdString(), c.qt) << c.format;
}

// m becomes M and n becomes mm; hh gives HH unless AMPM makes the hours 12-hour h with AP.
// Separators and spaces are quoted, quoted text stays text with its inner quote doubled, and "ddd"
// is taken as text.
INSTANTIATE_TEST_SUITE_P(
    Letters, PickerFormat,
    ::testing::Values(FormatCase{"mm/dd/yyyy", "/", "MM'/'dd'/'yyyy"},
                      FormatCase{"d/m/yy", ".", "d'.'M'.'yy"},
                      FormatCase{"dd.mm.yyyy", "/", "dd'.'MM'.'yyyy"},
                      FormatCase{"hh:nn:ss", ":", "HH':'mm':'ss"},
                      FormatCase{"h:nn:ss AMPM", ".", "h'.'mm'.'ss' 'AP"},
                      FormatCase{"hh \"o'clock\" nn", ":", "HH' o''clock 'mm"},
                      // A marker word in quotes is text and keeps the hours 24-hour.
                      FormatCase{"hh:nn \"ampm\"", ":", "HH':'mm' ampm'"},
                      FormatCase{"h 'a/p'", ":", "H' a/p'"},
                      FormatCase{"ddd d", "/", "'ddd 'd"}));

TEST_F(ControlsTest, PickersHoldValidValuesShowThemInTheGivenFormatAndReportOnlyTheUser) {
  auto* date = add<ui::DatePicker>(1, {5, 5, 150, 21});
  date->setDisplayFormat("dd/mm/yyyy", ".");
  // Of the three dates, only 2024-02-29 is taken; 29 February of a common year and the year 99 are
  // refused, so the value stays.
  EXPECT_TRUE(date->setDate({2024, 2, 29}));
  EXPECT_FALSE(date->setDate({2023, 2, 29}));
  EXPECT_FALSE(date->setDate({99, 1, 1}));
  EXPECT_EQ(date->date(), (ui::CalendarDate{2024, 2, 29}));
  // The "/" of the format is shown as the "." separator.
  EXPECT_EQ(date->windowText(), "29.02.2024");

  auto* time = add<ui::TimePicker>(2, {5, 30, 150, 21});
  time->setDisplayFormat("hh:nn:ss", ":");
  EXPECT_TRUE(time->setTime({13, 5, 9}));
  EXPECT_FALSE(time->setTime({24, 0, 0}));
  EXPECT_EQ(time->windowText(), "13:05:09");
  EXPECT_TRUE(codesOf(1).empty());
  EXPECT_TRUE(codesOf(2).empty());

  // Typing digits into the focused hour section.
  time->timeEdit()->setFocus(Qt::TabFocusReason);
  // "08" typed into the hour section gives hour 8. Unlike the values set from code, typing is
  // reported, and DTN_DATETIMECHANGE comes first.
  QTest::keyClicks(time->timeEdit(), "08");
  EXPECT_EQ(time->time().hour, 8);
  EXPECT_FALSE(codesOf(2).empty());
  EXPECT_EQ(codesOf(2).front(), DTN_DATETIMECHANGE);
}

namespace {

// Records context-menu requests and left presses on the dialog's surface.
class SurfaceDialog : public ui_test::RecordingDialog {
 public:
  // One entry per request: the handle, then the screen x and y.
  std::vector<std::tuple<HWND, int, int>> menus;
  std::vector<std::pair<int, int>> presses;

 protected:
  void onContextMenu(HWND window, int x, int y) override { menus.emplace_back(window, x, y); }
  void onLButtonDown(int x, int y) override { presses.emplace_back(x, y); }
};

}  // namespace

TEST(ContextMenuRequest, CarriesTheHandleWhereItAroseAndTheScreenPosition) {
  SurfaceDialog dialog;
  ui::DialogTemplate t;
  t.style = ui::WS_POPUP | ui::WS_VISIBLE | ui::WS_CAPTION;
  t.cx = 200;
  t.cy = 100;
  t.items = {{ui::ControlClass::TreeView, 3, "", {5, 5, 80, 60}, ui::WS_CHILD | ui::WS_VISIBLE},
             {ui::ControlClass::Static, 4, "label", {100, 5, 80, 20}, ui::WS_CHILD | ui::WS_VISIBLE}};
  ASSERT_TRUE(dialog.create(t));
  QWidget* viewport = dialog.itemAs<ui::TreeView>(3)->treeWidget()->viewport();

  // Three requests: a mouse request on the tree's viewport, one on the bare dialog, and a keyboard
  // request on the viewport. Mouse requests carry their global position. The viewport's requests
  // name the tree control, GetDlgItem(3), and the keyboard one has no position, only -1, -1.
  QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(10, 12), QPoint(310, 412));
  QApplication::sendEvent(viewport, &mouse);
  QContextMenuEvent onSurface(QContextMenuEvent::Mouse, QPoint(190, 90), QPoint(490, 490));
  QApplication::sendEvent(&dialog, &onSurface);
  QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(300, 400));
  QApplication::sendEvent(viewport, &keyboard);
  EXPECT_EQ(dialog.menus, (std::vector<std::tuple<HWND, int, int>>{
                              {dialog.GetDlgItem(3), 310, 412},
                              {dialog.hwnd(), 490, 490},
                              {dialog.GetDlgItem(3), -1, -1}}));

  // A press on a label goes through to the dialog's surface.
  const QPoint onLabel = dialog.item(4)->geometry().center();
  // The click goes to the QWindow at the label's centre in dialog coordinates. The dialog must
  // record exactly that point, so the label does not keep the press.
  QWindow* window = dialog.windowHandle();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  QTest::mouseClick(window, Qt::LeftButton, {}, onLabel);
  EXPECT_EQ(dialog.presses, (std::vector<std::pair<int, int>>{{onLabel.x(), onLabel.y()}}));
}

namespace {

// Pixels of colour on the row y of the image, between x1 and x2.
int pixelsOnRow(const QImage& image, int y, int x1, int x2, const QColor& colour) {
  int count = 0;
  // The range x1 to x2 is inclusive, and only exact colour matches count.
  for (int x = x1; x <= x2; ++x)
    if (image.pixelColor(x, y) == colour) ++count;
  return count;
}

}  // namespace

TEST_F(ControlsTest, TheFocusedButtonOrCheckBoxShowsADottedFocusRectangle) {
  auto* button = add<ui::PushButton>(30, QRect(10, 10, 80, 24));
  button->setWindowText("Close");
  auto* box = add<ui::CheckBox>(31, QRect(10, 40, 120, 18));
  box->setWindowText("Add Node");
  const QColor ink = button->button()->palette().color(QPalette::ButtonText);
  const QColor boxInk = box->checkBox()->palette().color(QPalette::WindowText);
  // The button's rectangle: 4 pixels inside its edge, every other pixel.
  const auto buttonDots = [&] {
    const QImage image = button->button()->grab().toImage();
    // Row 4 from x = 4 to width - 5 is the top edge of a rectangle inset 4 pixels.
    return pixelsOnRow(image, 4, 4, image.width() - 5, ink);
  };
  // The box's rectangle: round the text; its top row lies above the text.
  const auto boxDots = [&] {
    const QImage image = box->checkBox()->grab().toImage();
    int most = 0;
    // Scans the top half and keeps the row with the most ink pixels, which is where the
    // rectangle's top edge lies.
    for (int y = 0; y < image.height() / 2; ++y) most = std::max(most, pixelsOnRow(image, y, 0, image.width() - 1, boxInk));
    return most;
  };

  button->button()->setFocus();
  ASSERT_TRUE(button->button()->hasFocus());
  // Inset 4 pixels on each side, the edge spans 72 of the 80 pixels. Every other pixel gives 36,
  // less one for where the dots start: 35.
  EXPECT_GE(buttonDots(), (80 - 8) / 2 - 1);
  // Without the focus, no row of the box reaches 8 ink pixels.
  EXPECT_LT(boxDots(), 8);

  box->checkBox()->setFocus();
  ASSERT_TRUE(box->checkBox()->hasFocus());
  // Moving the focus to the box removes the button's rectangle entirely.
  EXPECT_EQ(buttonDots(), 0);
  const int textWidth = box->checkBox()->fontMetrics().horizontalAdvance(QStringLiteral("Add Node"));
  // The box's rectangle runs round the text, so its dotted top edge holds at least half the text's
  // width.
  EXPECT_GE(boxDots(), textWidth / 2);
}
