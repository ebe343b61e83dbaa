// The Properties verb of a Keyhive control that a container made through
// the registered library: the property frame with the control's one page,
// created by its class identifier, applying to the control on OK.
#include <gtest/gtest.h>

#include <QTabWidget>
#include <QWidget>

#include "interfaces/keyhive/keyhive_guids.h"
#include "interfaces/keyhive/keyhive_wrapper.h"
#include "platform/com/object_creation.h"
#include "platform/control/in_place_control.h"
#include "platform/control/property_frame.h"
#include "platform/testing/test_support.h"
#include "platform/ui/dialog.h"
#include "platform/ui/edit.h"
#include "platform/ui/push_button.h"
#include "platform/ui/test_desktop.h"
#include "tagstore/keyhive_dialog_resources.h"
#include "tagstore/tests/keyhive_test_support.h"
#include "tagstore/tests/page_test_support.h"

namespace res = keyhive_resources;

namespace {

// SetUpTestSuite registers the library once with the regsvr tool, so each test creates the control
// by ProgID through the registry. SetUp leaves the control in-place active in host_, and TearDown
// deactivates it, ignoring the result.
class KeyhivePropertiesVerb : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string errors;
    ASSERT_EQ(keyhive_test::runRegsvr({keyhive_test::libraryPath()}, &errors), 0) << errors;
  }
  void SetUp() override {
    ASSERT_EQ(com::createObject(keyhive::kProgId, control_), S_OK);
    wrapper_.attach(control_.get());
    wrapper_.SetIniFile(testing_support::freshDir("verb") + "/verb.ini");
    inPlace_ = com::queryInterface<IInPlaceControl>(control_.get());
    ASSERT_TRUE(inPlace_);
    const control::Rect position{0, 0, 300, 200};
    ASSERT_EQ(inPlace_->InPlaceActivate(&host_, &position), S_OK);
  }
  void TearDown() override { (void)inPlace_->InPlaceDeactivate(); }

  ui::TestDesktop desktop_;
  ui::DesktopOverride useDesktop_{desktop_};
  QWidget host_;
  com::ComPtr<IDispatch> control_;
  com::ComPtr<IInPlaceControl> inPlace_;
  keyhive::KeyhiveWrapper wrapper_;
};

}  // namespace

TEST_F(KeyhivePropertiesVerb, ShowsTheGeneralPageAndAppliesOnOk) {
  std::string caption;
  std::string tab;
  std::string shownRoot;
  // The callback receives the frame of the next modal dialog. It records the caption, the single
  // tab's text and the Root shown by the page, edits Root and ends the frame with OK, so the
  // values are captured before DoVerbByName returns.
  page_test::InsideNextModal inside([&](ui::Dialog& frame) {
    caption = ui::fromQString(frame.windowTitle());
    if (auto* tabs = frame.findChild<QTabWidget*>(); tabs && tabs->count() == 1)
      tab = ui::fromQString(tabs->tabText(0));
    ui::Dialog* page = page_test::dialogIn(frame);
    ASSERT_NE(page, nullptr);
    shownRoot = page->itemText(res::IDC_ROOT);
    page->itemAs<ui::Edit>(res::IDC_ROOT)->setWindowText("Applied.Root");
    frame.itemAs<ui::PushButton>(IDOK)->click();
  });
  // Root is set before the verb runs, so the shown value proves that the page read the control.
  wrapper_.SetRoot("Before");
  EXPECT_EQ(inPlace_->DoVerbByName(u"Properties", &host_, nullptr), S_OK);
  EXPECT_TRUE(inside.ran());
  EXPECT_EQ(caption, "Keyhive Control Properties");
  EXPECT_EQ(tab, "General");
  EXPECT_EQ(shownRoot, "Before");
  EXPECT_EQ(wrapper_.Root(), "Applied.Root");
}

TEST_F(KeyhivePropertiesVerb, CancelLeavesTheControlAlone) {
  page_test::InsideNextModal inside([&](ui::Dialog& frame) {
    ui::Dialog* page = page_test::dialogIn(frame);
    ASSERT_NE(page, nullptr);
    page->itemAs<ui::Edit>(res::IDC_ROOT)->setWindowText("Never");
    frame.itemAs<ui::PushButton>(IDCANCEL)->click();
  });
  // The same frame is reached through the numeric verb. Cancel must discard the edited Root,
  // leaving the fresh control's empty Root.
  EXPECT_EQ(inPlace_->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr), S_OK);
  EXPECT_TRUE(inside.ran());
  EXPECT_EQ(wrapper_.Root(), "");
}
