// A Keyhive control hosted in a form, as a container hosts it: Tab walks
// through the browser in its place among the form's controls, the browser's
// dialogs open over the window that holds it, and its surface has the
// dialogs' colour.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/control/in_place_control.h"
#include "platform/testing/tab_walk.h"
#include "platform/testing/test_support.h"
#include "platform/testing/two_tone_palette.h"
#include "platform/ui/application.h"
#include "platform/ui/dialog.h"
#include "platform/ui/form.h"
#include "platform/ui/list_view.h"
#include "platform/ui/push_button.h"
#include "platform/ui/test_desktop.h"
#include "tagstore/browser_resources.h"
#include "tagstore/tests/browser_test_support.h"
#include "tagstore/tests/keyhive_test_support.h"

namespace res = browser_resources;
using browser_test::HostedControl;
using browser_test::OnNextModal;

namespace {

// A form with a button, a panel that holds the control, and a button.
ui::FormDescription hostForm() {
  return {.name = "HostForm", .caption = "Keyhive host", .clientWidth = 440, .clientHeight = 400, .components = {
      {.name = "Before", .kind = ui::ComponentKind::Button, .left = 8, .top = 8, .width = 80, .height = 22,
       .text = "Before", .tabOrder = 0},
      {.name = "Site", .kind = ui::ComponentKind::Panel, .left = 8, .top = 36, .width = 420, .height = 330,
       .tabOrder = 1},
      {.name = "After", .kind = ui::ComponentKind::Button, .left = 8, .top = 372, .width = 80, .height = 22,
       .text = "After", .tabOrder = 2},
  }};
}

class KeyhiveInAForm : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The properties verb makes the property page through the registered library.
    std::string errors;
    ASSERT_EQ(keyhive_test::runRegsvr({keyhive_test::libraryPath()}, &errors), 0) << errors;
  }

  // Shows the form away from the screen's corner and activates the control
  // in its panel on a small file.
  void open() {
    ASSERT_TRUE(form_.create(hostForm()));
    form_.move(160, 120);
    form_.show();
    form_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    QWidget* site = form_.component("Site")->childContainer();
    const control::Rect position{0, 0, site->width(), site->height()};
    auto inPlace = com::queryInterface<IInPlaceControl>(keyhive_.control().identity());
    ASSERT_EQ(inPlace->InPlaceActivate(site, &position), S_OK);
    const std::string file = testing_support::freshDir("in_form") + "/tags.ini";
    browser_test::writeFile(file, "[A.B]\nt=1\n[C]\nu=2\nw=3\n");
    keyhive_.wrapper().SetIniFile(file);
    ui::Application::processPending();
  }

  // The control with the focus: the form's component name, or the
  // browser's control by its text ("tree", "list", a button's caption).
  std::string focused() {
    for (QWidget* up = QApplication::focusWidget(); up; up = up->parentWidget()) {
      auto* control = dynamic_cast<ui::Control*>(up);
      if (!control) continue;
      if (!control->name().empty()) return control->name();
      if (control->id() == res::IDC_TREE) return "tree";
      if (control->id() == res::IDC_LIST) return "list";
      return control->windowText();
    }
    return "(no focus)";
  }

  ui::TestDesktop desktop_;
  ui::DesktopOverride useDesktop_{desktop_};
  ui::Form form_;
  HostedControl keyhive_;
};

}  // namespace

TEST_F(KeyhiveInAForm, TabWalksThroughTheBrowserInItsPlaceBothWays) {
  open();
  keyhive_.clickItem("C");
  keyhive_.clickRow(0);
  ASSERT_EQ(keyhive_.buttonStates(), "++++");
  const std::vector<std::string> cycle = {"Before",     "tree",       "list",       "Add node...",
                                          "Delete node", "Add tag...", "Delete tag", "After",
                                          "Before"};
  form_.setActiveControl(form_.component("Before"));
  const auto [forward, backward] = testing_support::walkTabCycle(cycle.size(), [&] { return focused(); });
  EXPECT_EQ(forward, cycle) << "Tab from Before";
  EXPECT_EQ(backward, cycle) << "Shift+Tab from Before, read back to front";
}

TEST_F(KeyhiveInAForm, DialogsOpenCentredOnTheWindowThatHoldsTheControl) {
  open();
  keyhive_.clickItem("C");
  const struct Row {
    const char* dialog;
    std::function<void()> open;
  } rows[] = {
      {"New node", [&] { keyhive_.clickButton(res::IDC_ADDNODE); }},
      {"New tag", [&] { keyhive_.clickButton(res::IDC_ADDTAG); }},
      {"Edit tag : ", [&] { keyhive_.doubleClickRow(0); }},
      {"Keyhive Control Properties",
       [&] {
         auto inPlace = com::queryInterface<IInPlaceControl>(keyhive_.control().identity());
         EXPECT_EQ(inPlace->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr), S_OK);
       }},
      {"About Keyhive", [&] { keyhive_.wrapper().AboutBox(); }},
  };
  const QPoint centre = form_.frameGeometry().center();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.dialog);
    // The user comes back to the form, which a closed dialog leaves.
    form_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    QRect place;
    std::string caption;
    OnNextModal inside([&](QWidget* window) {
      caption = ui::fromQString(window->windowTitle());
      place = window->frameGeometry();
      if (auto* dialog = dynamic_cast<ui::Dialog*>(window)) dialog->endDialog(IDCANCEL);
    });
    row.open();
    ASSERT_TRUE(inside.ran());
    EXPECT_EQ(caption.substr(0, std::string(row.dialog).size()), row.dialog);
    EXPECT_LE((place.center() - centre).manhattanLength(), 2)
        << "at " << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();
  }
}

TEST_F(KeyhiveInAForm, TheBrowsersSurfaceHasTheButtonFaceOfTheDialogs) {
  const testing_support::TwoTonePalette style;
  open();
  CTagBrowserDlg* browser = keyhive_.browser();
  ASSERT_NE(browser, nullptr);
  const QColor surface = form_.grab().toImage().pixelColor(browser->mapTo(&form_, QPoint(2, 2)));
  QColor dialogSurface;
  OnNextModal inside([&](QWidget* window) {
    dialogSurface = window->grab().toImage().pixelColor(2, 2);
    dynamic_cast<ui::Dialog*>(window)->endDialog(IDCANCEL);
  });
  keyhive_.clickButton(res::IDC_ADDNODE);
  ASSERT_TRUE(inside.ran());
  EXPECT_EQ(surface, testing_support::kTestButtonFace);
  EXPECT_EQ(dialogSurface, testing_support::kTestButtonFace) << "the New node dialog";
}
