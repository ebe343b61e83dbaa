/*
 * Tests ui::Form, which builds its widgets from a FormDescription. Each component has a name, an
 * optional group-box parent, a geometry, anchors and a tab order within its parent, and its events
 * name handlers. Handlers are bound by name with setHandler, before create, which runs the
 * onCreate handler. FormTest binds every handler the editor names, so each call is logged as
 * "handler(sender)" and can be acted on through whenCalled. runModal drives the form inside its
 * modal loop. A ui::TestDesktop stands in for the pop-up menu where one is tested.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "platform/ui/application.h"
#include "platform/ui/check_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/desktop.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/list_view.h"
#include "platform/ui/push_button.h"
#include "platform/ui/test_desktop.h"

using ui::ComponentKind;

namespace {

// An editor in the manner of the scheduler's: a group box holding a name
// edit and a command box, OK (default, disabled) and Cancel (cancel) at the
// top right, and a list with a pop-up menu.
ui::FormDescription editorForm() {
  using ui::kAnchorLeft;
  using ui::kAnchorRight;
  using ui::kAnchorTop;
  ui::FormDescription form;
  form.name = "frmEditor";
  form.caption = "Editor";
  form.clientWidth = 500;
  form.clientHeight = 243;
  form.onCreate = "FormCreate";
  // Tab orders count within each parent. OK starts disabled, and the component without anchors
  // keeps the default left and top.
  form.components = {
      {.name = "Group", .kind = ComponentKind::GroupBox, .left = 8, .top = 8, .width = 397, .height = 97,
       .text = "Event", .anchors = kAnchorLeft | kAnchorTop | kAnchorRight, .tabOrder = 1},
      {.name = "NameLabel", .kind = ComponentKind::Label, .parent = "Group", .left = 6, .top = 44,
       .text = "Name:"},
      {.name = "NameEdit", .kind = ComponentKind::Edit, .parent = "Group", .left = 88, .top = 40,
       .width = 301, .height = 21, .anchors = kAnchorLeft | kAnchorTop | kAnchorRight, .tabOrder = 1,
       .events = {{"OnChange", "NameEditChange"}}},
      {.name = "CommandBox", .kind = ComponentKind::ComboBox, .parent = "Group", .left = 88, .top = 64,
       .width = 301, .height = 21, .tabOrder = 0, .items = {"start", "stop"},
       .events = {{"OnChange", "CommandChange"}}},
      {.name = "btnOK", .kind = ComponentKind::Button, .left = 414, .top = 8, .width = 70, .height = 22,
       .text = "OK", .anchors = kAnchorTop | kAnchorRight, .tabOrder = 3, .enabled = false,
       .isDefault = true, .events = {{"OnClick", "btnOKClick"}}},
      {.name = "btnCancel", .kind = ComponentKind::Button, .left = 414, .top = 36, .width = 70,
       .height = 22, .text = "Cancel", .anchors = kAnchorTop | kAnchorRight, .tabOrder = 0,
       .isCancel = true, .events = {{"OnClick", "btnCancelClick"}}},
      {.name = "Events", .kind = ComponentKind::ListView, .left = 8, .top = 112, .width = 397,
       .height = 120, .tabOrder = 2, .columns = {{"Name", 184}, {"Frequency", 183}}, .checkBoxes = true,
       .events = {{"OnSelectItem", "EventsSelectItem"}, {"OnClick", "EventsClick"}}},
  };
  // Each entry has a name, caption, enabled flag and handler name. Both entries name btnAddClick.
  form.popupMenu = {{"PopUpAdd", "Add", true, "btnAddClick"}, {"PopUpEdit", "Edit", false, "btnAddClick"}};
  return form;
}

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // All eight names are bound before create, so the FormCreate call made during create is
    // already logged.
    for (const char* name : {"FormCreate", "NameEditChange", "CommandChange", "btnOKClick",
                             "btnCancelClick", "EventsSelectItem", "EventsClick", "btnAddClick"})
      form.setHandler(name, [this, name](const ui::FormEvent& e) {
        calls.push_back(std::string(name) + "(" + std::string(e.sender) + ")");
        if (whenCalled) whenCalled(name, e);
      });
    ASSERT_TRUE(form.create(editorForm()));
    // Every handler the editor names is bound.
    ASSERT_EQ(form.unboundHandlers(), std::vector<std::string>{});
  }
  // Shows the form modally, runs body inside, returns the modal result.
  int runModal(std::function<void()> body) {
    // The callback captures body by reference; it runs only while showModal blocks below.
    ui::ModalLoop::setEnteredCallback([&](ui::ModalLoop&) {
      form.activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
      body();
      // A body that does not end the form still returns, with 99 marking that nothing else set a
      // result.
      if (form.isModalRunning()) form.setModalResult(99);
    });
    const int result = form.showModal();
    ui::ModalLoop::setEnteredCallback(nullptr);
    return result;
  }
  QLineEdit* nameEdit() { return form.componentAs<ui::Edit>("NameEdit")->lineEdit(); }

  ui::Form form;
  std::vector<std::string> calls;
  std::function<void(const char*, const ui::FormEvent&)> whenCalled;
};

}  // namespace

TEST_F(FormTest, ComponentsSitInTheirParentsAndFollowTheirAnchors) {
  EXPECT_EQ(calls, (std::vector<std::string>{"FormCreate(frmEditor)"}));
  ui::Control* edit = form.component("NameEdit");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->parentWidget(), form.component("Group")->childContainer());
  EXPECT_EQ(edit->geometry(), QRect(88, 40, 301, 21));
  EXPECT_EQ(form.component("nothing"), nullptr);
  // Shown first because a hidden widget does not lay out its children on resize.
  form.show();  // a hidden widget takes its resize when shown
  // 100 px wider: right-anchored components move by 100, left-and-right ones grow by 100, and the
  // rest stay.
  form.resize(600, 243);
  EXPECT_EQ(form.component("btnOK")->geometry(), QRect(514, 8, 70, 22)) << "right anchor moves";
  EXPECT_EQ(form.component("Group")->width(), 497) << "left and right stretch";
  EXPECT_EQ(edit->width(), 401) << "inside the stretched group";
  EXPECT_EQ(form.component("Events")->geometry(), QRect(8, 112, 397, 120)) << "left and top stay";
}

TEST_F(FormTest, HandlersRunByNameForTheUsersChangesAndEnterPressesOnlyAnEnabledDefault) {
  whenCalled = [&](const char* name, const ui::FormEvent&) {
    if (std::string(name) == "NameEditChange") form.component("btnOK")->setEnabled(true);
    if (std::string(name) == "btnOKClick") form.setModalResult(ui::mrOk);
  };
  const int result = runModal([&] {
    // btnCancel has tab order 0 among the top-level components.
    EXPECT_EQ(QApplication::focusWidget(), form.componentAs<ui::PushButton>("btnCancel")->button())
        << "the first in the Tab order";
    form.setActiveControl(form.component("NameEdit"));
    QTest::keyClick(nameEdit(), Qt::Key_Return);
    // Return from the edit reached the form, but the default button is disabled.
    EXPECT_TRUE(form.isModalRunning()) << "OK is disabled";
    // The typed x fires NameEditChange, and its handler enables OK.
    QTest::keyClicks(nameEdit(), "x");
    // Enter from an editable combo box reaches the form too.
    form.setActiveControl(form.component("CommandBox"));
    // This Return presses the enabled OK, whose handler sets mrOk.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  EXPECT_EQ(result, ui::mrOk);
  EXPECT_EQ(calls, (std::vector<std::string>{"FormCreate(frmEditor)", "NameEditChange(NameEdit)",
                                             "btnOKClick(btnOK)"}));
}

TEST_F(FormTest, EscapePressesTheCancelButtonAndTheCloseBoxEndsWithoutAHandler) {
  // The Cancel handler sets no result, so runModal's 99 is what ends the form.
  EXPECT_EQ(runModal([&] { QTest::keyClick(nameEdit(), Qt::Key_Escape); }), 99)
      << "the Cancel button's handler ran; it sets no result";
  EXPECT_EQ(calls.back(), "btnCancelClick(btnCancel)");
  calls.clear();
  // The close box ends with mrCancel and runs no handler.
  EXPECT_EQ(runModal([&] { form.close(); }), ui::mrCancel);
  EXPECT_TRUE(calls.empty());
}

TEST_F(FormTest, TheTabOrderFollowsEachParentsOrder) {
  runModal([&] {
    std::vector<std::string> visited;
    for (int i = 0; i < 5; ++i) {
      // Only controls that are their own child container count, which leaves out the group box
      // around the focused edit.
      for (ui::Control* control : form.controls())
        if (control->childContainer() == control &&
            (control->widget()->hasFocus() || control->widget()->isAncestorOf(QApplication::focusWidget())))
          visited.push_back(control->name());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Top level: btnCancel (0), then the group (1), inside which CommandBox (0) and NameEdit (1)
    // come in their own order, then Events (2). Tab then skips the disabled btnOK (3) and wraps to
    // the start.
    EXPECT_EQ(visited, (std::vector<std::string>{"btnCancel", "CommandBox", "NameEdit", "Events", "btnCancel"}))
        << "btnOK is disabled, so Tab skips it";
  });
}

TEST_F(FormTest, ARightClickOpensThePopupMenuAndTheChosenItemsHandlerRunsFromTheLoop) {
  ui::TestDesktop desktop;
  ui::DesktopOverride use(desktop);
  desktop.menuAnswers = {form.menuItemId("PopUpAdd"), form.menuItemId("PopUpEdit")};
  QWidget* viewport = form.componentAs<ui::ListView>("Events")->treeWidget()->viewport();
  for (int i = 0; i < 2; ++i) {
    // The menu opens at the global position, 150,200, not at the point inside the viewport.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(150, 200));
    QApplication::sendEvent(viewport, &request);
  }
  ASSERT_EQ(desktop.popupMenus.size(), 2u);
  EXPECT_EQ(desktop.popupMenus[0].x, 150);
  EXPECT_EQ(desktop.popupMenus[0].y, 200);
  // Only FormCreate so far: the choice is posted, and its handler runs when the queue is
  // processed.
  EXPECT_EQ(calls.size(), 1u) << "not yet";
  ui::Application::processPending();
  // The second answer names the disabled PopUpEdit, so only one handler ran, with the menu item as
  // sender.
  EXPECT_EQ(calls.back(), "btnAddClick(PopUpAdd)") << "PopUpEdit is disabled";
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_TRUE(form.setMenuItemEnabled("PopUpEdit", true));
  EXPECT_TRUE(form.isMenuItemEnabled("PopUpEdit"));
  // An unknown item name is refused.
  EXPECT_FALSE(form.setMenuItemEnabled("nothing", true));
}

TEST_F(FormTest, ListEventsCarryTheirNotification) {
  auto* list = form.componentAs<ui::ListView>("Events");
  list->appendRow("first");
  list->appendRow("second");
  std::vector<std::pair<int, bool>> selections;
  whenCalled = [&](const char* name, const ui::FormEvent& e) {
    if (std::string(name) != "EventsSelectItem") return;
    // ASSERT_NE ends this handler if the notification is not a list view notification.
    const auto* change = ui::notifyAs<ui::ListViewNotify>(*e.notify);
    ASSERT_NE(change, nullptr);
    selections.emplace_back(change->iItem, (change->uNewState & LVIS_SELECTED) != 0);
  };
  list->selectRow(0);
  list->setChecked(1, true);  // a check alone is no selection event
  list->selectRow(1);
  // Selecting row 1 first deselects row 0, so there are three events.
  EXPECT_EQ(selections, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}, {1, true}}));
}

// A handler name that nothing bound runs nothing when its event comes; the
// check lists every such name with who names it, and forgets it once bound.
TEST(FormDescription, HandlersNamedButNotBoundAreListed) {
  ui::FormDescription description;
  description.name = "frmCheck";
  description.onCreate = "FormCreate";
  description.components = {
      {.name = "btnSave", .kind = ComponentKind::Button, .events = {{"OnClick", "btnSaveClic"}}},
      {.name = "Names", .kind = ComponentKind::ListView,
       .events = {{"OnClick", "NamesClick"}, {"OnDblClick", "NamesClick"}, {"OnEnter", ""}}},
  };
  // Items or events whose handler name is empty are not listed as unbound.
  description.popupMenu = {{"PopUpSave", "Save", true, "btnSaveClick"}, {"PopUpNone", "None", true, ""}};
  ui::Form form;
  int saves = 0;
  form.setHandler("btnSaveClick", [&](const ui::FormEvent&) { ++saves; });
  form.setHandler("FormCreate", [](const ui::FormEvent&) {});
  EXPECT_EQ(form.unboundHandlers(), std::vector<std::string>{}) << "nothing named before the build";
  ASSERT_TRUE(form.create(description));
  // Each entry reads "handler (component event)". NamesClick is listed once for each event that
  // names it, and the bound btnSaveClick is not listed.
  EXPECT_EQ(form.unboundHandlers(), (std::vector<std::string>{"btnSaveClic (btnSave OnClick)", "NamesClick (Names OnClick)",
                                                              "NamesClick (Names OnDblClick)"}));
  form.componentAs<ui::PushButton>("btnSave")->click();
  EXPECT_EQ(saves, 0) << "the misspelt name runs nothing";

  form.setHandler("NamesClick", [](const ui::FormEvent&) {});
  // Binding a name removes every entry that names it.
  EXPECT_EQ(form.unboundHandlers(), std::vector<std::string>{"btnSaveClic (btnSave OnClick)"});
}

TEST(FormDescription, AParentThatIsNoGroupBoxDescribedBeforeBuildsNothing) {
  ui::FormDescription description;
  description.components = {{.name = "Edit", .kind = ComponentKind::Edit, .parent = "Later"},
                            {.name = "Later", .kind = ComponentKind::GroupBox}};
  ui::Form form;
  // "Later" is not described before the component that names it as parent, so create fails and
  // leaves no controls.
  EXPECT_FALSE(form.create(description));
  EXPECT_TRUE(form.controls().empty());
  description.components = {};
  EXPECT_TRUE(form.create(description));
  // A form can be built only once, even from a valid description.
  EXPECT_FALSE(form.create(description)) << "built once";
}
