/*
 * Tests dialogs built from a DialogTemplate. NameDialog counts EN_CHANGE notifications of its name
 * edit and exchanges four fields with its controls through doDataExchange. run installs a
 * ModalLoop entered-callback that activates the window and then runs whileOpen inside the loop, so
 * each test drives the open dialog from there. doModal returns whatever ended the dialog:
 * endDialog, Enter on the default button, Escape or the close box. Other tests cover pixel sizes,
 * data exchange and a child dialog that has no buttons.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/ui/check_box.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog.h"
#include "platform/ui/edit.h"
#include "platform/ui/message_box.h"
#include "platform/ui/push_button.h"
#include "platform/ui/test_desktop.h"
#include "platform/ui/tests/recording_dialog.h"

using ui::ControlClass;
using ui::DialogTemplate;

namespace {

constexpr int kName = 237;
constexpr int kPath = 238;
constexpr int kCount = 239;
constexpr int kFlag = 240;

// A small modal dialog: a name edit, a count edit, a path label, OK (the
// default button) and Cancel.
DialogTemplate nameTemplate() {
  using namespace ui;
  DialogTemplate t;
  t.caption = "New node";
  t.cx = 208;
  t.cy = 46;
  // The IDC_STATIC label comes first, so it is the first control. The count edit has no WS_VISIBLE
  // and starts hidden.
  t.items = {
      {ControlClass::Static, IDC_STATIC, "Node:", {7, 28, 20, 8}},
      {ControlClass::Edit, kName, "", {33, 25, 108, 14}, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
      {ControlClass::Button, IDOK, "OK", {151, 7, 50, 14}, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
      {ControlClass::Button, IDCANCEL, "Cancel", {151, 25, 50, 14}, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
      {ControlClass::Static, kPath, "Static", {33, 10, 108, 8}},
      {ControlClass::Edit, kCount, "", {7, 40, 20, 8}, WS_CHILD | WS_TABSTOP},
      {ControlClass::Button, kFlag, "Flag", {100, 40, 40, 8}, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX},
  };
  return t;
}

class NameDialog : public ui_test::RecordingDialog {
 public:
  std::string name;
  std::string path;
  int count = 0;
  bool flag = false;
  // When set, onInitDialog ends the dialog with 42 before the modal loop starts.
  bool endAtInit = false;
  // Runs inside the modal loop once it has started.
  std::function<void(NameDialog&)> whileOpen;
  // Counts EN_CHANGE notifications from the name edit.
  int changes = 0;

  NameDialog() {
    bindCommand(kName, EN_CHANGE, [this] { ++changes; });
  }

  int run() {
    // Keyboard tests need the dialog active first. This callback does not clear itself; it is
    // reset once doModal returns.
    ui::ModalLoop::setEnteredCallback([this](ui::ModalLoop&) {
      activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(this));
      if (whileOpen) whileOpen(*this);
    });
    const int result = doModal(nameTemplate());
    ui::ModalLoop::setEnteredCallback(nullptr);
    return result;
  }

  QLineEdit* nameEdit() { return itemAs<ui::Edit>(kName)->lineEdit(); }

 protected:
  // The same order serves both directions of updateData: name edit, path label, count as a number,
  // flag as a check.
  void doDataExchange(ui::DataExchange& dx) override {
    dx.text(kName, name);
    dx.text(kPath, path);
    dx.number(kCount, count);
    dx.check(kFlag, flag);
  }
  bool onInitDialog() override {
    ui::Dialog::onInitDialog();
    // Ending during initialisation makes doModal return 42 without entering the loop, so whileOpen
    // never runs.
    if (endAtInit) endDialog(42);
    return true;
  }
};

}  // namespace

TEST(TemplateDialog, PlacesControlsAndSizesItselfInPixelsOfTheFixedBaseUnits) {
  NameDialog dialog;
  dialog.whileOpen = [](NameDialog& d) {
    // Base units are 6 by 13, so x and width scale by 6/4 and y and height by 13/8. For example,
    // 208 by 46 gives 312 by 74.75, rounded to 75; the edit at 33,25 gives 49.5 and 40.6, rounded
    // to 50 and 41.
    EXPECT_EQ(d.size(), QSize(312, 75));
    EXPECT_EQ(d.item(kName)->geometry(), QRect(50, 41, 162, 23));
    EXPECT_EQ(d.item(IDOK)->geometry(), QRect(227, 11, 75, 23));
    EXPECT_EQ(d.windowTitle(), "New node");
    EXPECT_FALSE(d.item(kCount)->isVisibleTo(&d)) << "no WS_VISIBLE";
    // GetDlgItem finds the first control with that id, here the label at the front.
    EXPECT_EQ(d.GetDlgItem(IDC_STATIC), d.controls().front()->hwnd());
    d.endDialog(IDCANCEL);
  };
  EXPECT_EQ(dialog.run(), IDCANCEL);
}

TEST(TemplateDialog, FirstEditHasTheFocusWithItsTextSelectedAndEnterPressesTheDefaultButton) {
  NameDialog dialog;
  dialog.name = "A.B.";
  dialog.count = 7;
  dialog.flag = true;
  dialog.whileOpen = [](NameDialog& d) {
    // The initial exchange wrote A.B., 7 and a set check into the controls.
    EXPECT_TRUE(d.itemAs<ui::CheckBox>(kFlag)->isChecked());
    d.itemAs<ui::CheckBox>(kFlag)->click();
    QLineEdit* edit = d.nameEdit();
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->selectedText(), "A.B.");
    QTest::keyClicks(edit, "C");  // replaces the selection
    QTest::keyClick(edit, Qt::Key_Return);
  };
  // Return pressed the default OK button, which reads every control back: "C", the empty path, 7
  // unchanged, and the flag cleared by the click.
  EXPECT_EQ(dialog.run(), IDOK);
  EXPECT_EQ(dialog.name, "C") << "OK reads the controls back";
  EXPECT_EQ(dialog.path, "");
  EXPECT_EQ(dialog.count, 7);
  EXPECT_FALSE(dialog.flag);
}

TEST(TemplateDialog, EscapeAndTheCloseBoxCancelWithoutReadingTheControls) {
  for (const bool closeBox : {false, true}) {
    NameDialog dialog;
    dialog.name = "kept";
    dialog.whileOpen = [closeBox](NameDialog& d) {
      QTest::keyClicks(d.nameEdit(), "typed");
      if (closeBox)
        d.close();
      else
        QTest::keyClick(d.nameEdit(), Qt::Key_Escape);
    };
    // Both ways cancel without reading the controls back, so the typed text is lost and name stays
    // "kept".
    EXPECT_EQ(dialog.run(), IDCANCEL) << closeBox;
    EXPECT_EQ(dialog.name, "kept") << closeBox;
  }
}

TEST(TemplateDialog, EnterDoesNothingWhileTheDefaultButtonIsDisabledAndPressesAFocusedButton) {
  NameDialog dialog;
  dialog.whileOpen = [](NameDialog& d) {
    d.item(IDOK)->setEnabled(false);
    QTest::keyClick(d.nameEdit(), Qt::Key_Return);
    // With the default button disabled, Return left the loop running.
    EXPECT_TRUE(d.isModalRunning());
    d.itemAs<ui::PushButton>(IDCANCEL)->button()->setFocus();
    QTest::keyClick(d.itemAs<ui::PushButton>(IDCANCEL)->button(), Qt::Key_Return);
  };
  EXPECT_EQ(dialog.run(), IDCANCEL);
}

TEST(TemplateDialog, EndDialogDuringInitialisationReturnsAtOnce) {
  NameDialog dialog;
  dialog.endAtInit = true;
  bool entered = false;
  dialog.whileOpen = [&](NameDialog&) { entered = true; };
  EXPECT_EQ(dialog.run(), 42);
  EXPECT_FALSE(entered);
  // The dialog was already built, so a second doModal refuses with -1.
  EXPECT_EQ(dialog.doModal(nameTemplate()), -1) << "a dialog is built once";
}

TEST(DataExchange, OwnWritesSendNoChangeNotificationButTypingAndCodeDo) {
  NameDialog dialog;
  dialog.name = "first";
  dialog.whileOpen = [](NameDialog& d) {
    EXPECT_EQ(d.changes, 0) << "the initial exchange is not echoed";
    d.name = "second";
    // Writing the controls from the fields sends no EN_CHANGE. Typing and setItemText each send
    // one.
    EXPECT_TRUE(d.updateData(false));
    EXPECT_EQ(d.nameEdit()->text(), "second");
    EXPECT_EQ(d.changes, 0);
    QTest::keyClicks(d.nameEdit(), "x");
    EXPECT_EQ(d.changes, 1);
    d.setItemText(kName, "from code");
    EXPECT_EQ(d.changes, 2);
    d.endDialog(IDCANCEL);
  };
  dialog.run();
}

TEST(DataExchange, ANumberThatDoesNotConvertIsRefusedWithAMessageAndTheFocus) {
  ui::TestDesktop desktop;
  ui::DesktopOverride use(desktop);
  NameDialog dialog;
  dialog.count = 5;
  dialog.whileOpen = [](NameDialog& d) {
    // Shown first because the field has no WS_VISIBLE, and Qt gives no focus to a hidden widget.
    d.item(kCount)->show();
    // A trailing letter, empty text, one past the int maximum and a lone minus sign. Each is
    // refused with the field left at 5 and one message box.
    for (const char* bad : {"12x", "", "2147483648", "-"}) {
      d.setItemText(kCount, bad);
      EXPECT_FALSE(d.updateData(true)) << bad;
      EXPECT_EQ(d.count, 5) << bad;
    }
    EXPECT_EQ(QApplication::focusWidget(), d.itemAs<ui::Edit>(kCount)->lineEdit());
    // Surrounding spaces are accepted, and so is the int minimum.
    d.setItemText(kCount, " -2147483648 ");
    EXPECT_TRUE(d.updateData(true));
    EXPECT_EQ(d.count, -2147483648);
    d.endDialog(IDCANCEL);
  };
  dialog.run();
  // Four refusals, four boxes, each with the dialog's caption and the exclamation icon.
  ASSERT_EQ(desktop.messageBoxes.size(), 4u);
  EXPECT_EQ(desktop.messageBoxes[0].caption, "New node");
  EXPECT_EQ(desktop.messageBoxes[0].flags, MB_OK | MB_ICONEXCLAMATION);
}

namespace {

// A child dialog with no buttons at all, as a browser inside a control.
DialogTemplate childTemplate() {
  using namespace ui;
  DialogTemplate t;
  // WS_CHILD makes create embed the dialog in the given parent widget.
  t.style = WS_CHILD | WS_VISIBLE;
  t.cx = 100;
  t.cy = 50;
  t.items = {{ControlClass::Edit, 5, "", {5, 5, 50, 12}, WS_CHILD | WS_VISIBLE | WS_TABSTOP}};
  return t;
}

}  // namespace

TEST(ChildDialog, EnterAndEscapeSendTheirCommandsUnlessTurnedOff) {
  QWidget host;
  host.resize(200, 100);
  for (const bool keys : {true, false}) {
    ui_test::RecordingDialog dialog;
    // Enter and Escape are switched on in the first pass and off in the second.
    dialog.setDialogKeysEnabled(keys);
    ASSERT_TRUE(dialog.create(childTemplate(), &host));
    EXPECT_EQ(dialog.parentWidget(), &host);
    host.show();
    QWidget* edit = dialog.itemAs<ui::Edit>(5)->lineEdit();
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Escape);
    std::vector<int> commands;
    // Only button clicks count: WM_COMMAND with BN_CLICKED.
    for (const auto& r : dialog.received)
      if (r.message == WM_COMMAND && r.code == BN_CLICKED) commands.push_back(r.id);
    if (keys) {
      // Enter sends IDOK even without an OK button; the base then ends
      // (hides) a modeless dialog.
      EXPECT_EQ(commands, (std::vector<int>{IDOK, IDCANCEL}));
      EXPECT_TRUE(dialog.isHidden());
    } else {
      EXPECT_TRUE(commands.empty());
      EXPECT_FALSE(dialog.isHidden());
    }
  }
}
