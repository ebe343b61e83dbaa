// The Keyhive property page over controls made in this process, driven as
// the property frame drives it (IPropertyPage) and as a user does (clicks,
// typing, choosing in the combo box), with every modal question answered by
// the test desktop. What reaches the control is seen through a dispatch that
// logs each put.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "interfaces/keyhive/keyhive_wrapper.h"
#include "platform/com/registry.h"
#include "platform/com/server_module.h"
#include "platform/control/check_state.h"
#include "platform/testing/test_support.h"
#include "platform/ui/check_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/message_box.h"
#include "platform/ui/push_button.h"
#include "platform/ui/test_desktop.h"
#include "tagstore/keyhive_ctrl.h"
#include "tagstore/keyhive_dialog_resources.h"
#include "tagstore/keyhive_factories.h"
#include "tagstore/keyhive_prop_page.h"
#include "tagstore/tests/keyhive_test_support.h"
#include "tagstore/tests/page_test_support.h"

namespace res = keyhive_resources;
using Puts = std::vector<std::string>;

namespace {

// kFlagBoxes and kFlagNames are parallel arrays, so the box at index i shows the property named at
// index i, and the tests index both with the same i.
const int kFlagBoxes[] = {res::IDC_ENABLE_ADDNODE, res::IDC_ENABLE_DELETENODE, res::IDC_ENABLE_ADDTAG,
                          res::IDC_ENABLE_DELETETAG, res::IDC_ALLOW_EDITTAG};
const char* const kFlagNames[] = {"EnableAddNode", "EnableDeleteNode", "EnableAddTag", "EnableDeleteTag",
                                  "AllowEditTag"};
// These are the three boxes that depend on the show mode. Only membership is used, so their order
// differs from kFlagBoxes without effect.
const int kTagBoxes[] = {res::IDC_ALLOW_EDITTAG, res::IDC_ENABLE_ADDTAG, res::IDC_ENABLE_DELETETAG};

// Each test gets a fresh control, a RecordingDispatch proxy over it and a new page. Because the
// page is given proxy_ by default, proxy_->puts lists what the page wrote, while raw_, control_,
// flag and setFlag reach the control directly and go unlogged. Members initialize in declaration
// order, so desktop_ precedes useDesktop_ and raw_ precedes control_ and proxy_, which use them.
class KeyhivePropPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the current test, so each test has its own INI file.
    folder_ = testing_support::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    control_.SetIniFile(folder_ + "/tags.ini");
  }

  // Opens the page for the given objects (the proxy of the control when none).
  void open(std::vector<IUnknown*> objects = {}) {
    if (objects.empty()) objects = {proxy_.get()};
    // SetObjects, Activate under parent_ and Show run in this order, and pageDialog is checked
    // only afterwards; the item helpers below assume open() has run and that the id exists in the
    // dialog.
    ASSERT_EQ(page_->SetObjects(static_cast<ULONG>(objects.size()), objects.data()), S_OK);
    const control::Rect rect{0, 0, 400, 200};
    ASSERT_EQ(page_->Activate(&parent_, &rect, TRUE), S_OK);
    ASSERT_EQ(page_->Show(SW_SHOW), S_OK);
    ASSERT_NE(page_->pageDialog(), nullptr);
  }
  void close() { ASSERT_EQ(page_->Deactivate(), S_OK); }

  [[nodiscard]] ui::Edit& edit(int id) const { return *page_->pageDialog()->itemAs<ui::Edit>(id); }
  [[nodiscard]] ui::CheckBox& box(int id) const { return *page_->pageDialog()->itemAs<ui::CheckBox>(id); }
  [[nodiscard]] ui::ComboBox& combo() const { return *page_->pageDialog()->itemAs<ui::ComboBox>(res::IDC_SHOWMODE); }
  // checkState yields BST_CHECKED, BST_UNCHECKED or BST_INDETERMINATE.
  [[nodiscard]] int state(int id) const { return control::checkState(box(id)); }
  // A choice in the combo box as the user makes it.
  void choose(int index) const { combo().comboBox()->setCurrentIndex(index); }
  void clickBrowse() const { page_->pageDialog()->itemAs<ui::PushButton>(res::IDC_BROWSE_INIFILE)->click(); }

  [[nodiscard]] bool flag(const char* name) {
    com::Variant v;
    EXPECT_EQ(keyhive_test::getByName(raw_.get(), name, v), S_OK);
    // Any value other than VARIANT_FALSE counts as true.
    return v.get().boolVal != VARIANT_FALSE;
  }
  void setFlag(const char* name, bool value) {
    ASSERT_EQ(keyhive_test::putByName(raw_.get(), name, com::Variant::fromBool(value)), S_OK);
  }

  ui::TestDesktop desktop_;
  ui::DesktopOverride useDesktop_{desktop_};
  QWidget parent_;
  com::ComPtr<CKeyhiveCtrl> raw_ = CKeyhiveCtrl::create();
  keyhive::KeyhiveWrapper control_{raw_.get()};
  com::ComPtr<page_test::RecordingDispatch> proxy_ = page_test::RecordingDispatch::create(raw_.get());
  com::ComPtr<CKeyhivePropPage> page_ = CKeyhivePropPage::create();
  std::string folder_;
};

}  // namespace

// Two rows are checked. Browser mode with all flags set disables the three tag boxes, and editor
// mode with mixed flags enables them. The flags are set after ShowMode because setting ShowMode
// presets all five flags on the control, which would overwrite values set earlier.
TEST_F(KeyhivePropPage, OpensWithTheControlsValuesAndTheModesEnabledState) {
  struct Row {
    const char* name;
    LONG showMode;
    bool flags[5];  // in kFlagNames order, set after ShowMode
    bool tagBoxesEnabled;
  };
  const Row rows[] = {
      {"browser with all five flags", 1, {true, true, true, true, true}, false},
      {"editor with some flags clear", 0, {false, true, false, true, false}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    control_.SetRoot("Top.Sub");
    control_.SetRootImage(4);
    control_.SetShowMode(row.showMode);
    for (int i = 0; i < 5; ++i) setFlag(kFlagNames[i], row.flags[i]);
    // The page is reopened for each row, so it reads the freshly set values; for modes 0 and 1 the
    // combo index equals ShowMode.
    open();
    EXPECT_EQ(edit(res::IDC_INIFILE).windowText(), folder_ + "/tags.ini");
    EXPECT_EQ(edit(res::IDC_ROOT).windowText(), "Top.Sub");
    EXPECT_EQ(edit(res::IDC_ROOTIMAGE).windowText(), "4");
    EXPECT_EQ(combo().currentIndex(), row.showMode);
    EXPECT_EQ(combo().itemText(0), "Editor");
    EXPECT_EQ(combo().itemText(1), "Browser");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(state(kFlagBoxes[i]), row.flags[i] ? BST_CHECKED : BST_UNCHECKED) << i;
    for (int id : kTagBoxes) EXPECT_EQ(box(id).isEnabled(), row.tagBoxesEnabled) << id;
    // The node boxes stay enabled in both modes.
    EXPECT_TRUE(box(res::IDC_ENABLE_ADDNODE).isEnabled() && box(res::IDC_ENABLE_DELETENODE).isEnabled());
    EXPECT_EQ(page_->IsPageDirty(), S_FALSE);
    close();
  }
  // puts accumulates over both rows, so this shows that neither opening wrote anything.
  EXPECT_EQ(proxy_->puts, Puts{}) << "opening writes nothing";
}

// ShowMode 2 has no combo entry, so the index is -1 and the tag boxes are enabled. Apply then
// writes only the changed Root, and the control keeps mode 2, so an untouched combo is not written
// back.
TEST_F(KeyhivePropPage, ShowModeTwoShowsNoSelectionAndAnApplyKeepsIt) {
  control_.SetShowMode(2);
  open();
  EXPECT_EQ(combo().currentIndex(), -1);
  for (int id : kTagBoxes) EXPECT_TRUE(box(id).isEnabled()) << id;
  edit(res::IDC_ROOT).setWindowText("Elsewhere");
  ASSERT_EQ(page_->Apply(), S_OK);
  EXPECT_EQ(proxy_->puts, Puts{"Root=Elsewhere"});
  EXPECT_EQ(control_.ShowMode(), 2);
}

// Choosing Browser unchecks and disables the three tag boxes in the page but leaves the node boxes
// as they were. Apply writes only ShowMode=1. The control's preset then clears all five flags,
// including EnableDeleteNode, whose box was still checked.
TEST_F(KeyhivePropPage, ChoosingAModePresetsTheTagBoxesAndAppliesOnlyShowMode) {
  setFlag("EnableAddNode", false);
  open();
  choose(1);
  for (int id : kTagBoxes) {
    EXPECT_EQ(state(id), BST_UNCHECKED) << id;
    EXPECT_FALSE(box(id).isEnabled()) << id;
  }
  EXPECT_EQ(state(res::IDC_ENABLE_ADDNODE), BST_UNCHECKED) << "Add Node and Delete Node are left alone";
  EXPECT_EQ(state(res::IDC_ENABLE_DELETENODE), BST_CHECKED);
  EXPECT_EQ(page_->IsPageDirty(), S_OK);
  ASSERT_EQ(page_->Apply(), S_OK);
  EXPECT_EQ(proxy_->puts, Puts{"ShowMode=1"});
  for (const char* name : kFlagNames) EXPECT_FALSE(flag(name)) << name << ": the control's own preset";

  proxy_->puts.clear();
  // Choosing Editor checks and enables the tag boxes. Apply again writes only ShowMode, and the
  // control's preset sets all five flags.
  choose(0);
  for (int id : kTagBoxes) {
    EXPECT_EQ(state(id), BST_CHECKED) << id;
    EXPECT_TRUE(box(id).isEnabled()) << id;
  }
  ASSERT_EQ(page_->Apply(), S_OK);
  EXPECT_EQ(proxy_->puts, Puts{"ShowMode=0"});
  for (const char* name : kFlagNames) EXPECT_TRUE(flag(name)) << name;
}

// Add Node is checked again after Browser is chosen. Apply writes ShowMode before the flag, so the
// control's preset runs first and the explicit EnableAddNode=true survives it.
TEST_F(KeyhivePropPage, BrowserThenAddNodeAppliesShowModeFirst) {
  setFlag("EnableAddNode", false);
  open();
  choose(1);
  box(res::IDC_ENABLE_ADDNODE).click();
  ASSERT_EQ(state(res::IDC_ENABLE_ADDNODE), BST_CHECKED);
  ASSERT_EQ(page_->Apply(), S_OK);
  EXPECT_EQ(proxy_->puts, (Puts{"ShowMode=1", "EnableAddNode=true"}));
  EXPECT_TRUE(flag("EnableAddNode"));
  for (const char* name : {"EnableDeleteNode", "EnableAddTag", "EnableDeleteTag", "AllowEditTag"})
    EXPECT_FALSE(flag(name)) << name;
}

// The bounds 0 and 6 are accepted. 7 and -1 are out of range, and "" and "2.5" are not whole
// numbers. A refusal fails Apply before any put and keeps the page dirty. It also shows one
// exclamation box and leaves the edit focused with all its text selected, ready to retype.
TEST_F(KeyhivePropPage, RootImageOutsideZeroToSixOrNotANumberIsRefused) {
  struct Row {
    const char* text;
    const char* prompt;  // null: accepted
  };
  const Row rows[] = {
      {"6", nullptr},
      {"0", nullptr},
      {"7", "Enter a number from 0 to 6."},
      {"-1", "Enter a number from 0 to 6."},
      {"", "Enter a whole number."},
      {"2.5", "Enter a whole number."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("\"") + row.text + "\"");
    // Each row starts from 3, so a refusal can be shown to leave the value unchanged.
    control_.SetRootImage(3);
    const std::string before = control_.IniFile();
    proxy_->puts.clear();
    desktop_.messageBoxes.clear();
    open();
    // The INI field is changed too. An accepted row must then put IniFile before RootImage, and a
    // refused row must write neither.
    edit(res::IDC_INIFILE).setWindowText(folder_ + "/other.ini");
    edit(res::IDC_ROOTIMAGE).setWindowText(row.text);
    const HRESULT hr = page_->Apply();
    if (!row.prompt) {
      EXPECT_EQ(hr, S_OK);
      EXPECT_EQ(proxy_->puts, (Puts{"IniFile=" + folder_ + "/other.ini", std::string("RootImage=") + row.text}));
      EXPECT_EQ(control_.RootImage(), std::atoi(row.text));
      EXPECT_TRUE(desktop_.messageBoxes.empty());
      // The control is reset to the original file, so the next row's before value and folder are
      // unchanged.
      control_.SetIniFile(before);
    } else {
      EXPECT_TRUE(FAILED(hr));
      EXPECT_EQ(proxy_->puts, Puts{}) << "not even the changed Ini file";
      EXPECT_EQ(control_.IniFile(), before);
      EXPECT_EQ(control_.RootImage(), 3);
      EXPECT_EQ(page_->IsPageDirty(), S_OK);
      ASSERT_EQ(desktop_.messageBoxes.size(), 1u);
      EXPECT_EQ(desktop_.messageBoxes[0].text, row.prompt);
      EXPECT_EQ(desktop_.messageBoxes[0].flags, MB_OK | MB_ICONEXCLAMATION);
      ui::Edit& image = edit(res::IDC_ROOTIMAGE);
      EXPECT_EQ(page_->pageDialog()->window()->focusWidget(), image.widget());
      EXPECT_EQ(image.selection(), (ui::Edit::Selection{0, image.textLength()}));
    }
    close();
  }
}

// Pressing "..." first writes the page's pending changes, so Root=Changed is put at once, and only
// then opens the file dialog. The queued nullopt cancels the dialog, which leaves the INI field as
// it was, yet the page stays dirty and Apply writes Root again.
TEST_F(KeyhivePropPage, BrowseWritesTheChangesAtOnceAndACancelChangesNoField) {
  open();
  const std::string iniFile = edit(res::IDC_INIFILE).windowText();
  edit(res::IDC_ROOT).setWindowText("Changed");
  desktop_.fileAnswers.push_back(std::nullopt);
  clickBrowse();
  EXPECT_EQ(proxy_->puts, Puts{"Root=Changed"}) << "written before the file dialog";
  EXPECT_EQ(control_.Root(), "Changed");
  ASSERT_EQ(desktop_.fileDialogs.size(), 1u);
  const ui::OpenFileRequest& request = desktop_.fileDialogs[0];
  // The dialog uses this filter and the default extension ini, starts at the current field and
  // does not require an existing file.
  EXPECT_EQ(request.filter, "Ini files (*.ini)|*.ini||");
  EXPECT_EQ(request.defaultExtension, "ini");
  EXPECT_EQ(request.initialFile, iniFile);
  EXPECT_FALSE(request.fileMustExist);
  EXPECT_EQ(request.owner, page_->pageDialog()->hwnd());
  EXPECT_EQ(edit(res::IDC_INIFILE).windowText(), iniFile);
  EXPECT_EQ(page_->IsPageDirty(), S_OK);
  ASSERT_EQ(page_->Apply(), S_OK);
  EXPECT_EQ(proxy_->puts, (Puts{"Root=Changed", "Root=Changed"})) << "still changed: Apply writes it again";
  close();

  // A click on "..." alone, cancelled, leaves the page modified.
  proxy_->puts.clear();
  // The second part has no edits, and the dialog is cancelled again. Nothing is written, but the
  // click alone marks the page dirty.
  open();
  clickBrowse();
  EXPECT_EQ(proxy_->puts, Puts{});
  EXPECT_EQ(page_->IsPageDirty(), S_OK);
}

// A confirmed file name goes only into the field, so the control keeps its old file. The next
// click's write-before-dialog step sends that name, and that dialog then opens on it.
TEST_F(KeyhivePropPage, ConfirmedFileGoesIntoTheFieldAndToTheControlLater) {
  const std::string chosen = folder_ + "/picked.ini";
  const std::string before = control_.IniFile();
  open();
  desktop_.fileAnswers.push_back(chosen);
  clickBrowse();
  EXPECT_EQ(edit(res::IDC_INIFILE).windowText(), chosen);
  EXPECT_EQ(control_.IniFile(), before);
  // The next "..." writes it (the dialog cancelled this time).
  clickBrowse();
  EXPECT_EQ(control_.IniFile(), chosen);
  EXPECT_EQ(desktop_.fileDialogs.back().initialFile, chosen);
  ASSERT_EQ(page_->Apply(), S_OK);
  // The name is put twice, once by the second click and once by Apply, because the page is still
  // dirty.
  EXPECT_EQ(proxy_->puts, (Puts{"IniFile=" + chosen, "IniFile=" + chosen}));
}

// A refused root image makes "..." show the range warning and then still open the dialog. The
// valid Root change is not written either, so this write is all-or-nothing, like Apply.
TEST_F(KeyhivePropPage, BrowseWithARefusedRootImageWarnsThenStillAsks) {
  std::vector<std::string> order;
  desktop_.messageBoxAnswerer = [&](const ui::MessageBoxRequest& r) {
    order.push_back("box: " + r.text);
    return IDOK;
  };
  desktop_.fileAnswerer = [&](const ui::OpenFileRequest&) -> std::optional<std::string> {
    order.push_back("file dialog");
    return std::nullopt;
  };
  open();
  edit(res::IDC_ROOT).setWindowText("Changed");
  edit(res::IDC_ROOTIMAGE).setWindowText("9");
  clickBrowse();
  EXPECT_EQ(order, (std::vector<std::string>{"box: Enter a number from 0 to 6.", "file dialog"}));
  EXPECT_EQ(proxy_->puts, Puts{});
  // Root keeps the fresh control's empty value.
  EXPECT_EQ(control_.Root(), "");
}

// Over two controls, the INI file agrees and is shown. Root and RootImage differ and show empty
// and "0", and EnableAddNode differs and shows indeterminate.
TEST_F(KeyhivePropPage, ControlsThatDisagreeShowNeutralValues) {
  auto other = CKeyhiveCtrl::create();
  keyhive::KeyhiveWrapper second(other.get());
  second.SetIniFile(control_.IniFile());
  second.SetRoot("Different");
  second.SetRootImage(5);
  second.SetShowMode(1);
  // EnableAddNode is set after SetShowMode(1) on the other control, because that preset would
  // otherwise clear it.
  ASSERT_EQ(keyhive_test::putByName(other.get(), "EnableAddNode", com::Variant::fromBool(true)), S_OK);
  setFlag("EnableAddNode", false);
  auto otherProxy = page_test::RecordingDispatch::create(other.get());
  open({proxy_.get(), otherProxy.get()});
  EXPECT_EQ(edit(res::IDC_INIFILE).windowText(), control_.IniFile());
  EXPECT_EQ(edit(res::IDC_ROOT).windowText(), "");
  EXPECT_EQ(edit(res::IDC_ROOTIMAGE).windowText(), "0");
  EXPECT_EQ(state(res::IDC_ENABLE_ADDNODE), BST_INDETERMINATE);
  EXPECT_EQ(state(res::IDC_ENABLE_ADDTAG), BST_INDETERMINATE) << "TRUE here, FALSE there after ShowMode 1";

  // One click turns the indeterminate box checked. Apply then puts only that flag on both
  // controls; the blank Root is not written, so the second control keeps "Different".
  box(res::IDC_ENABLE_ADDNODE).click();
  EXPECT_EQ(state(res::IDC_ENABLE_ADDNODE), BST_CHECKED);
  ASSERT_EQ(page_->Apply(), S_OK);
  EXPECT_EQ(proxy_->puts, Puts{"EnableAddNode=true"});
  EXPECT_EQ(otherProxy->puts, Puts{"EnableAddNode=true"});
  EXPECT_EQ(second.Root(), "Different");
}

// The page's class on a registry that holds nothing else: its key with the
// user type name and InprocServer32, nothing more; removing it twice works.
TEST(KeyhivePropPageRegistration, WritesOnlyItsClassKeyAndUnregistersTwice) {
  // TIMEKEEP_REGISTRY points at a fresh file, so the walk sees only what UpdateRegistry wrote; the
  // earlier value is set back at the end.
  const std::string file = testing_support::freshDir("page-registry") + "/registry.txt";
  const std::string previous = std::getenv("TIMEKEEP_REGISTRY") ? std::getenv("TIMEKEEP_REGISTRY") : "";
  setenv("TIMEKEEP_REGISTRY", file.c_str(), 1);
  const CKeyhivePropPageFactory factory;
  const std::string key = "CLSID\\" + com::formatGuid(CKeyhivePropPage::classId());

  EXPECT_EQ(factory.UpdateRegistry(TRUE), TRUE);
  com::RegistryKey root;
  ASSERT_TRUE(com::Registry::currentUser().read(root).ok());
  std::vector<std::string> keys;
  // The walk goes depth-first and records each key's full path joined with backslashes.
  // std::function lets the lambda call itself.
  std::function<void(const com::RegistryKey&, const std::string&)> walk = [&](const com::RegistryKey& k,
                                                                               const std::string& path) {
    for (const std::string& name : k.childNames()) {
      const std::string child = path.empty() ? name : path + "\\" + name;
      keys.push_back(child);
      walk(*k.child(name), child);
    }
  };
  walk(root, "");
  // Exactly three keys exist, listed in walk order: the CLSID parent, the class key and its
  // InprocServer32.
  EXPECT_EQ(keys, (std::vector<std::string>{"CLSID", key, key + "\\InprocServer32"}));
  std::string value;
  ASSERT_TRUE(com::Registry::currentUser().getDefault(key, value).ok());
  EXPECT_EQ(value, "Keyhive Property Page");
  ASSERT_TRUE(com::Registry::currentUser().getDefault(key + "\\InprocServer32", value).ok());
  EXPECT_EQ(value, com::ServerModule::libraryPath());
  // InprocServer32 has only its default value and no named values.
  EXPECT_TRUE(root.find(key + "\\InprocServer32")->namedValues().empty()) << "no threading model";

  EXPECT_EQ(factory.UpdateRegistry(FALSE), TRUE);
  EXPECT_FALSE(com::Registry::currentUser().keyExists(key));
  EXPECT_EQ(factory.UpdateRegistry(FALSE), TRUE) << "a missing key counts as removed";
  setenv("TIMEKEEP_REGISTRY", previous.c_str(), 1);
}
