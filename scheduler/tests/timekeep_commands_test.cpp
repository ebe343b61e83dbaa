// The event list in place, driven with real input: the selection and the
// enabling of the commands, the check-box pass, Delete with its
// confirmation, Up and Down, Execute, and the add/edit dialog's placement
// and outcomes. Message boxes, the pop-up menu and the pointer's position
// are answered by a test desktop.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QGuiApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "interfaces/keyhive/keyhive_dispids.h"
#include "platform/control/active_form/active_form.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal_loop.h"
#include "platform/ui/test_desktop.h"
#include "scheduler/AddEditDlg.h"
#include "scheduler/tests/member_test_support.h"

struct TimekeepCommandsAccess {
  [[nodiscard]] static const std::string& selectedCaption(const TTimekeep2X& c) { return c.FSelectedCaption; }
};

namespace {

using member_test::errorLine;
using member_test::MemberTest;
using member_test::sectionKeys;
using Access = TimekeepCommandsAccess;
using Log = std::vector<std::string>;
using Rows = std::vector<std::string>;

std::string event(const std::string& name, const std::string& caption, int order, const std::string& extra = {}) {
  // The first of two equal keys counts: `extra` goes first.
  return "[Events." + name + "]\r\n" + extra + "Caption=" + caption + "\r\nCommand=cmd" + name +
         "\r\nFrequency=2\r\nPeriod=5\r\nEnabled=TRUE\r\nOrder=" + std::to_string(order) + "\r\n";
}

std::string tag(const std::string& ini, const std::string& name, const std::string& key) {
  for (const std::string& line : sectionKeys(ini, "Events." + name))
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return "(none)";
}

// Runs `action` on the window of each modal loop that starts, in turn.
class OnModal {
 public:
  explicit OnModal(std::vector<std::function<void(QWidget*)>> actions) : actions_(std::move(actions)) {
    ui::ModalLoop::setEnteredCallback([this](ui::ModalLoop& loop) {
      ++entered;
      if (next_ < actions_.size()) actions_[next_++](loop.window());
    });
  }
  ~OnModal() { ui::ModalLoop::setEnteredCallback(nullptr); }
  OnModal(const OnModal&) = delete;
  OnModal& operator=(const OnModal&) = delete;
  int entered = 0;

 private:
  std::vector<std::function<void(QWidget*)>> actions_;
  std::size_t next_ = 0;
};

// The add/edit dialog's component, from inside its modal loop.
QWidget* dialogPart(QWidget* window, const char* name) {
  auto* dialog = dynamic_cast<ui::Form*>(window);
  ui::Control* part = dialog ? dialog->component(name) : nullptr;
  return part ? part->widget() : nullptr;
}

void typeInto(QWidget* window, const char* name, const char* text) {
  QWidget* part = dialogPart(window, name);
  ASSERT_NE(part, nullptr) << name;
  if (auto* box = qobject_cast<QComboBox*>(part); box && box->lineEdit()) part = box->lineEdit();
  QTest::keyClicks(part, text);
}

void pressOk(QWidget* window) {
  QWidget* ok = dialogPart(window, "btnOK");
  ASSERT_NE(ok, nullptr);
  ASSERT_TRUE(ok->isEnabled());
  QTest::mouseClick(ok, Qt::LeftButton);
}

// Closes a dialog as its title bar's close box does.
void closeByTitleBar(QWidget* window) {
  ASSERT_NE(window, nullptr);
  window->close();
}

class ListCommands : public MemberTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(control_);
    host_.resize(700, 300);
    const control::Rect position{0, 0, 644, 220};
    ASSERT_EQ(x().InPlaceActivate(&host_, &position), S_OK);
    host_.show();
    host_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host_));
  }
  void TearDown() override {
    ui::ModalLoop::setEnteredCallback(nullptr);
    EXPECT_EQ(x().InPlaceDeactivate(), S_OK);
  }

  control::ActiveForm& form() { return *x().form(); }
  QWidget* viewport() { return list().treeWidget()->viewport(); }
  QWidget* widgetOf(const char* name) { return form().component(name)->widget(); }

  void clickRow(int row) { QTest::mouseClick(viewport(), Qt::LeftButton, {}, list().rowRect(row).center()); }
  // Through the window, so that Qt makes the double click of two clicks.
  void doubleClickAt(QPoint inViewport) {
    QWindow* window = host_.windowHandle();
    QTest::mouseDClick(window, Qt::LeftButton, {}, window->mapFromGlobal(viewport()->mapToGlobal(inViewport)));
  }
  void doubleClickRow(int row) { doubleClickAt(list().rowRect(row).center()); }
  // The check box of the current row, as the space bar toggles it.
  void pressSpace() { QTest::keyClick(list().treeWidget(), Qt::Key_Space); }
  void clickButton(const char* name) { QTest::mouseClick(widgetOf(name), Qt::LeftButton); }
  void chooseFromMenu(const char* item, QPoint at = {5, 5}) {
    desktop_.menuAnswers = {form().menuItemId(item)};
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport()->mapToGlobal(at));
    QApplication::sendEvent(viewport(), &request);
    ui::Application::processPending();
  }

  // The events of the scheduler's own, without the form's activation,
  // painting and input events.
  Log events() {
    Log out;
    for (const std::string& line : log())
      for (const char* kept : {"OnError(", "OnChangeEvent(", "OnAddedEvent(", "OnDeletedEvent(", "OnScheduledEvent("})
        if (line.rfind(kept, 0) == 0) out.push_back(line);
    return out;
  }

  // The enabled commands: the buttons, then the menu items.
  std::string enabled() {
    std::string out;
    for (const char* b : {"btnAdd", "btnEdit", "btnDelete", "btnUp", "btnDown", "btnExecute"})
      if (widgetOf(b)->isEnabled()) out += std::string(out.empty() ? "" : " ") + (b + 3);
    out += " |";
    for (const char* m : {"PopUpAdd", "PopUpEdit", "PopUpDelete", "PopUpExecute"})
      if (form().isMenuItemEnabled(m)) out += std::string(" ") + (m + 5);
    return out;
  }

  ui::TestDesktop desktop_;
  ui::DesktopOverride desktopOverride_{desktop_};
  QWidget host_;
};

// Without an INI file a click and a double click on the empty list report
// OnError 0 (the double click makes a click's pass and its own); no editor
// opens.
TEST_F(ListCommands, ClicksOnTheEmptyListWithoutIniFileReportError0) {
  OnModal none({});
  QTest::mouseClick(viewport(), Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(events(), (Log{errorLine(0, "")}));
  doubleClickAt(QPoint(20, 20));
  EXPECT_EQ(events(), (Log(3, errorLine(0, ""))));
  EXPECT_EQ(none.entered, 0);
}

// Selecting a row enables the commands by its position and protection; a
// reload (here a container's SetEnable) disables them again and leaves the
// selected index as it was.
TEST_F(ListCommands, SelectionEnablesByPositionAndProtectionAndAReloadDisables) {
  load(event("A", "A", 0) + event("B", "B", 1, "ReadOnly=TRUE\r\n") +
       event("C", "C", 2, "PeriodConfigOnly=TRUE\r\n") + event("D", "D", 3));
  ASSERT_EQ(rows(), (Rows{"A", "B", "C", "D"}));
  EXPECT_EQ(enabled(), "Add | Add");
  const struct {
    int row;
    const char* expected;
  } cases[] = {
      {0, "Add Edit Delete Down Execute | Add Edit Delete Execute"},
      {1, "Add Edit Up Down Execute | Add Edit Execute"},  // ReadOnly
      {2, "Add Edit Up Down Execute | Add Edit Execute"},  // PeriodConfigOnly
      {3, "Add Edit Delete Up Execute | Add Edit Delete Execute"},
  };
  for (const auto& c : cases) {
    clickRow(c.row);
    EXPECT_EQ(x().selectedIndex(), c.row);
    EXPECT_EQ(Access::selectedCaption(x()), rows()[static_cast<size_t>(c.row)]);
    EXPECT_EQ(enabled(), c.expected) << "row " << c.row;
    EXPECT_EQ(form().activeControl(), form().component("btnAdd"));
  }
  EXPECT_TRUE(events().empty()) << events().front();

  com::Bstr name("D");
  VARIANT_BOOL result = VARIANT_FALSE;
  ASSERT_EQ(dual()->SetEnable(name.get(), VARIANT_TRUE, &result), S_OK);
  EXPECT_EQ(enabled(), "Add | Add");
  EXPECT_EQ(x().selectedIndex(), 3) << "clearing the rows reports no deselection";
  EXPECT_EQ(list().selectedRow(), -1);
}

// With one row both Up and Down stay disabled; at the ends the disabled
// button does nothing; a move selects the new row, then stores the orders.
TEST_F(ListCommands, UpAndDownMoveTheRowAndStoreTheOrder) {
  load(event("A", "A", 0));
  clickRow(0);
  EXPECT_EQ(enabled(), "Add Edit Delete Execute | Add Edit Delete Execute");

  load(event("A", "A", 0) + event("B", "B", 1, "Enabled=FALSE\r\n") + event("C", "C", 2));
  clickRow(0);
  clickButton("btnUp");
  EXPECT_EQ(rows(), (Rows{"A", "B", "C"}));
  clickButton("btnDown");
  EXPECT_EQ(rows(), (Rows{"B", "A", "C"}));
  EXPECT_EQ(x().selectedIndex(), 1);
  EXPECT_EQ(list().selectedRow(), 1);
  EXPECT_EQ(list().focusedRow(), 1);
  EXPECT_EQ(enabled(), "Add Edit Delete Up Down Execute | Add Edit Delete Execute");
  const std::string ini = readIni();
  EXPECT_EQ(tag(ini, "A", "Order"), "1");
  EXPECT_EQ(tag(ini, "B", "Order"), "0");
  EXPECT_EQ(list().isChecked(0), false) << "the moved row keeps its check box";
  EXPECT_EQ(list().itemText(1, 1), "Every Nth second");
  EXPECT_EQ(list().itemText(1, 2), "Every 5th second");

  clickRow(2);
  EXPECT_EQ(enabled(), "Add Edit Delete Up Execute | Add Edit Delete Execute");
  clickButton("btnDown");
  EXPECT_EQ(rows(), (Rows{"B", "A", "C"}));
  EXPECT_TRUE(events().empty());
}

// Delete asks "Really delete <caption>" with Yes and No: No changes nothing,
// Yes deletes the node, raises OnDeletedEvent, drops the record and stores
// the new orders.
TEST_F(ListCommands, DeleteAsksAndDeletesOnYesOnly) {
  load(event("A", "A", 0) + event("B", "B", 1) + event("C", "C", 2));
  clickRow(1);
  desktop_.messageBoxAnswers = {IDNO};
  clickButton("btnDelete");
  ASSERT_EQ(desktop_.messageBoxes.size(), 1u);
  EXPECT_EQ(desktop_.messageBoxes[0].text, "Really delete B");
  EXPECT_EQ(desktop_.messageBoxes[0].flags & MB_TYPEMASK, MB_YESNO);
  EXPECT_EQ(rows(), (Rows{"A", "B", "C"}));
  EXPECT_TRUE(events().empty());

  desktop_.messageBoxAnswers = {IDYES};
  clickButton("btnDelete");
  EXPECT_EQ(events(), (Log{"OnDeletedEvent(B)"}));
  EXPECT_EQ(rows(), (Rows{"A", "C"}));
  EXPECT_EQ(record("B"), nullptr);
  const std::string ini = readIni();
  EXPECT_EQ(tag(ini, "B", "Caption"), "(none)");
  EXPECT_EQ(tag(ini, "C", "Order"), "1");
  EXPECT_EQ(enabled(), "Add | Add");
}

// A protected row keeps Delete disabled until it is moved: the new row is
// selected before the orders are stored, so the protection test finds no
// event then; Delete then reports only OnError 6 for an event with both
// flags, asks nothing and deletes nothing.
TEST_F(ListCommands, ProtectedEventIsNotDeletedAlsoAfterAMove) {
  load(event("A", "A", 0) + event("B", "B", 1, "ReadOnly=TRUE\r\nPeriodConfigOnly=TRUE\r\n"));
  clickRow(1);
  EXPECT_EQ(enabled(), "Add Edit Up Execute | Add Edit Execute");
  clickButton("btnUp");
  EXPECT_EQ(rows(), (Rows{"B", "A"}));
  EXPECT_EQ(enabled(), "Add Edit Delete Down Execute | Add Edit Delete Execute");
  clickButton("btnDelete");
  EXPECT_EQ(events(), (Log{errorLine(6, "B")}));
  EXPECT_TRUE(desktop_.messageBoxes.empty());
  EXPECT_EQ(rows(), (Rows{"B", "A"}));

  // Through the menu the same.
  clearLog();
  chooseFromMenu("PopUpDelete");
  EXPECT_EQ(events(), (Log{errorLine(6, "B")}));
}

// A check box changed with the keyboard is written by the next click or
// double click on the list, with OnChangeEvent and the record's flag but
// without restarting its schedule; or by the next move, without either.
TEST_F(ListCommands, KeyboardCheckBoxChangesAreWrittenLater) {
  load(event("A", "A", 0) + event("B", "B", 1));
  OnModal none({});
  const EventRec* a = record("A");
  ASSERT_NE(a, nullptr);
  const DATE due = a->NextTime;

  clickRow(0);
  pressSpace();
  EXPECT_FALSE(list().isChecked(0));
  EXPECT_EQ(tag(readIni(), "A", "Enabled"), "TRUE") << "not yet";
  clickRow(1);
  EXPECT_EQ(events(), (Log{"OnChangeEvent(A)"}));
  EXPECT_EQ(tag(readIni(), "A", "Enabled"), "FALSE");
  EXPECT_EQ(record("A"), a) << "the same record";
  EXPECT_FALSE(a->Enabled);
  EXPECT_EQ(a->NextTime, due);

  pressSpace();  // B, the current row
  doubleClickRow(1);
  EXPECT_EQ(events(), (Log{"OnChangeEvent(A)", "OnChangeEvent(B)"})) << "once, on the click of the double click";
  EXPECT_EQ(tag(readIni(), "B", "Enabled"), "FALSE");
  EXPECT_EQ(none.entered, 0) << "a double click opens no editor";

  clearLog();
  pressSpace();  // B on again
  clickButton("btnUp");
  EXPECT_EQ(rows(), (Rows{"B", "A"}));
  EXPECT_EQ(tag(readIni(), "B", "Enabled"), "TRUE");
  EXPECT_TRUE(events().empty()) << "the move stores it without OnChangeEvent";
  EXPECT_FALSE(record("B")->Enabled) << "nor the record";
}

// Execute raises the selected row's event with its command.
TEST_F(ListCommands, ExecuteRaisesTheSelectedEvent) {
  load(event("A", "A", 0) + event("B", "B", 1));
  clickRow(1);
  clickButton("btnExecute");
  EXPECT_EQ(events(), (Log{"OnScheduledEvent(B, cmdB)"}));
  chooseFromMenu("PopUpExecute");
  EXPECT_EQ(events(), (Log{"OnScheduledEvent(B, cmdB)", "OnScheduledEvent(B, cmdB)"}));
}

// The Add dialog's top is the pointer's; its left is 550 pixels left of the
// pointer from the button and 200 from the menu, never below 0. Where the
// 500 x 243 dialog and its frame (504 x 247 offscreen) would reach beyond
// the screen (800 x 800 here) they are moved just inside, so the pointer in any corner opens it whole. Closed by its
// title bar, it raises nothing and adds nothing.
TEST_F(ListCommands, AddDialogOpensByThePointerInsideTheScreen) {
  load(event("A", "A", 0));
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_EQ(area, QRect(0, 0, 800, 800));
  const struct {
    bool fromMenu;
    ui::ScreenPoint pointer;
    QPoint expected;
  } cases[] = {
      {false, {600, 300}, {50, 300}},
      {false, {540, 10}, {0, 10}},
      {true, {150, 120}, {0, 120}},
      {true, {500, 557}, {296, 553}},
      // The pointer in each corner.
      {false, {0, 0}, {0, 0}},
      {true, {0, 0}, {0, 0}},
      {false, {799, 0}, {249, 0}},
      {true, {799, 0}, {296, 0}},
      {false, {0, 799}, {0, 553}},
      {true, {0, 799}, {0, 553}},
      {false, {799, 799}, {249, 553}},
      {true, {799, 799}, {296, 553}},
  };
  for (const auto& c : cases) {
    desktop_.cursor = c.pointer;
    QPoint placed(-1, -1);
    QRect frame;
    int margin = 0;
    std::string title;
    OnModal dialog({[&](QWidget* window) {
      placed = window->pos();
      frame = window->frameGeometry();
      margin = window->geometry().x() - frame.x();
      title = window->windowTitle().toStdString();
      closeByTitleBar(window);
    }});
    if (c.fromMenu)
      chooseFromMenu("PopUpAdd");
    else
      clickButton("btnAdd");
    EXPECT_EQ(dialog.entered, 1);
    // Within the window's frame (2 pixels offscreen) of the place.
    EXPECT_TRUE(std::abs(placed.x() - c.expected.x()) <= margin && std::abs(placed.y() - c.expected.y()) <= margin)
        << c.pointer.x << "," << c.pointer.y << (c.fromMenu ? " menu" : " button") << ": " << placed.x() << ","
        << placed.y();
    EXPECT_TRUE(area.contains(frame));
    EXPECT_EQ(title, "Add Event");
  }
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(rows(), (Rows{"A"}));
  EXPECT_EQ(x().eventRecordCount(), 1u);
}

// An events node without children ties no row to an event: the selection
// records no caption, nothing is protected, Edit opens nothing and Delete
// asks nothing.
TEST_F(ListCommands, RowsWithoutStoredEventsAreTiedToNothing) {
  load(event("A", "A", 0) + event("B", "B", 1, "ReadOnly=TRUE\r\n"));
  writeIni("[Events]\r\n");
  OnModal none({});
  clickRow(1);
  EXPECT_EQ(Access::selectedCaption(x()), "");
  EXPECT_EQ(enabled(), "Add Edit Delete Up Execute | Add Edit Delete Execute");
  clickButton("btnDelete");
  clickRow(1);
  clickButton("btnEdit");
  EXPECT_EQ(none.entered, 0);
  EXPECT_TRUE(desktop_.messageBoxes.empty());
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(list().selectedRow(), 1) << "Edit selects its row again";
}

// An accepted Add raises OnAddedEvent and reloads with the new event last
// (stored disabled, unprotected); a second Add closed by its title bar
// raises nothing and builds no second record.
TEST_F(ListCommands, AcceptedAddThenAnAddClosedByItsTitleBar) {
  load(event("A", "A", 0));
  OnModal dialogs({[](QWidget* window) {
                     typeInto(window, "NameEdit", "Backup");
                     typeInto(window, "CommandComboBox", "run.sh");
                     pressOk(window);
                   },
                   closeByTitleBar});
  clickButton("btnAdd");
  EXPECT_EQ(events(), (Log{"OnAddedEvent(Backup)"}));
  EXPECT_EQ(rows(), (Rows{"A", "Backup"}));
  const std::string ini = readIni();
  EXPECT_EQ(tag(ini, "Backup", "Order"), "1");
  EXPECT_EQ(tag(ini, "Backup", "Enabled"), "FALSE");
  EXPECT_EQ(tag(ini, "Backup", "ReadOnly"), "FALSE");
  EXPECT_EQ(tag(ini, "Backup", "Command"), "run.sh");
  ASSERT_EQ(x().eventRecordCount(), 2u);
  EXPECT_EQ(enabled(), "Add | Add");

  clickButton("btnAdd");
  EXPECT_EQ(dialogs.entered, 2);
  EXPECT_EQ(events(), (Log{"OnAddedEvent(Backup)"}));
  EXPECT_EQ(x().eventRecordCount(), 2u);
  EXPECT_EQ(rows(), (Rows{"A", "Backup"}));
}

// The row captioned "B" is event A after SetCaption: editing it replaces
// exactly A's record (its schedule starts again) and leaves B's; deleting
// it builds no record for B either.
TEST_F(ListCommands, EditAndDeleteGoByTheRowsEventNotByItsCaption) {
  load(event("A", "A", 0) + event("B", "B", 1));
  for (const auto& [name, caption] : {std::pair{"B", "Other"}, std::pair{"A", "B"}}) {
    com::Bstr n(name), c(caption);
    VARIANT_BOOL result = VARIANT_FALSE;
    ASSERT_EQ(dual()->SetCaption(n.get(), c.get(), &result), S_OK);
    ASSERT_EQ(result, VARIANT_TRUE) << name;
  }
  ASSERT_EQ(rows(), (Rows{"B", "Other"}));
  const EventRec* b = record("B");
  ASSERT_NE(b, nullptr);
  const DATE bDue = b->NextTime;
  clock_.advance(std::chrono::hours(1));
  clearLog();

  clickRow(0);
  std::string caption;
  OnModal dialog({[&](QWidget* window) {
    caption = window->windowTitle().toStdString();
    pressOk(window);
  }});
  clickButton("btnEdit");
  EXPECT_EQ(caption, "Edit Event");
  EXPECT_EQ(events(), (Log{"OnChangeEvent(A)"}));
  EXPECT_EQ(x().eventRecordCount(), 2u);
  EXPECT_EQ(record("B"), b);
  EXPECT_EQ(b->NextTime, bDue);
  ASSERT_NE(record("A"), nullptr);
  EXPECT_GT(record("A")->NextTime, bDue) << "A's schedule starts afresh";
  EXPECT_EQ(tag(readIni(), "A", "Caption"), "B");
  EXPECT_EQ(list().selectedRow(), 0) << "the edited row is selected again";

  clickRow(1);
  clickRow(0);
  desktop_.messageBoxAnswers = {IDYES};
  clickButton("btnDelete");
  EXPECT_EQ(events(), (Log{"OnChangeEvent(A)", "OnDeletedEvent(A)"}));
  EXPECT_EQ(rows(), (Rows{"Other"}));
  EXPECT_EQ(x().eventRecordCount(), 1u);
  EXPECT_EQ(record("B"), b);
}

// Stored data that the dialog cannot load: the dialog is not shown, the
// message appears in an error box with one OK, and the command ends there
// (a second event tied to the row opens no dialog either).
TEST_F(ListCommands, EditOfAnEventThatDoesNotLoadShowsTheMessage) {
  load(event("A", "A", 0));
  writeIni(event("A", "A", 0, "Frequency=5\r\nTime=soon\r\n") + event("Z", "A", 0));
  OnModal none({closeByTitleBar});  // a dialog shown by mistake ends
  clickRow(0);
  chooseFromMenu("PopUpEdit");
  EXPECT_EQ(none.entered, 0);
  ASSERT_EQ(desktop_.messageBoxes.size(), 1u);
  EXPECT_EQ(desktop_.messageBoxes[0].text, "'soon' is not a valid time");
  EXPECT_EQ(desktop_.messageBoxes[0].flags, MB_OK | MB_ICONERROR);
  EXPECT_TRUE(events().empty());
}

// The dialog's Cancel disables the selection's commands; the list then
// takes the focus with its row still selected, and the focus handler
// enables them again by position and protection.
TEST_F(ListCommands, AfterACancelledEditTheFocusedListEnablesTheCommandsAgain) {
  load(event("A", "A", 0) + event("B", "B", 1, "ReadOnly=TRUE\r\n") + event("C", "C", 2));
  clickRow(1);
  bool disabledAtCancel = false;
  OnModal dialog({[&](QWidget* window) {
    QWidget* cancel = dialogPart(window, "btnCancel");
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    disabledAtCancel = enabled() == "Add | Add";
  }});
  clickButton("btnEdit");
  EXPECT_EQ(dialog.entered, 1);
  EXPECT_TRUE(disabledAtCancel);
  // The window manager gives the activation back to the host once the
  // dialog has gone; the list, which took the focus, then receives it.
  host_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host_));
  EXPECT_TRUE(list().treeWidget()->hasFocus());
  EXPECT_EQ(list().selectedRow(), 1);
  EXPECT_EQ(enabled(), "Add Edit Up Down Execute | Add Edit Execute");
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(x().eventRecordCount(), 3u);
}

// A move or a check box whose write the store refuses: the rows go back to
// what the file holds, the failure appears in the error box that a failed
// command uses, and nothing is raised; the file and the records stay.
TEST_F(ListCommands, RefusedOrderAndEnabledWritesPutTheStoredListBack) {
  const struct {
    const char* what;
    DISPID refused;
    const char* tagName;
    std::function<void()> act;
  } cases[] = {
      {"Down", keyhive::DISPID_SetInt, ".Order", [this] { clickRow(0); clickButton("btnDown"); }},
      {"Up", keyhive::DISPID_SetInt, ".Order", [this] { clickRow(2); clickButton("btnUp"); }},
      {"check box", keyhive::DISPID_SetBool, ".Enabled", [this] { clickRow(0); pressSpace(); clickRow(1); }},
  };
  const std::string ini = event("A", "A", 0) + event("B", "B", 1) + event("C", "C", 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    load(ini);
    const DATE due = record("A")->NextTime;
    auto refusing = member_test::RefusingKeyhive::create();
    refusing->real = com::ComPtr<IDispatch>(x().Keyhive.control());
    refusing->refuses = [&](DISPID member, const std::string& path) {
      return member == c.refused && path.size() > std::strlen(c.tagName) &&
             path.compare(path.size() - std::strlen(c.tagName), std::string::npos, c.tagName) == 0;
    };
    x().Keyhive.attach(refusing.get());
    desktop_.messageBoxes.clear();
    clearLog();
    c.act();
    x().Keyhive.attach(refusing->real.get());
    EXPECT_EQ(rows(), (Rows{"A", "B", "C"}));
    for (int row = 0; row < 3; ++row) EXPECT_TRUE(list().isChecked(row)) << row;
    EXPECT_EQ(desktop_.messageBoxes.size(), 1u);
    for (const auto& box : desktop_.messageBoxes) {
      EXPECT_EQ(box.text, "The event could not be written to the INI file");
      EXPECT_EQ(box.flags, MB_OK | MB_ICONERROR);
    }
    EXPECT_EQ(events(), Log{});
    EXPECT_EQ(readIni(), ini);
    ASSERT_NE(record("A"), nullptr);
    EXPECT_TRUE(record("A")->Enabled);
    EXPECT_EQ(record("A")->NextTime, due) << "the schedule goes on";
  }
}

}  // namespace
