// Property pages and the property frame: a small page over objects that
// answer by name, loaded, changed, refused and applied, alone and inside the
// modal frame (driven from inside its loop).
#include <gtest/gtest.h>

#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/control/check_state.h"
#include "platform/control/ole_property_page.h"
#include "platform/control/property_frame.h"
#include "platform/ui/check_box.h"
#include "platform/ui/desktop.h"
#include "platform/ui/edit.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal_loop.h"
#include "platform/ui/push_button.h"
#include "platform/ui/test_desktop.h"

namespace {

// Item ids of the page template, shared with DoDataExchange and the tests' control lookups.
constexpr int kNameId = 10;
constexpr int kFlagId = 11;
constexpr int kCountId = 12;

// An object with the properties named at construction, logging every put.
class PropertyBag final : public com::ComObject<PropertyBag, IDispatch> {
 public:
  // Names take DISPIDs from map order plus one: with Count, Flag and Name present they get 1, 2
  // and 3.
  explicit PropertyBag(std::map<std::string, com::Variant> values) : values_(std::move(values)) {
    for (const auto& entry : values_) names_.push_back(entry.first);
  }

  // One "name=value" entry per successful put, in call order; tests compare it to see which
  // properties were written and in what order.
  std::vector<std::string> puts;

  // Throws if the object has no such property.
  [[nodiscard]] com::Variant value(const std::string& name) const { return values_.at(name); }

  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Only the first name is looked up; an unknown one, such as Count on a bag without it, gives
  // DISP_E_UNKNOWNNAME.
  HRESULT GetIDsOfNames(const IID&, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    const std::string wanted = com::utf16ToUtf8(names[0]);
    for (size_t i = 0; i < names_.size(); ++i) {
      if (names_[i] == wanted) {
        ids[0] = static_cast<DISPID>(i + 1);
        return S_OK;
      }
    }
    ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID id, const IID&, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                 UINT*) override {
    // DISPIDs run from 1 to the number of names; anything else is refused.
    if (id < 1 || static_cast<size_t>(id) > names_.size()) return DISP_E_MEMBERNOTFOUND;
    const std::string& name = names_[static_cast<size_t>(id - 1)];
    if (flags == DISPATCH_PROPERTYGET) return VariantCopy(result, &values_[name].get());
    // Only a plain put with one argument changes a value.
    if (flags != DISPATCH_PROPERTYPUT || params->cArgs != 1) return DISP_E_MEMBERNOTFOUND;
    values_[name] = com::Variant::copyOf(params->rgvarg[0]);
    std::string text;
    // Booleans log as true or false; other types go through toString.
    if (values_[name].type() == VT_BOOL)
      text = values_[name].get().boolVal ? "true" : "false";
    else
      (void)values_[name].toString(text);
    puts.push_back(name + "=" + text);
    return S_OK;
  }

 private:
  std::map<std::string, com::Variant> values_;
  std::vector<std::string> names_;
};

ui::DialogTemplate pageTemplate() {
  ui::DialogTemplate t;
  t.style = ui::WS_CHILD;
  t.cx = 120;
  t.cy = 60;
  const ui::WindowStyle child = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP;
  t.items = {{ui::ControlClass::Edit, kNameId, "", {5, 5, 100, 12}, child | ui::WS_BORDER},
             {ui::ControlClass::Button, kFlagId, "Flag", {5, 20, 60, 10}, child | ui::BS_AUTOCHECKBOX},
             {ui::ControlClass::Edit, kCountId, "", {5, 35, 40, 12}, child | ui::WS_BORDER}};
  return t;
}

// Name (text), Flag (check box) and Count (a number from 0 to 9).
class TestPage final : public control::OlePropertyPage<TestPage> {
 public:
  // The title "Settings" becomes the frame's tab text.
  TestPage() : OlePropertyPage(pageTemplate(), "Settings") {}
  static const CLSID& classId() {
    static const CLSID id{0x9657A9F5, 0x0B65, 0x47BD, {0xB1, 0x79, 0xBC, 0x9B, 0x83, 0x1C, 0xBF, 0xB1}};
    return id;
  }

  std::string name;
  int flag = 0;
  LONG count = 0;

 protected:
  // These calls set the row order, which is also the order Apply writes changed values in; minMax
  // after number refuses counts outside 0 to 9.
  void DoDataExchange(control::PageExchange& exchange) override {
    exchange.text(kNameId, name, "Name");
    exchange.check(kFlagId, flag, "Flag");
    exchange.number(kCountId, count, "Count");
    exchange.minMax(kCountId, count, 0, 9);
  }
};

// Records the status changes a page reports.
class RecordingSite final : public com::ComObject<RecordingSite, IPropertyPageSite> {
 public:
  std::vector<DWORD> changes;
  HRESULT OnStatusChange(DWORD flags) override {
    changes.push_back(flags);
    return S_OK;
  }
};

// With count empty the bag lacks Count altogether, so GetIDsOfNames refuses that name.
com::ComPtr<PropertyBag> bag(const std::string& name, bool flag, std::optional<LONG> count) {
  std::map<std::string, com::Variant> values{{"Name", com::Variant::fromString(name)},
                                             {"Flag", com::Variant::fromBool(flag)}};
  if (count) values["Count"] = com::Variant::fromLong(*count);
  return PropertyBag::create(std::move(values));
}

// The page's dialog inside the frame (ui windows have no meta object of
// their own, so findChild cannot tell them).
ui::Dialog* pageIn(QWidget& frame) {
  // First descendant that is a ui::Dialog.
  for (QWidget* child : frame.findChildren<QWidget*>())
    if (auto* dialog = dynamic_cast<ui::Dialog*>(child)) return dialog;
  return nullptr;
}

// Runs steps inside the next modal loop with a dialog (the frame), then
// ends that loop with Cancel unless the steps ended it.
class InsideNextModal {
 public:
  explicit InsideNextModal(std::function<void(ui::Dialog&)> steps) {
    // Clears itself first, so only this loop runs the steps, not one entered later, including from
    // within them.
    ui::ModalLoop::setEnteredCallback([this, steps](ui::ModalLoop& loop) {
      ui::ModalLoop::setEnteredCallback(nullptr);
      ran = true;
      if (auto* dialog = dynamic_cast<ui::Dialog*>(loop.window())) steps(*dialog);
      // Ends the loop if the steps did not, so showPropertyFrame can return.
      if (!loop.hasEnded()) loop.end(IDCANCEL);
    });
  }
  // Also clears the callback when no loop ran, so it cannot reach this object after it is gone.
  ~InsideNextModal() { ui::ModalLoop::setEnteredCallback(nullptr); }
  InsideNextModal(const InsideNextModal&) = delete;
  InsideNextModal& operator=(const InsideNextModal&) = delete;

  bool ran = false;
};

class PropertyPageTest : public ::testing::Test {
 protected:
  // The page for objects, activated in parent_ and shown.
  void open(const std::vector<IUnknown*>& objects) {
    // Site, then objects, then activation into parent_ and showing, each expected to succeed.
    ASSERT_EQ(page_->SetPageSite(site_.get()), S_OK);
    ASSERT_EQ(page_->SetObjects(static_cast<ULONG>(objects.size()), objects.data()), S_OK);
    const control::Rect rect{0, 0, 200, 100};
    ASSERT_EQ(page_->Activate(&parent_, &rect, TRUE), S_OK);
    ASSERT_EQ(page_->Show(SW_SHOW), S_OK);
    ASSERT_NE(page_->pageDialog(), nullptr);
  }
  template <class T>
  T* control(int id) const {
    return page_->pageDialog()->itemAs<T>(id);
  }

  // desktop_ records message boxes; useDesktop_ is declared after it, so it is built after and
  // torn down before the desktop it points at.
  ui::TestDesktop desktop_;
  ui::DesktopOverride useDesktop_{desktop_};
  QWidget parent_;
  com::ComPtr<TestPage> page_ = TestPage::create();
  com::ComPtr<RecordingSite> site_ = RecordingSite::create();
};

}  // namespace

TEST_F(PropertyPageTest, LoadsCommonValuesAndNeutralOnesWhereObjectsDisagree) {
  auto a = bag("same", true, 3);
  auto b = bag("same", false, std::nullopt);  // no Count: skipped
  open({a.get(), b.get()});
  // Name agrees; Flag differs and so shows indeterminate; only a has Count, so its 3 shows.
  EXPECT_EQ(control<ui::Edit>(kNameId)->windowText(), "same");
  EXPECT_EQ(control::checkState(*control<ui::CheckBox>(kFlagId)), BST_INDETERMINATE);
  EXPECT_EQ(control<ui::Edit>(kCountId)->windowText(), "3");
  EXPECT_EQ(page_->IsPageDirty(), S_FALSE) << "loading is no change";
  EXPECT_TRUE(site_->changes.empty());

  auto c = bag("other", true, 4);
  // Deactivated before the same page opens on other objects.
  ASSERT_EQ(page_->Deactivate(), S_OK);
  open({a.get(), c.get()});
  // Names differ, so the edit is empty; both flags are true; counts 3 and 4 differ, and the count
  // shows 0.
  EXPECT_EQ(control<ui::Edit>(kNameId)->windowText(), "");
  EXPECT_EQ(control::checkState(*control<ui::CheckBox>(kFlagId)), BST_CHECKED);
  EXPECT_EQ(control<ui::Edit>(kCountId)->windowText(), "0");
}

TEST_F(PropertyPageTest, ApplyWritesOnlyTheChangedControlsInRowOrder) {
  auto a = bag("n", true, 3);
  auto b = bag("n", false, std::nullopt);
  open({a.get(), b.get()});
  control<ui::Edit>(kCountId)->setWindowText("5");
  control<ui::CheckBox>(kFlagId)->click();  // indeterminate -> ticked
  EXPECT_EQ(page_->IsPageDirty(), S_OK);
  EXPECT_EQ(site_->changes.front() & PROPPAGESTATUS_DIRTY, PROPPAGESTATUS_DIRTY);

  ASSERT_EQ(page_->Apply(), S_OK);
  // Flag comes before Count, the row order, though Count was edited first; the unchanged Name is
  // not written.
  EXPECT_EQ(a->puts, (std::vector<std::string>{"Flag=true", "Count=5"}));
  EXPECT_EQ(b->puts, std::vector<std::string>{"Flag=true"}) << "an object without Count is skipped";
  EXPECT_EQ(page_->IsPageDirty(), S_FALSE);
  EXPECT_EQ(site_->changes.back(), PROPPAGESTATUS_CLEAN);

  // Clean again: nothing more to write; a box that left the indeterminate
  // state toggles between ticked and clear.
  ASSERT_EQ(page_->Apply(), S_OK);
  EXPECT_EQ(a->puts.size(), 2u);
  // Two clicks go ticked, clear, ticked again, never back to indeterminate.
  control<ui::CheckBox>(kFlagId)->click();
  control<ui::CheckBox>(kFlagId)->click();
  EXPECT_EQ(control::checkState(*control<ui::CheckBox>(kFlagId)), BST_CHECKED);
}

TEST_F(PropertyPageTest, RefusedNumberWritesNothingAndKeepsThePageModified) {
  struct Row {
    const char* count;
    const char* prompt;
  };
  // Empty, non-numeric, trailing junk and a value beyond a LONG fail parsing; 10 and -1 parse but
  // fail the 0 to 9 range.
  const Row rows[] = {
      {"abc", "Enter a whole number."},         {"", "Enter a whole number."},
      {"4x", "Enter a whole number."},          {"99999999999", "Enter a whole number."},
      {"10", "Enter a number from 0 to 9."},    {"-1", "Enter a number from 0 to 9."},
  };
  auto a = bag("n", true, 3);
  open({a.get()});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.count);
    desktop_.messageBoxes.clear();
    // Changes the name too, to a different text each row, to show that a refused count stops every
    // write.
    control<ui::Edit>(kNameId)->setWindowText(std::string("name ") + row.count);
    control<ui::Edit>(kCountId)->setWindowText(row.count);
    EXPECT_EQ(page_->Apply(), E_FAIL);
    EXPECT_TRUE(a->puts.empty()) << "not even the changed name";
    EXPECT_EQ(page_->IsPageDirty(), S_OK);
    ASSERT_EQ(desktop_.messageBoxes.size(), 1u);
    EXPECT_EQ(desktop_.messageBoxes[0].text, row.prompt);
    EXPECT_EQ(desktop_.messageBoxes[0].flags, MB_OK | MB_ICONEXCLAMATION);
    auto* count = control<ui::Edit>(kCountId);
    // The refused field gets focus with all its text selected.
    EXPECT_EQ(page_->pageDialog()->window()->focusWidget(), count->widget());
    EXPECT_EQ(count->selection(), (ui::Edit::Selection{0, count->textLength()}));
  }
  // Surrounding spaces are accepted; the name from the last row is written along with the count.
  control<ui::Edit>(kCountId)->setWindowText(" 9 ");
  EXPECT_EQ(page_->Apply(), S_OK);
  EXPECT_EQ(a->puts, (std::vector<std::string>{"Name=name -1", "Count=9"}));
}

TEST_F(PropertyPageTest, FrameAppliesStaysOpenAndClosesOnOk) {
  auto a = bag("old", false, 1);
  std::vector<std::string> atApply;
  bool stillOpenAfterApply = false;
  InsideNextModal inside([&](ui::Dialog& frame) {
    // The frame title is the given name with " Properties" added.
    EXPECT_EQ(ui::fromQString(frame.windowTitle()), "Bag Properties");
    auto* tabs = frame.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(ui::fromQString(tabs->tabText(0)), "Settings");
    ui::Control* apply = frame.item(control::kApplyButtonId);
    ASSERT_NE(apply, nullptr);
    // Apply stays disabled until a page reports a change.
    EXPECT_FALSE(apply->isEnabled());
    auto* page = pageIn(frame);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());

    page->itemAs<ui::Edit>(kNameId)->setWindowText("first");
    EXPECT_TRUE(apply->isEnabled());
    // Apply writes the change and leaves the modal loop running.
    frame.itemAs<ui::PushButton>(control::kApplyButtonId)->click();
    atApply = a->puts;
    stillOpenAfterApply = frame.isModalRunning();
    EXPECT_FALSE(apply->isEnabled());

    page->itemAs<ui::Edit>(kNameId)->setWindowText("second");
    // OK applies the second change and ends the loop.
    frame.itemAs<ui::PushButton>(IDOK)->click();
  });
  // Null parent; it returns S_OK whether OK or Cancel closed the frame.
  ASSERT_EQ(control::showPropertyFrame(nullptr, "Bag", {a.get()}, {com::ComPtr<IPropertyPage>(page_.get())}), S_OK);
  EXPECT_TRUE(inside.ran);
  EXPECT_EQ(atApply, std::vector<std::string>{"Name=first"});
  EXPECT_TRUE(stillOpenAfterApply);
  EXPECT_EQ(a->puts, (std::vector<std::string>{"Name=first", "Name=second"}));
  // The frame let go of the page: no window, no objects.
  EXPECT_EQ(page_->pageDialog(), nullptr);
  EXPECT_TRUE(page_->objects().empty());
}

TEST_F(PropertyPageTest, FrameStaysOpenOnARefusedOkAndCancelWritesNothing) {
  auto a = bag("old", false, 1);
  bool openAfterRefusedOk = false;
  InsideNextModal inside([&](ui::Dialog& frame) {
    auto* page = pageIn(frame);
    ASSERT_NE(page, nullptr);
    page->itemAs<ui::Edit>(kNameId)->setWindowText("changed");
    page->itemAs<ui::Edit>(kCountId)->setWindowText("42");
    // Count 42 is out of range, so OK is refused: one message box, and the frame stays open.
    frame.itemAs<ui::PushButton>(IDOK)->click();
    openAfterRefusedOk = frame.isModalRunning();
    // Cancel closes without writing the changed name.
    frame.itemAs<ui::PushButton>(IDCANCEL)->click();
  });
  ASSERT_EQ(control::showPropertyFrame(nullptr, "Bag", {a.get()}, {com::ComPtr<IPropertyPage>(page_.get())}), S_OK);
  EXPECT_TRUE(openAfterRefusedOk);
  EXPECT_EQ(desktop_.messageBoxes.size(), 1u);
  EXPECT_TRUE(a->puts.empty());
}

TEST_F(PropertyPageTest, FrameWithoutCreatablePagesShowsNothing) {
  auto a = bag("n", false, 1);
  InsideNextModal inside([](ui::Dialog&) {});
  const CLSID unregistered{0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
  // No page can be created, so no modal loop is entered and the class error comes back.
  EXPECT_EQ(control::showPropertyFrame(nullptr, "Bag", {a.get()}, std::vector<CLSID>{unregistered}),
            REGDB_E_CLASSNOTREG);
  EXPECT_FALSE(inside.ran);
  // An empty object list is refused.
  EXPECT_EQ(control::showPropertyFrame(nullptr, "Bag", {}, std::vector<CLSID>{unregistered}), E_INVALIDARG);
}
