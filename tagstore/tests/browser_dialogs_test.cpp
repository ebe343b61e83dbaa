// The New node, New tag and Edit value dialogs, run modally and driven with
// real typing and key clicks from inside their loops.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/ui/edit.h"
#include "platform/ui/push_button.h"
#include "platform/ui/static_text.h"
#include "tagstore/browser_resources.h"
#include "tagstore/edit_value_dlg.h"
#include "tagstore/new_node_dlg.h"
#include "tagstore/new_tag_dlg.h"
#include "tagstore/tests/browser_test_support.h"

namespace res = browser_resources;
using browser_test::OnNextModal;

namespace {

std::string title(const QWidget& window) { return window.windowTitle().toStdString(); }

// Replaces the whole text of an edit by typing (an empty text by Backspace).
void retype(ui::Edit& edit, const std::string& text) {
  // Selecting everything first makes the typed keys replace the old text. One Backspace then
  // clears that selection in the empty case.
  edit.selectAll();
  if (text.empty())
    QTest::keyClick(edit.lineEdit(), Qt::Key_Backspace);
  else
    QTest::keyClicks(edit.lineEdit(), QString::fromStdString(text));
}

// Clicks the real button widget with the mouse, so the dialog's own command handling runs.
void press(ui::Dialog& dialog, int id) { QTest::mouseClick(dialog.itemAs<ui::PushButton>(id)->button(), Qt::LeftButton); }

}  // namespace

TEST(NewNodeDialog, OpensWithThePartBelowRoot) {
  struct Row {
    const char* what;
    const char* root;
    const char* proposed;  // the selected node's path and ".", or ""
    const char* name;
    const char* path;
    ui::Edit::Selection selection;
  };
  // The name is the proposed path with the Root prefix and its dot removed, selected whole. For
  // example, Root Plant with Plant.Line1. gives Line1., selected over its 6 characters. A prefix
  // differing only in letter case does not match, so the name stays empty.
  const Row rows[] = {
      {"no Root, no selection", "", "", "", "", {0, 0}},
      {"no Root, A.B selected", "", "A.B.", "A.B.", "A.B.", {0, 4}},
      {"the root item selected", "Plant", "Plant.", "", "Plant.", {0, 0}},
      {"a node below Root selected", "Plant", "Plant.Line1.", "Line1.", "Plant.Line1.", {0, 6}},
      {"Root, no selection", "Plant", "", "", "Plant.", {0, 0}},
      {"the prefix compared with its letter case", "plant", "Plant.Line1.", "", "plant.", {0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CNewNodeDlg dialog;
    dialog.m_root = row.root;
    dialog.m_nodePath = row.proposed;
    // OnNextModal runs this check once the modal loop has started, because DoModal does not return
    // until the dialog closes. Pressing Cancel ends that loop.
    OnNextModal check([&](QWidget*) {
      EXPECT_EQ(title(dialog), "New node");
      auto* name = dialog.itemAs<ui::Edit>(res::IDC_NODENAME);
      EXPECT_EQ(name->windowText(), row.name);
      EXPECT_EQ(name->selection(), row.selection) << "the whole name selected";
      EXPECT_EQ(dialog.itemText(res::IDC_NODEPATH), row.path);
      EXPECT_FALSE(dialog.itemAs<ui::PushButton>(IDOK)->isEnabled())
          << "an empty name or one ending with a dot is refused from the start";
      press(dialog, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // ran() proves the check took place. A dialog that never went modal would otherwise pass
    // unnoticed.
    EXPECT_TRUE(check.ran());
  }
}

TEST(NewNodeDialog, TheRuleAppliesOnEachChange) {
  struct Row {
    const char* typed;
    const char* path;
    bool ok;
  };
  // The path label shows Root, a dot and the typed name. OK is refused for a colon, a semicolon,
  // an empty segment, a trailing dot or a blank at either end. A blank inside, as in Line1 .Motor,
  // is accepted.
  const Row rows[] = {
      {"Motor", "Plant.Motor", true},        {"Line1.Motor", "Plant.Line1.Motor", true},
      {"a:b", "Plant.a:b", false},           {"a;b", "Plant.a;b", false},
      {"a..b", "Plant.a..b", false},         {".a", "Plant..a", false},
      {"a.", "Plant.a.", false},             {"", "Plant.", false},
      {"a", "Plant.a", true},
      // A blank at either end of the name: the store could not add it.
      {" Motor", "Plant. Motor", false},     {"Motor ", "Plant.Motor ", false},
      {"Line1 .Motor", "Plant.Line1 .Motor", true},
  };
  CNewNodeDlg dialog;
  dialog.m_root = "Plant";
  OnNextModal drive([&](QWidget*) {
    auto* name = dialog.itemAs<ui::Edit>(res::IDC_NODENAME);
    for (const Row& row : rows) {
      SCOPED_TRACE(row.typed);
      retype(*name, row.typed);
      EXPECT_EQ(dialog.itemText(res::IDC_NODEPATH), row.path);
      EXPECT_EQ(dialog.itemAs<ui::PushButton>(IDOK)->isEnabled(), row.ok);
    }
    // Removing the offending character enables OK again.
    QTest::keyClick(name->lineEdit(), Qt::Key_Colon);
    // The name is still Line1 .Motor, valid from the last row, so the colon alone makes it
    // refused.
    EXPECT_FALSE(dialog.itemAs<ui::PushButton>(IDOK)->isEnabled());
    QTest::keyClick(name->lineEdit(), Qt::Key_Backspace);
    EXPECT_TRUE(dialog.itemAs<ui::PushButton>(IDOK)->isEnabled());
    press(dialog, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(drive.ran());
}

TEST(NewNodeDialog, OkGivesTheFullPath) {
  struct Row {
    const char* root;
    const char* proposed;
    const char* typedAtTheEnd;
    const char* result;
  };
  const Row rows[] = {
      {"Plant", "Plant.Line1.", "Motor", "Plant.Line1.Motor"},
      {"", "", "Top.Sub", "Top.Sub"},  // without Root the path is what is typed
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.result);
    CNewNodeDlg dialog;
    dialog.m_root = row.root;
    dialog.m_nodePath = row.proposed;
    OnNextModal type([&](QWidget*) {
      QLineEdit* name = dialog.itemAs<ui::Edit>(res::IDC_NODENAME)->lineEdit();
      // End moves the caret past the proposed name, so the typed text is appended to it.
      QTest::keyClick(name, Qt::Key_End);
      QTest::keyClicks(name, row.typedAtTheEnd);
      EXPECT_EQ(dialog.itemText(res::IDC_NODEPATH), row.result);
      press(dialog, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // m_nodePath receives the full path shown in the label, not only the typed part.
    EXPECT_EQ(dialog.m_nodePath, row.result);
  }
}

TEST(NewTagDialog, TheCaptionShowsTheTagAboutToBeWritten) {
  CNewTagDlg dialog;
  dialog.m_nodePath = "Plant.Line1";
  OnNextModal drive([&](QWidget*) {
    // With no tag name yet, the caption shows the node path alone.
    EXPECT_EQ(title(dialog), "New tag : Plant.Line1");
    EXPECT_FALSE(dialog.item(res::IDC_TAGNODEPATH)->isVisible());
    auto* tag = dialog.itemAs<ui::Edit>(res::IDC_TAGNAME);
    auto* value = dialog.itemAs<ui::Edit>(res::IDC_TAGVALUE);
    QTest::keyClicks(tag->lineEdit(), "Speed");
    // Once a name is typed, the caption adds the name and " = ", even while the value is still
    // empty.
    EXPECT_EQ(title(dialog), "New tag : Plant.Line1.Speed = ");
    QTest::keyClicks(value->lineEdit(), "1500");
    EXPECT_EQ(title(dialog), "New tag : Plant.Line1.Speed = 1500");
    retype(*tag, "");
    EXPECT_EQ(title(dialog), "New tag : Plant.Line1") << "no tag name: the node alone, even with a value";
    retype(*tag, "Speed");
    press(dialog, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_tagName, "Speed");
  EXPECT_EQ(dialog.m_value, "1500");
  // The node path given before the dialog opened comes back unchanged.
  EXPECT_EQ(dialog.m_nodePath, "Plant.Line1");
}

// OK stays disabled while the tag name has a blank at either end, which the
// store refuses; every other name, the empty one too, is left to the store.
TEST(NewTagDialog, ANameWithABlankAtEitherEndKeepsOkDisabled) {
  struct Row {
    const char* typed;
    bool ok;
  };
  const Row rows[] = {{"Speed", true}, {" Speed", false}, {"Speed ", false}, {"Top speed", true}, {"", true}};
  CNewTagDlg dialog;
  dialog.m_nodePath = "Plant.Line1";
  OnNextModal drive([&](QWidget*) {
    auto* tag = dialog.itemAs<ui::Edit>(res::IDC_TAGNAME);
    // OK starts enabled because the tag name starts empty.
    EXPECT_TRUE(dialog.itemAs<ui::PushButton>(IDOK)->isEnabled());
    for (const Row& row : rows) {
      SCOPED_TRACE(row.typed);
      retype(*tag, row.typed);
      EXPECT_EQ(dialog.itemAs<ui::PushButton>(IDOK)->isEnabled(), row.ok);
    }
    QTest::keyClicks(tag->lineEdit(), " ");
    // With a trailing blank typed, Return must not accept the dialog, so the modal loop is still
    // running afterwards.
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isModalRunning()) << "Enter does not take the name";
    press(dialog, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(drive.ran());
}

TEST(EditValueDialog, KeypadAndBackspace) {
  CEditValueDlg dialog;
  dialog.m_tagPath = "Plant.Line1.Speed";
  dialog.m_value = "1500";
  OnNextModal drive([&](QWidget*) {
    auto* value = dialog.itemAs<ui::Edit>(res::IDC_VALUE);
    EXPECT_EQ(title(dialog), "Edit tag : Plant.Line1.Speed = 1500");
    EXPECT_EQ(value->selection(), (ui::Edit::Selection{0, 4})) << "the first key replaces the old value";
    EXPECT_EQ(dialog.itemText(res::IDC_KEYPOINT), ".");

    struct Step {
      int key;
      const char* text;
    };
    // IDC_KEY0 + n types the digit n at the caret. The keys insert without checking the value, so
    // a minus after a point gives "7.-".
    const Step steps[] = {
        {res::IDC_KEY0 + 7, "7"}, {res::IDC_KEYPOINT, "7."}, {res::IDC_KEY0 + 5, "7.5"},
        {res::IDC_KEYBACKSPACE, "7."}, {res::IDC_KEYMINUS, "7.-"}, {res::IDC_KEY0, "7.-0"},
    };
    for (const Step& step : steps) {
      press(dialog, step.key);
      EXPECT_EQ(value->windowText(), step.text) << step.key;
      EXPECT_EQ(title(dialog), std::string("Edit tag : Plant.Line1.Speed = ") + step.text);
    }
    // At the start with no selection Backspace removes nothing; a selection
    // goes as a whole, and the keys' edits can be undone.
    value->setCaret(0);
    press(dialog, res::IDC_KEYBACKSPACE);
    EXPECT_EQ(value->windowText(), "7.-0");
    // Selecting characters 1 to 3 of "7.-0", that is ".-", and pressing Backspace leaves "70". The
    // next key then inserts at position 1, giving "790".
    value->setSelection(1, 3);
    press(dialog, res::IDC_KEYBACKSPACE);
    EXPECT_EQ(value->windowText(), "70");
    press(dialog, res::IDC_KEY0 + 9);
    EXPECT_EQ(value->windowText(), "790");
    EXPECT_TRUE(value->canUndo());

    // Emptied and confirmed: the empty text comes back.
    value->selectAll();
    press(dialog, res::IDC_KEYBACKSPACE);
    EXPECT_EQ(title(dialog), "Edit tag : Plant.Line1.Speed = ");
    press(dialog, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(drive.ran());
  // An emptied value is returned as the empty string, not as the earlier 1500.
  EXPECT_EQ(dialog.m_value, "");
}
