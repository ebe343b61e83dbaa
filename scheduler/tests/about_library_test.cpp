// The About box of the built library, reached through the control's
// AboutBox member early and late bound: modal until closed, and filled from
// the version resource of the library's own file.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "interfaces/timekeep2/itimekeep2x.h"
#include "interfaces/timekeep2/timekeep2_dispids.h"
#include "platform/com/dispatch.h"
#include "platform/com/object_creation.h"
#include "platform/ui/form.h"
#include "platform/ui/modal_loop.h"
#include "platform/ui/push_button.h"
#include "scheduler/tests/scheduler_test_support.h"

namespace {

using namespace timekeep2;

// The text of a component of the About form's frame (the form's child form).
std::string frameText(ui::Form& about, const char* component) {
  // Searches every descendant widget for a Form that has the named component, and the first match
  // wins. The frame is a child form, so the About form's own component lookup would not reach its
  // labels.
  for (QWidget* child : about.findChildren<QWidget*>())
    if (auto* frame = dynamic_cast<ui::Form*>(child))
      if (ui::Control* control = frame->component(component)) return control->windowText();
  // A distinct marker lets a missing component be told apart from a label that is merely empty.
  return "(no such component)";
}

struct Seen {
  bool ran = false;
  std::string caption, name, version, productVersion, copyright, project, link;
};

// Reads the box inside its modal loop, then presses OK.
void readAndClose(Seen& seen) {
  // Must be called before the call that shows the box. The callback captures seen by reference, so
  // seen must outlive that call. It skips loops whose window is not a Form and removes itself on
  // the first one it takes.
  ui::ModalLoop::setEnteredCallback([&seen](ui::ModalLoop& loop) {
    auto* about = dynamic_cast<ui::Form*>(loop.window());
    if (!about) return;
    ui::ModalLoop::setEnteredCallback(nullptr);
    seen.ran = true;
    seen.caption = ui::fromQString(about->windowTitle());
    seen.name = frameText(*about, "LabelName");
    seen.version = frameText(*about, "LabelVersion");
    seen.productVersion = frameText(*about, "LabelProductVersion");
    seen.copyright = frameText(*about, "LabelCopyright");
    seen.project = frameText(*about, "LabelProject");
    seen.link = frameText(*about, "LabelWebLink");
    // Presses OK as a user would. The Cancel fallback below only runs if that did not end the
    // loop, so the member call always returns.
    if (auto* ok = about->componentAs<ui::PushButton>("OkBtn")) ok->click();
    if (!loop.hasEnded()) loop.end(ui::mrCancel);
  });
}

class Tmkp2About : public ::testing::Test {
 protected:
  // Registers both libraries once for the suite. Creating the control by its ProgID below depends
  // on this registration.
  static void SetUpTestSuite() {
    for (const std::string& library : {scheduler_test::keyhiveLibrary(), scheduler_test::schedulerLibrary()}) {
      std::string errors;
      ASSERT_EQ(scheduler_test::runRegsvr({library}, &errors), 0) << errors;
    }
  }
  // Clears a callback left behind when the box never opened, so it cannot fire later with a dead
  // Seen.
  void TearDown() override { ui::ModalLoop::setEnteredCallback(nullptr); }

  // These texts come from the library's own version resource. The frame shows the library file,
  // not the test program.
  static void expectFilledFromTheLibrary(const Seen& seen) {
    EXPECT_TRUE(seen.ran) << "the member returns once the box closed";
    EXPECT_EQ(seen.caption, "About Timekeep");
    EXPECT_EQ(seen.name, "Timekeep2X ActiveX Control Library");
    EXPECT_EQ(seen.version, "Versjon 2.0 oppdatering 0 bygg 1, 2026-12-16");
    EXPECT_EQ(seen.productVersion, "Produktversjon 2.0 oppdatering 0");
    EXPECT_EQ(seen.copyright, "Copyright (C) the Timekeep authors");
    EXPECT_EQ(seen.project, "Prosjekt Timekeep scheduler");
    EXPECT_EQ(seen.link, "https://timekeep.example.org");
  }
};

TEST_F(Tmkp2About, EarlyBoundAboutBoxShowsTheLibrarysOwnVersion) {
  com::ComPtr<ITimekeep2X> control;
  ASSERT_EQ(com::createObject("Timekeep2.Timekeep2X", control), S_OK);
  Seen seen;
  readAndClose(seen);
  // AboutBox returns only after the modal box has closed, so seen is filled by the time it is
  // checked.
  EXPECT_EQ(control->AboutBox(), S_OK);
  expectFilledFromTheLibrary(seen);
  EXPECT_EQ(ui::ModalLoop::depth(), 0);
}

TEST_F(Tmkp2About, LateBoundAboutBoxByItsDispid) {
  com::ComPtr<IDispatch> control;
  ASSERT_EQ(com::createObject("Timekeep2.Timekeep2X", control), S_OK);
  Seen seen;
  readAndClose(seen);
  DISPPARAMS none{};
  // The same member is reached by its dispatch id with no arguments, as a late-bound client calls
  // it.
  EXPECT_EQ(control->Invoke(DISPID_AboutBox, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
  expectFilledFromTheLibrary(seen);
}

}  // namespace
