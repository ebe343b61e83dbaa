// The browser inside an activated Keyhive control: the tree of the file,
// selection and its events, the buttons and what they write.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "interfaces/keyhive/keyhive_dispids.h"
#include "platform/com/object.h"
#include "platform/profile/faulty_file_system.h"
#include "platform/profile/profile.h"
#include "platform/testing/test_support.h"
#include "platform/ui/edit.h"
#include "platform/ui/image_list.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/push_button.h"
#include "platform/ui/static_text.h"
#include "platform/ui/test_desktop.h"
#include "tagstore/browser_resources.h"
#include "tagstore/edit_value_dlg.h"
#include "tagstore/new_node_dlg.h"
#include "tagstore/new_tag_dlg.h"
#include "tagstore/tests/browser_test_support.h"
#include "tagstore/tree_images.h"

namespace res = browser_resources;
using browser_test::HostedControl;
using browser_test::OnNextModal;
using Lines = std::vector<std::string>;

namespace {

// Runs a function for each event it hears.
class CallbackSink final : public com::ComObject<CallbackSink, IDispatch> {
 public:
  // Set by a test to react to a given DISPID; while empty, events are only acknowledged.
  std::function<void(DISPID)> onEvent;

  // Reports no type information, so only the DISPID of each event reaches onEvent.
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(const IID&, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Argument values are ignored; the member id is all the callback receives.
  HRESULT Invoke(DISPID member, const IID&, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    if (onEvent) onEvent(member);
    return S_OK;
  }
};

// A holds no tags of its own, only the nested A.B with t; C holds u=2 and w=3, which tests below
// expect as its rows.
constexpr const char* kFixture = "[A.B]\nt=1\n[C]\nu=2\nw=3\n";

class TagBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh folder named after it, so files written by one test never reach
    // another.
    folder_ = testing_support::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  [[nodiscard]] std::string file(const std::string& name) const { return folder_ + "/" + name; }

  // An active control showing `ini` below `root`, assigned as a container
  // does after activation.
  std::unique_ptr<HostedControl> open(const std::string& ini, const std::string& root = "", LONG rootImage = 0) {
    // The file is written before the control exists, so the SetIniFile below loads it at once.
    browser_test::writeFile(file("tags.ini"), ini);
    auto c = std::make_unique<HostedControl>();
    // Activation comes before SetIniFile, as when a container sets properties after the window
    // exists; the other order is tested separately.
    c->activate();
    c->wrapper().SetIniFile(file("tags.ini"));
    // A zero rootImage and an empty root are left at the control's defaults rather than assigned.
    if (rootImage != 0) c->wrapper().SetRootImage(rootImage);
    if (!root.empty()) c->wrapper().SetRoot(root);
    // Events raised while loading are dropped, so each test starts from an empty log.
    c->events().clear();
    return c;
  }

  std::string folder_;
};

}  // namespace

TEST_F(TagBrowser, TreeOfTheFile) {
  // lines is the expected tree, two spaces of indent per level, each item followed by its image
  // pair; buttons gives the four button states as + or -.
  struct Row {
    const char* what;
    const char* ini;
    const char* root;
    LONG rootImage;
    Lines lines;
    const char* rootLabel;  // also what Root reads afterwards
    const char* buttons;
  };
  // Unlike kFixture, C has a single tag; these rows look only at the tree.
  const char* const twoNodes = "[A.B]\nt=1\n[C]\nu=2\n";
  const Row rows[] = {
      {"top-level items for an empty Root, A although it has a child", twoNodes, "", 0,
       {"A 0/1", "  B 16/17", "C 0/1"}, "", "+---"},
      {"one root item for a Root that names a node", twoNodes, "A", 0, {"A 0/1", "  B 16/17"}, "A", "+---"},
      {"Root rewritten to the file's letter case", twoNodes, "a", 0, {"A 0/1", "  B 16/17"}, "A", "+---"},
      {"a dotted Root is one item", "[P.Q.R]\n", "p.q", 0, {"P.Q 0/1", "  R 16/17"}, "P.Q", "+---"},
      {"inner items take the arrow, leaves the digits", "[A.B.C]\n[A.D]\n", "", 0,
       {"A 0/1", "  B 14/15", "    C 16/17", "  D 16/17"}, "", "+---"},
      {"RootImage names the pair of root and top-level items only", twoNodes, "", 2,
       {"A 4/5", "  B 16/17", "C 4/5"}, "", "+---"},
      {"RootImage 7 gives the arrow", twoNodes, "A", 7, {"A 14/15", "  B 16/17"}, "A", "+---"},
      {"RootImage 8 gives the digits", twoNodes, "A", 8, {"A 16/17", "  B 16/17"}, "A", "+---"},
      {"a RootImage beyond the pairs shows pair 0", twoNodes, "A", 9, {"A 0/1", "  B 16/17"}, "A", "+---"},
      {"a negative RootImage shows pair 0", twoNodes, "", -1, {"A 0/1", "  B 16/17", "C 0/1"}, "", "+---"},
      {"a Root that names no node: empty, and a node can be added", twoNodes, "x", 0, {}, "x", "+---"},
      {"a Root ending with two dots cannot take a node", twoNodes, "x..", 0, {}, "x..", "----"},
      {"a Root ending with a dot cannot take a node", twoNodes, "x.", 0, {}, "x.", "----"},
      {"a ':' in a child's name hides the names before it", "[N.X]\n[N.a:b]\n[N.Y]\n", "N", 0,
       {"N 0/1", "  b 16/17", "  Y 16/17"}, "N", "+---"},
  };
  // Each row opens its own control over the same file name, so rows share no selection or events.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto c = open(row.ini, row.root, row.rootImage);
    EXPECT_EQ(c->treeLines(), row.lines);
    EXPECT_EQ(c->label(res::IDC_ROOTLABEL).windowText(), row.rootLabel);
    EXPECT_EQ(c->wrapper().Root(), row.rootLabel);
    EXPECT_EQ(c->buttonStates(), row.buttons);
    // After a load no node is selected: the node label is empty, the list has no rows and no event
    // has been raised.
    EXPECT_EQ(c->label(res::IDC_NODELABEL).windowText(), "");
    EXPECT_TRUE(c->rows().empty());
    EXPECT_TRUE(c->events().empty());
  }
}

TEST_F(TagBrowser, ShowsNothingUntilAUsableIniFileIsAssignedAtRunTime) {
  browser_test::writeFile(file("tags.ini"), kFixture);
  HostedControl c;
  c.activate();
  // With no INI file assigned nothing loads and every button is off.
  EXPECT_TRUE(c.treeLines().empty());
  EXPECT_EQ(c.buttonStates(), "----");

  // A file in a folder that does not exist behaves like no file: empty tree, empty root label, all
  // buttons off.
  c.wrapper().SetIniFile(file("missing/tags.ini"));
  EXPECT_TRUE(c.treeLines().empty());
  EXPECT_EQ(c.label(res::IDC_ROOTLABEL).windowText(), "");
  EXPECT_EQ(c.buttonStates(), "----");

  c.wrapper().SetIniFile(file("tags.ini"));
  EXPECT_EQ(c.treeLines(), (Lines{"A 0/1", "  B 16/17", "C 0/1"}));
  EXPECT_EQ(c.buttonStates(), "+---");

  // Assigned before the window exists: the tree is there at once.
  HostedControl early;
  early.wrapper().SetIniFile(file("tags.ini"));
  early.wrapper().SetRoot("c");
  // Activation after the properties were set builds the tree from them, with Root already
  // rewritten to the file's letter case.
  early.activate();
  EXPECT_EQ(early.treeLines(), (Lines{"C 0/1"}));
  EXPECT_EQ(early.wrapper().Root(), "C");
}

TEST_F(TagBrowser, ThousandsOfNestedLevelsLoadWithoutRecursion) {
  // With kDepth 3000 the section is n followed by 2999 copies of .n, giving 3000 tree items in one
  // chain.
  constexpr int kDepth = 3000;
  std::string section = "n";
  for (int i = 1; i < kDepth; ++i) section += ".n";
  auto c = open("[" + section + "]\nleaf=1\n");
  ui::TreeView& tree = c->tree();
  EXPECT_EQ(tree.count(), kDepth);
  ui::TreeItemId item = tree.children(ui::TreeView::kRoot).at(0);
  // Walks down the single chain; the deepest item has no children and carries the leaf pair 16/17.
  for (int depth = 1; depth < kDepth; ++depth) item = tree.children(item).at(0);
  EXPECT_TRUE(tree.children(item).empty());
  EXPECT_EQ(tree.itemImages(item), (ui::TreeView::Images{16, 17}));
}

TEST_F(TagBrowser, ATreeLoadLooksAtTheFileOnceWhateverItsSize) {
  std::string ini;
  // Each pass adds sections Ni.a and Ni.b.c, so each top-level node yields four items: Ni, a, b
  // and c; 40 nodes give 160 items, or 4 when Root names N7.
  for (int i = 0; i < 40; ++i) ini += "[N" + std::to_string(i) + ".a]\n[N" + std::to_string(i) + ".b.c]\nt=1\n";
  for (const char* root : {"", "N7"}) {
    SCOPED_TRACE(root);
    auto c = open(ini, root);
    // Installed after open, so the counts cover only the reload below.
    profile::FaultyFileSystem counting;
    profile::ScopedFileSystem seam(counting);  // drops the parsed copy: the load parses once
    c->browser()->ReloadTree();
    // One stat and one open per load, however many sections the file has.
    EXPECT_EQ(counting.calls(profile::FileOperation::Stat), 1);
    EXPECT_EQ(counting.calls(profile::FileOperation::Open), 1);
    EXPECT_EQ(c->tree().count(), *root ? 4 : 40 * 4);
    const Lines firstLines = {"N0 0/1", "  a 16/17", "  b 14/15", "    c 16/17"};
    const Lines lines = c->treeLines();
    // Only the first four lines are compared: for the empty Root they are N0's subtree, for N7 its
    // whole tree.
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4), *root ? Lines({"N7 0/1", "  a 16/17", "  b 14/15", "    c 16/17"}) : firstLines);
  }
}

TEST_F(TagBrowser, AMouseSelectionRaisesNodeSelectedOnceAndKeysRaiseNothing) {
  auto c = open(kFixture, "", 0);
  c->clickItem("C");
  EXPECT_EQ(c->events(), (Lines{"NodeSelected(C)"}));
  EXPECT_EQ(c->label(res::IDC_NODELABEL).windowText(), "C");
  EXPECT_EQ(c->rows(), (Lines{"u=2", "w=3"}));
  // A click that changes the selection raises the event and leaves the mark cleared; only a click
  // on the already selected item keeps it.
  EXPECT_FALSE(c->browser()->treeClicked());

  // Keys alone change the label and the list, and raise nothing.
  c->events().clear();
  c->treeKey(Qt::Key_Up);
  EXPECT_EQ(c->label(res::IDC_NODELABEL).windowText(), "A");
  // The key moves to A, which holds no tags, so the list empties.
  EXPECT_TRUE(c->rows().empty());
  EXPECT_TRUE(c->events().empty());

  // A click on the selected item keeps the mark: the next change, even by
  // keyboard, raises the event.
  c->clickItem("A");
  EXPECT_TRUE(c->events().empty());
  EXPECT_TRUE(c->browser()->treeClicked());
  c->treeKey(Qt::Key_Down);
  EXPECT_EQ(c->events(), (Lines{"NodeSelected(C)"}));

  // Focus loss clears the mark.
  c->clickItem("C");
  EXPECT_TRUE(c->browser()->treeClicked());
  // Focus moving to the list clears the mark.
  c->list().widget()->setFocus();
  EXPECT_FALSE(c->browser()->treeClicked());
  c->tree().treeWidget()->setFocus();
  c->treeKey(Qt::Key_Up);
  // Still only the earlier event: the key move to A raised nothing because focus loss had cleared
  // the mark.
  EXPECT_EQ(c->events(), (Lines{"NodeSelected(C)"}));

  // A reload is no user's selection: with the mark set it raises nothing.
  c->clickItem("A");
  // SetRootImage reloads the tree; although the click on A set the mark, the reload adds no event.
  c->wrapper().SetRootImage(0);
  EXPECT_EQ(c->events(), (Lines{"NodeSelected(C)"}));
}

TEST_F(TagBrowser, NodeSelectedCarriesTheFullPathBelowARootItem) {
  auto c = open("[Plant.Line1.Motor]\nrpm=1500\n", "plant");
  // Root plant matched section Plant, so the root item is Plant and events give the full dotted
  // path below it.
  c->clickItem("Plant.Line1.Motor");
  EXPECT_EQ(c->events(), (Lines{"NodeSelected(Plant.Line1.Motor)"}));
  EXPECT_EQ(c->rows(), (Lines{"rpm=1500"}));
  c->events().clear();
  c->clickItem("Plant");
  EXPECT_EQ(c->events(), (Lines{"NodeSelected(Plant)"}));
}

// A container's handler may call back into the control while the browser
// raises NodeSelected: reload the tree (the list is then filled for no node)
// or take the control's window away.
TEST_F(TagBrowser, NodeSelectedHandlersMayReloadOrDeactivate) {
  auto c = open(kFixture);
  auto sink = CallbackSink::create();
  // The sink's handler runs while the browser is raising the event, which is what lets it call
  // back into the control.
  ASSERT_NE(keyhive_test::connect(c->wrapper().control(), sink.get()), 0u);

  sink->onEvent = [&](DISPID id) {
    // Changing Root inside the handler reloads the tree, so after the click nothing is selected
    // and the list is empty.
    if (id == keyhive::DISPID_NodeSelected) c->wrapper().SetRoot("C");
  };
  c->clickItem("A.B");
  EXPECT_EQ(c->treeLines(), (Lines{"C 0/1"}));
  EXPECT_EQ(c->browser()->nodePath(), "");
  EXPECT_TRUE(c->rows().empty());
  // The reload leaves only Add node on, as after any load.
  EXPECT_EQ(c->buttonStates(), "+---");

  sink->onEvent = [&](DISPID id) {
    // Deactivating inside the handler removes the browser; pump runs posted messages before the
    // check that it is gone.
    if (id == keyhive::DISPID_NodeSelected) c->deactivate();
  };
  c->clickItem("C");
  HostedControl::pump();
  EXPECT_EQ(c->browser(), nullptr);
  // Both clicks logged their event, including the one whose handler took the window away.
  EXPECT_EQ(c->events(), (Lines{"NodeSelected(A.B)", "NodeSelected(C)"}));
}

TEST_F(TagBrowser, TagSelectedOncePerNewRow) {
  auto c = open("[N]\na=1\nb=2\n[M]\nc=3\nd=4\n");
  c->clickItem("N");
  c->events().clear();
  c->clickRow(0);
  // A second click on the same row raises nothing; only a row different from the remembered one
  // raises TagSelected.
  c->clickRow(0);
  c->clickRow(1);
  EXPECT_EQ(c->events(), (Lines{"TagSelected(N.a)", "TagSelected(N.b)"}));

  // A keyboard change of node keeps the last row: the same index raises
  // nothing until a mouse selection of a node.
  c->events().clear();
  c->tree().treeWidget()->setFocus();
  // Key down moves from N to M; the list shows M's tags, but the remembered row index stays 1 from
  // N.
  c->treeKey(Qt::Key_Down);
  EXPECT_EQ(c->rows(), (Lines{"c=3", "d=4"}));
  c->clickRow(1);
  // Row 1 matches the index kept from N, so clicking it raises nothing.
  EXPECT_TRUE(c->events().empty());
  c->clickRow(0);
  EXPECT_EQ(c->events(), (Lines{"TagSelected(M.c)"}));
  c->clickItem("N");
  c->clickRow(0);
  // Clicking N by mouse resets the remembered row, so row 0 raises again.
  EXPECT_EQ(c->events(), (Lines{"TagSelected(M.c)", "NodeSelected(N)", "TagSelected(N.a)"}));
}

TEST_F(TagBrowser, ClickAndRClickOfTheBrowser) {
  auto c = open(kFixture);
  CTagBrowserDlg& browser = *c->browser();
  // The surface below the tree, left of the buttons, and a label, which lets clicks through.
  QTest::mouseClick(&browser, Qt::LeftButton, {}, QPoint(5, 295));
  QLabel* label = c->label(res::IDC_ROOTLABEL).label();
  QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
  // Both the bare surface and the label raise Click.
  EXPECT_EQ(c->events(), (Lines{"Click()", "Click()"}));

  c->events().clear();
  QWidget* viewport = c->tree().treeWidget()->viewport();
  // Mouse context menus report their global position; the keyboard one, sent to the list, reports
  // -1, -1.
  QContextMenuEvent onTree(QContextMenuEvent::Mouse, QPoint(10, 12), QPoint(310, 412));
  QApplication::sendEvent(viewport, &onTree);
  QContextMenuEvent onSurface(QContextMenuEvent::Mouse, QPoint(5, 295), QPoint(105, 395));
  QApplication::sendEvent(&browser, &onSurface);
  QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(300, 400));
  QApplication::sendEvent(c->list().treeWidget()->viewport(), &key);
  const std::string tree = std::to_string(c->tree().hwnd());
  const std::string list = std::to_string(c->list().hwnd());
  const std::string surface = std::to_string(browser.hwnd());
  // Each RClick carries the handle of the widget it came from: tree, browser surface, list.
  EXPECT_EQ(c->events(), (Lines{"RClick(" + tree + ", 310, 412)", "RClick(" + surface + ", 105, 395)",
                                "RClick(" + list + ", -1, -1)"}));
}

TEST_F(TagBrowser, ButtonStatesFollowEachEvent) {
  auto c = open(kFixture);
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* buttons;  // Add node, Delete node, Add tag, Delete tag
  };
  // Steps run in order on one control, so each expected state depends on the steps before it.
  const Step steps[] = {
      {"after the load", [] {}, "+---"},
      {"a click that selects a node", [&] { c->clickItem("C"); }, "+++-"},
      {"a click on a tag", [&] { c->clickRow(0); }, "++++"},
      {"a click on the selected node", [&] { c->clickItem("C"); }, "+++-"},
      {"a tag again", [&] { c->clickRow(1); }, "++++"},
      {"a key that selects another node", [&] { c->treeKey(Qt::Key_Up); }, "+++-"},
      {"a click below the rows after a new selection", [&] {
         c->clickItem("C");
         // After selecting C again, a click below the last row selects no tag, so Delete tag stays
         // off.
         QTest::mouseClick(c->list().treeWidget()->viewport(), Qt::LeftButton, {}, QPoint(5, 200));
       }, "+++-"},
      {"a reload", [&] { c->wrapper().SetRootImage(1); }, "+---"},
      {"a file that cannot be used", [&] { c->wrapper().SetIniFile(file("missing/x.ini")); }, "----"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(c->buttonStates(), step.buttons);
  }
}

TEST_F(TagBrowser, DeleteNodeAsksFirst) {
  auto c = open(kFixture);
  ui::TestDesktop desktop;
  ui::DesktopOverride use(desktop);
  // The test desktop answers message boxes in order from messageBoxAnswers: No for the first
  // delete, Yes for the second.
  desktop.messageBoxAnswers = {IDNO, IDYES};
  c->clickItem("A.B");
  c->events().clear();

  c->clickButton(res::IDC_DELETENODE);
  ASSERT_EQ(desktop.messageBoxes.size(), 1u);
  EXPECT_EQ(desktop.messageBoxes[0].text, "Delete node\n\"A.B\"?");
  EXPECT_EQ(desktop.messageBoxes[0].caption, "Keyhive");
  EXPECT_EQ(desktop.messageBoxes[0].flags, MB_YESNO | MB_ICONQUESTION);
  // The question is owned by the browser window.
  EXPECT_EQ(desktop.messageBoxes[0].owner, c->browser()->hwnd());
  HostedControl::pump();
  // After No, nothing is raised and the file is unchanged.
  EXPECT_TRUE(c->events().empty());
  EXPECT_EQ(browser_test::readFile(file("tags.ini")), kFixture) << "No deletes nothing";

  c->clickButton(res::IDC_DELETENODE);
  HostedControl::pump();
  // After Yes the node is gone; A goes as well, since its only section was A.B.
  EXPECT_EQ(c->events(), (Lines{"NodeDeleted(A.B)"}));
  EXPECT_EQ(c->treeLines(), (Lines{"C 0/1"}));
  // GetString falls back to its default, so A.B.t is no longer in the file.
  EXPECT_EQ(c->wrapper().GetString("A.B.t", "gone"), "gone");
}

TEST_F(TagBrowser, DeleteTagAtOnce) {
  auto c = open(kFixture);
  ui::TestDesktop desktop;
  ui::DesktopOverride use(desktop);
  c->clickItem("C");
  c->clickRow(1);
  c->events().clear();
  c->clickButton(res::IDC_DELETETAG);
  // Deleting a tag asks no question.
  EXPECT_TRUE(desktop.messageBoxes.empty());
  HostedControl::pump();
  // The event carries the tag's path and the value it had: C.w and 3.
  EXPECT_EQ(c->events(), (Lines{"TagDeleted(C.w, 3)"}));
  EXPECT_EQ(c->rows(), (Lines{"u=2"}));
  // With the tag gone no row is selected, so Delete tag turns off.
  EXPECT_EQ(c->buttonStates(), "+++-");
}

TEST_F(TagBrowser, AddNodeBelowTheSelectedNode) {
  auto c = open(kFixture);
  c->clickItem("C");
  c->events().clear();
  OnNextModal typeName([](QWidget* window) {
    auto* dialog = dynamic_cast<CNewNodeDlg*>(window);
    ASSERT_NE(dialog, nullptr);
    QLineEdit* name = dialog->itemAs<ui::Edit>(res::IDC_NODENAME)->lineEdit();
    // End puts the cursor after any text already in the field, so Motor is appended to it.
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, "Motor");
    dialog->itemAs<ui::PushButton>(IDOK)->click();
  });
  c->clickButton(res::IDC_ADDNODE);
  ASSERT_TRUE(typeName.ran());
  HostedControl::pump();
  EXPECT_EQ(c->events(), (Lines{"NodeAdded(C.Motor)"}));
  // The new node appears as a leaf below C.
  EXPECT_EQ(c->treeLines(), (Lines{"A 0/1", "  B 16/17", "C 0/1", "  Motor 16/17"}));
}

// The tag goes into the node the dialog was opened for, although a reload
// while it was open cleared the selection.
TEST_F(TagBrowser, AddTagWhileTheTreeReloads) {
  auto c = open(kFixture);
  c->clickItem("A.B");
  c->events().clear();
  OnNextModal fill([&](QWidget* window) {
    auto* dialog = dynamic_cast<CNewTagDlg*>(window);
    ASSERT_NE(dialog, nullptr);
    // The title names the node the dialog was opened for.
    EXPECT_EQ(window->windowTitle().toStdString(), "New tag : A.B");
    QTest::keyClicks(dialog->itemAs<ui::Edit>(res::IDC_TAGNAME)->lineEdit(), "speed");
    QTest::keyClicks(dialog->itemAs<ui::Edit>(res::IDC_TAGVALUE)->lineEdit(), "9");
    // Writing D.x while the dialog is open posts a change; pumping it reloads the tree and clears
    // the selection.
    EXPECT_TRUE(c->wrapper().SetString("D.x", "1"));
    HostedControl::pump();
    EXPECT_EQ(c->browser()->nodePath(), "") << "the posted change reloaded the tree";
    dialog->itemAs<ui::PushButton>(IDOK)->click();
  });
  c->clickButton(res::IDC_ADDTAG);
  ASSERT_TRUE(fill.ran());
  HostedControl::pump();
  // TagAdded for D.x comes first, from the pumped change; the dialog's tag still went into A.B.
  EXPECT_EQ(c->events(), (Lines{"TagAdded(D.x, 1)", "TagAdded(A.B.speed, 9)"}));
  EXPECT_EQ(c->wrapper().GetString("A.B.speed", ""), "9");
  // D is a new top-level node from SetString; speed is a tag, so the tree otherwise keeps its
  // shape.
  EXPECT_EQ(c->treeLines(), (Lines{"A 0/1", "  B 16/17", "C 0/1", "D 0/1"}));
}

TEST_F(TagBrowser, DoubleClickEditsTheStoredValue) {
  auto c = open(kFixture);
  c->clickItem("C");

  c->wrapper().SetAllowEditTag(false);
  {
    // Cancels any dialog that might appear, so the test cannot hang waiting in it.
    OnNextModal none([](QWidget* window) { static_cast<ui::Dialog*>(window)->endDialog(IDCANCEL); });
    c->doubleClickRow(0);
    EXPECT_FALSE(none.ran()) << "no editing while AllowEditTag is false";
  }

  // Also in the one-column form, which shows no values, the editor starts
  // from the stored one; confirming unchanged still writes.
  for (LONG mode : {0, 2}) {
    SCOPED_TRACE(mode);
    // The loop runs twice on one control; the end of each pass resets the selection so the next
    // pass raises TagSelected again.
    c->wrapper().SetShowMode(mode);
    c->wrapper().SetAllowEditTag(true);
    c->events().clear();
    OnNextModal confirm([](QWidget* window) {
      auto* dialog = dynamic_cast<CEditValueDlg*>(window);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(window->windowTitle().toStdString(), "Edit tag : C.w = 3");
      ui::Edit* value = dialog->itemAs<ui::Edit>(res::IDC_VALUE);
      EXPECT_EQ(value->windowText(), "3");
      // The whole value is selected: from 0 to 1 for the one-character 3.
      EXPECT_EQ(value->selection(), (ui::Edit::Selection{0, 1}));
      dialog->itemAs<ui::PushButton>(IDOK)->click();
    });
    c->doubleClickRow(1);
    ASSERT_TRUE(confirm.ran());
    HostedControl::pump();
    // The double click first selects the row, then the confirmed edit reports tag, old value and
    // new value, equal here.
    EXPECT_EQ(c->events(), (Lines{"TagSelected(C.w)", "TagChanged(C.w, 3, 3)"}));
    c->browser()->ClearSelection();
    c->clickItem("C");
  }

  // Cancel writes nothing; the row is selected again and the list has the focus.
  c->events().clear();
  OnNextModal cancel([](QWidget* window) {
    static_cast<ui::Dialog*>(window)->itemAs<ui::PushButton>(IDCANCEL)->click();
  });
  c->doubleClickRow(0);
  ASSERT_TRUE(cancel.ran());
  HostedControl::pump();
  EXPECT_EQ(c->events(), (Lines{"TagSelected(C.u)"}));
  // After Cancel, row 0 stays selected and the focus is back in the list.
  EXPECT_EQ(c->list().selectedRow(), 0);
  EXPECT_EQ(c->host().focusWidget(), c->list().treeWidget());
}

// Values that the file holds in quotes (blanks at the ends, quotes of their
// own) show as they were written, and an unchanged edit keeps them so.
TEST_F(TagBrowser, QuotedValuesShowAndEditAsWritten) {
  // u is quoted to keep blanks at both ends; w's value starts and ends with quotes of its own
  // inside the outer pair.
  const std::string ini = "[C]\nu=\"  sp  \"\nw=\"\"a\" b \"c\"\"\n";
  auto c = open(ini);
  c->clickItem("C");
  c->events().clear();
  // Rows show the values without the outer quotes, inner quotes kept.
  EXPECT_EQ(c->rows(), (std::vector<std::string>{"u=  sp  ", "w=\"a\" b \"c\""}));
  for (const int row : {0, 1}) {
    OnNextModal confirm(
        [](QWidget* window) { static_cast<ui::Dialog*>(window)->itemAs<ui::PushButton>(IDOK)->click(); });
    c->doubleClickRow(row);
    ASSERT_TRUE(confirm.ran());
    HostedControl::pump();
  }
  EXPECT_EQ(c->events(), (Lines{"TagSelected(C.u)", "TagChanged(C.u,   sp  ,   sp  )", "TagSelected(C.w)",
                                "TagChanged(C.w, \"a\" b \"c\", \"a\" b \"c\")"}));
  // Confirming both unchanged leaves the file exactly as written.
  EXPECT_EQ(browser_test::readFile(file("tags.ini")), ini);
}

TEST_F(TagBrowser, ADialogOutlivingTheControlsWindowWritesNothing) {
  auto c = open(kFixture);
  c->clickItem("C");
  OnNextModal gone([&](QWidget* window) {
    auto* dialog = dynamic_cast<CEditValueDlg*>(window);
    ASSERT_NE(dialog, nullptr);
    // The value is changed and the control deactivated before OK, so OK comes after the window is
    // gone.
    dialog->itemAs<ui::Edit>(res::IDC_VALUE)->setWindowText("99");
    c->deactivate();
    HostedControl::pump();
    dialog->itemAs<ui::PushButton>(IDOK)->click();
  });
  c->doubleClickRow(0);
  ASSERT_TRUE(gone.ran());
  EXPECT_EQ(c->browser(), nullptr);
  // C.u still reads 2: the 99 was never written.
  EXPECT_EQ(c->wrapper().GetString("C.u", ""), "2");
}

TEST_F(TagBrowser, ChangesMadeThroughTheControlReachTheBrowser) {
  auto c = open(kFixture);
  c->clickItem("C");
  // Set methods refresh the list at once; the events follow from the loop.
  EXPECT_TRUE(c->wrapper().SetString("C.u", "5"));
  EXPECT_TRUE(c->wrapper().SetString("C.v", "6"));
  EXPECT_EQ(c->rows(), (Lines{"u=5", "w=3", "v=6"}));
  EXPECT_TRUE(c->wrapper().DeleteTag("C.w"));
  // DeleteTag leaves the row in place until the posted event is handled, unlike the Set methods.
  EXPECT_EQ(c->rows().size(), 3u);
  HostedControl::pump();
  EXPECT_EQ(c->rows(), (Lines{"u=5", "v=6"}));

  // AddNode and a Set into a new section each add a top-level item once the loop runs.
  EXPECT_TRUE(c->wrapper().AddNode("E"));
  EXPECT_TRUE(c->wrapper().SetString("F.x", "1"));
  HostedControl::pump();
  EXPECT_EQ(c->treeLines(), (Lines{"A 0/1", "  B 16/17", "C 0/1", "E 0/1", "F 0/1"}));
  // Deleting A takes its child B with it.
  EXPECT_TRUE(c->wrapper().DeleteNode("A"));
  HostedControl::pump();
  EXPECT_EQ(c->treeLines(), (Lines{"C 0/1", "E 0/1", "F 0/1"}));
}

TEST_F(TagBrowser, EnterAndEscapeDoNotEndTheBrowser) {
  auto c = open(kFixture);
  c->clickItem("C");
  c->events().clear();
  // Return and Escape go both to the tree and to the browser itself; the browser stays visible and
  // raises nothing.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    QTest::keyClick(c->tree().treeWidget(), key);
    QTest::keyClick(c->browser(), key);
  }
  HostedControl::pump();
  ASSERT_NE(c->browser(), nullptr);
  EXPECT_TRUE(c->browser()->isVisible());
  EXPECT_TRUE(c->events().empty());
}

TEST(TreePictures, NinePairsOfSixteenBySixteenOnATransparentGround) {
  // The strip is cut into 16 by 16 pictures, with the transparent colour taken out.
  const ui::ImageList images =
      ui::ImageList::fromStrip(tree_images::strip(), tree_images::kPictureSize, tree_images::transparentColour());
  // 18 pictures: nine pairs, normal at 2 * pair and selected at 2 * pair + 1.
  ASSERT_EQ(images.count(), 18);
  EXPECT_EQ(images.pictureSize(), QSize(16, 16));
  for (int pair = 0; pair < 9; ++pair) {
    SCOPED_TRACE(pair);
    const QImage normal = images.picture(2 * pair).toImage();
    const QImage selected = images.picture(2 * pair + 1).toImage();
    EXPECT_NE(normal, selected) << "the selected picture is drawn in blue";
    int opaque = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) opaque += qAlpha(normal.pixel(x, y)) != 0;
    // Each normal picture needs more than 20 opaque pixels.
    EXPECT_GT(opaque, 20) << "a motif is drawn";
  }
  // The top-left pixel of picture 0 is ground, so it must be fully transparent.
  EXPECT_EQ(qAlpha(images.picture(0).toImage().pixel(0, 0)), 0) << "the green ground is transparent";
}

namespace {

// Whether the top line of a row (or of the empty view's inside) is dotted in
// the text colour: the focus rectangle.
bool dottedTop(ui::ListView& list, const QRect& span) {
  // Grabs the rendered viewport and counts pixels on the span's top row that match the palette's
  // text colour.
  const QImage image = list.treeWidget()->viewport()->grab().toImage();
  const QRgb ink = list.treeWidget()->palette().color(QPalette::Active, QPalette::Text).rgb();
  int dots = 0;
  for (int x = span.left(); x <= span.right(); ++x) dots += image.pixel(x, span.top()) == ink ? 1 : 0;
  // True when about half the top row is ink, as a dotted line gives; for a span 100 wide, 49 dots
  // are enough.
  return dots * 2 >= span.width() - 2;
}

}  // namespace

// Tab into the list pane with no current tag shows the focus on the first
// row; into the list of a node without tags, round the inside of the pane.
TEST_F(TagBrowser, TheListPaneShowsTheFocusWithoutACurrentTag) {
  auto c = open(kFixture);
  c->clickItem("C");
  ASSERT_EQ(c->rows().size(), 2u);
  // No focused row, so while the tree has the focus row 0 shows no focus rectangle.
  ASSERT_TRUE(c->list().setFocusedRow(-1));
  c->tree().treeWidget()->setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(dottedTop(c->list(), c->list().rowRect(0)));
  // Tab moves focus from the tree into the list, which then draws the focus on row 0.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_TRUE(c->list().treeWidget()->hasFocus());
  EXPECT_TRUE(dottedTop(c->list(), c->list().rowRect(0)));

  c->clickItem("A");
  ASSERT_TRUE(c->rows().empty());
  c->list().treeWidget()->setFocus(Qt::TabFocusReason);
  // A has no tags, so the rectangle runs round the whole inside of the viewport.
  EXPECT_TRUE(dottedTop(c->list(), c->list().treeWidget()->viewport()->rect()));
}
