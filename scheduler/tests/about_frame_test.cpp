// The scheduler's About frame and box over version resources written by the
// tests: the version, product and project lines, Beta, the language choice,
// the failures that leave only the name, the web link driven with real mouse
// input, the form's layout and its modal run, and the module's own file name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QWindow>
#include <climits>
#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/com/library_loader.h"
#include "platform/testing/test_support.h"
#include "platform/ui/desktop.h"
#include "platform/ui/modal_loop.h"
#include "platform/ui/test_desktop.h"
#include "platform/version/tests/elf_fixture.h"
#include "scheduler/AboutBox.h"
#include "scheduler/AboutResources.h"
#include "scheduler/FrameAbout.h"
#include "scheduler/ModuleFile.h"

namespace res = timekeep_resources;

namespace {

// Builds a directory name from the suite and test name and replaces each '/' with '_'.
// Parameterized names contain '/', and without this they would become nested paths. Each test
// therefore writes its version files under a directory of its own.
std::string testDir() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "_" + test->name();
  for (char& c : name)
    if (c == '/') c = '_';
  return testing_support::freshDir(name);
}

// The default name is used when the file name does not matter. Tests that look a file up by name
// pass their own.
std::string versionFile(const std::string& description, const std::string& name = "libTmkp_2.so") {
  return version_testing::writeVersionFile(testDir(), name, description);
}

// A block with one string table and the translation table that lists it.
std::string block(const std::string& fixed, const std::string& strings,
                  const std::string& table = "0414 04E4") {
  // The same table string names both the string table and the one translation entry, so the frame
  // always finds a table for the language it picks. For example, block("a", "b") gives
  // "[fixed]\na\n[strings 0414 04E4]\nb\n[translation]\n0414 04E4\n".
  return "[fixed]\n" + fixed + "\n[strings " + table + "]\n" + strings + "\n[translation]\n" + table + "\n";
}

// Flags are 0x00, so the version line carries no Beta. The product version differs from the file
// version so the two lines can be told apart.
constexpr const char* kFixed = "file_version = 1.2.3.4\nproduct_version = 5.6.7.8\nflags = 0x00";
// There is no CompanyName here. The frame builds its lines from FileDescription (name),
// LegalCopyright, Date (appended after ", " on the version line), Project (prefixed "Prosjekt")
// and WebAddress (the link).
constexpr const char* kStrings =
    "FileDescription = Tidsplanlegger\n"
    "LegalCopyright = (C) Eksempel AS\n"
    "Date = 1 May\n"
    "Project = Rute\n"
    "WebAddress = https://example.org/rute\n";

// The fields are in label order. The defaulted == lets one EXPECT_EQ compare all six captions at
// once.
struct Captions {
  std::string name, version, productVersion, copyright, project, link;
  friend bool operator==(const Captions&, const Captions&) = default;
};

// GoogleTest finds this through argument-dependent lookup and uses it to print both sides of a
// failed Captions comparison.
void PrintTo(const Captions& c, std::ostream* os) {
  *os << "{" << c.name << " | " << c.version << " | " << c.productVersion << " | " << c.copyright << " | "
      << c.project << " | " << c.link << "}";
}

Captions captionsOf(const TFrameAbout& frame) {
  return {frame.LabelName->windowText(),      frame.LabelVersion->windowText(),
          frame.LabelProductVersion->windowText(), frame.LabelCopyright->windowText(),
          frame.LabelProject->windowText(),   frame.LabelWebLink->windowText()};
}

// Gives an empty string when the path cannot be resolved. Its result is compared with names the
// frame reports, so symlinks such as /proc/self/exe resolve first.
std::string realPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? resolved : "";
}

// Runs steps inside the next modal loop that serves a window, then ends the
// loop with Cancel unless the steps ended it.
class InsideNextModal {
 public:
  // The callback is global to ui::ModalLoop and captures this. The object must therefore outlive
  // the modal run it waits for.
  explicit InsideNextModal(std::function<void(ui::Form&)> steps) {
    ui::ModalLoop::setEnteredCallback([this, steps](ui::ModalLoop& loop) {
      // A loop whose window is not a Form is skipped, and the callback stays installed for the
      // next loop.
      auto* form = dynamic_cast<ui::Form*>(loop.window());
      if (!form) return;
      // The callback removes itself before running the steps, so a modal loop the steps open does
      // not re-enter it.
      ui::ModalLoop::setEnteredCallback(nullptr);
      ran_ = true;
      steps(*form);
      // Ends with Cancel only as a fallback, so the call that opened the loop always returns even
      // when the steps did not close the window.
      if (!loop.hasEnded()) loop.end(ui::mrCancel);
    });
  }
  // Clears a callback that never fired, so no later loop calls into a destroyed object.
  ~InsideNextModal() { ui::ModalLoop::setEnteredCallback(nullptr); }
  InsideNextModal(const InsideNextModal&) = delete;
  InsideNextModal& operator=(const InsideNextModal&) = delete;
  [[nodiscard]] bool ran() const { return ran_; }

 private:
  bool ran_ = false;
};

}  // namespace

// Each row writes a version file, loads it into one frame and compares all six captions. The Beta
// mark follows only flag 0x02, and here the mask is 0. The value 0x3D sets 0x01, 0x04, 0x08, 0x10
// and 0x20 but not 0x02, so it gives no Beta. A product version of "3" reads as 3.0 oppdatering 0.
// An empty Project gives an empty line, not "Prosjekt ". An empty Date still leaves ", ". Values
// containing % pass through unformatted.
TEST(FrameAbout, FillsTheLabelsFromTheVersionResource) {
  struct Row {
    const char* what;
    std::string fixed;
    std::string strings;
    Captions expected;
  };
  const Row rows[] = {
      {"release", kFixed, kStrings,
       {"Tidsplanlegger", "Versjon 1.2 oppdatering 3 bygg 4, 1 May", "Produktversjon 5.6 oppdatering 7",
        "(C) Eksempel AS", "Prosjekt Rute", "https://example.org/rute"}},
      {"pre-release", "file_version = 1.2.3.4\nproduct_version = 5.6.7.8\nflags_mask = 0\nflags = 0x02",
       kStrings,
       {"Tidsplanlegger", "Versjon 1.2 oppdatering 3 bygg 4 Beta, 1 May", "Produktversjon 5.6 oppdatering 7",
        "(C) Eksempel AS", "Prosjekt Rute", "https://example.org/rute"}},
      {"other flags are no Beta", "file_version = 1.2.3.4\nproduct_version = 5.6.7.8\nflags = 0x3D", kStrings,
       {"Tidsplanlegger", "Versjon 1.2 oppdatering 3 bygg 4, 1 May", "Produktversjon 5.6 oppdatering 7",
        "(C) Eksempel AS", "Prosjekt Rute", "https://example.org/rute"}},
      {"empty project, no date, no web address", "file_version = 65535.0.9.10\nproduct_version = 3",
       "FileDescription = Navn\nProject =\nDate =\n",
       {"Navn", "Versjon 65535.0 oppdatering 9 bygg 10, ", "Produktversjon 3.0 oppdatering 0", "", "",
        res::kAboutWebAddress}},
      {"values holding format marks come out as they are", kFixed,
       "FileDescription = 100% %s\nProject = %s %d\nDate = %d\n",
       {"100% %s", "Versjon 1.2 oppdatering 3 bygg 4, %d", "Produktversjon 5.6 oppdatering 7", "",
        "Prosjekt %s %d", res::kAboutWebAddress}},
  };
  // One frame is reused across rows, so every load must overwrite whatever the previous row left
  // in each label.
  TFrameAbout frame(nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A file without WebAddress leaves the link caption as it was. Without this reset, such rows
    // would show the previous row's address instead of the design caption.
    frame.LabelWebLink->setWindowText(res::kAboutWebAddress);  // the design caption again
    const std::string file = versionFile(block(row.fixed, row.strings));
    frame.SetProgramName(file);
    // The frame reports the name it was given, not a resolved path.
    EXPECT_EQ(frame.ProgramName(), file);
    EXPECT_EQ(captionsOf(frame), row.expected);
  }
}

// The choice order is language 0x0414 first, then 0x0814 (2068 decimal), then the first
// translation entry. For example, "0409, 0814" picks pt over the earlier en, and "0407, 0409"
// picks de because it comes first. Every row includes all four tables, so only the translation
// list decides.
TEST(FrameAbout, ChoosesNorwegianThen2068ThenTheFirstTranslation) {
  struct Row {
    const char* translations;
    const char* expectedName;
  };
  const Row rows[] = {
      {"0414 04E4", "no"},
      {"0409 04E4\n0414 04E4", "no"},
      {"0814 04E4\n0414 04E4", "no"},
      {"0409 04E4\n0814 04E4", "pt"},
      {"0409 04E4\n0407 04E4", "en"},
      {"0407 04E4\n0409 04E4", "de"},
  };
  // Every language has its own table; each names its language.
  const std::string tables =
      "[strings 0414 04E4]\nFileDescription = no\nDate = dato\n"
      "[strings 0814 04E4]\nFileDescription = pt\nDate = data\n"
      "[strings 0409 04E4]\nFileDescription = en\nDate = date\n"
      "[strings 0407 04E4]\nFileDescription = de\nDate = Datum\n";
  TFrameAbout frame(nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.translations);
    // Only the [translation] section changes between rows.
    frame.SetProgramName(versionFile("[fixed]\nfile_version = 1.0.0.0\n" + tables + "[translation]\n" +
                                     row.translations + "\n"));
    EXPECT_EQ(frame.LabelName->windowText(), row.expectedName);
  }

  // A language listed without a table of its own: its keys are missing, the
  // version line keeps its numbers and the separator.
  frame.SetProgramName(versionFile("[fixed]\nfile_version = 1.2.3.4\n[strings 0414 04E4]\n"
                                   "FileDescription = no\n[translation]\n0409 04E4\n"));
  // Only 0409 is listed but only 0414 has a table, so every string key is missing. The version
  // numbers and ", " still appear, and the product line shows 0.0 oppdatering 0 because no
  // product_version is given.
  EXPECT_EQ(captionsOf(frame), (Captions{"", "Versjon 1.2 oppdatering 3 bygg 4, ", "Produktversjon 0.0 oppdatering 0",
                                         "", "", res::kAboutWebAddress}));
}

// Covers five failure cases: a missing file, a file that is not ELF, a block without a translation
// table, an empty name, and a bare name the lookup does not find. Each leaves only the name, keeps
// the logo, and keeps whatever the link showed.
TEST(FrameAbout, WithoutUsableVersionInformationOnlyTheNameIsShown) {
  TFrameAbout frame(nullptr);
  // A copy of the design logo is taken before any load, to show that failed loads never replace
  // it.
  const QPixmap logo = frame.ImageLogo->label()->pixmap();
  const std::string dir = testDir();
  const std::string good = version_testing::writeVersionFile(dir, "good.so", block(kFixed, kStrings));
  const std::string missing = dir + "/gone.so";
  const std::string noBlock = dir + "/plain.so";
  version_testing::writeBytes(noBlock, {'n', 'o', 't', ' ', 'e', 'l', 'f'});
  const std::string noTranslation =
      version_testing::writeVersionFile(dir, "untranslated.so", std::string("[fixed]\n") + kFixed +
                                                                    "\n[strings 0414 04E4]\n" + kStrings);
  const std::string moved = version_testing::writeVersionFile(dir, "moved.so", block(kFixed, kStrings));
  const std::string relativeName = "moved.so";

  for (const std::string& name : {missing, noBlock, noTranslation, std::string(), relativeName}) {
    SCOPED_TRACE(name);
    // A good file is loaded first each time, so the failure must clear captions that a successful
    // load had filled.
    frame.SetProgramName(good);
    ASSERT_EQ(frame.LabelWebLink->windowText(), "https://example.org/rute");
    frame.SetProgramName(name);
    EXPECT_EQ(frame.ProgramName(), name);
    EXPECT_EQ(captionsOf(frame), (Captions{name, "", "", "", "", "https://example.org/rute"}))
        << "the link keeps what it had";
    // The logo is compared through QImage because pixmaps are compared by content that way.
    EXPECT_EQ(frame.ImageLogo->label()->pixmap().toImage(), logo.toImage());
  }

  // A module that was there and is gone now: read anew, only the name.
  frame.SetProgramName(moved);
  ASSERT_EQ(frame.LabelName->windowText(), "Tidsplanlegger");
  // The file is deleted between two loads of the same name. The second load finding nothing shows
  // the frame reads the file anew and keeps nothing from the first read.
  ASSERT_EQ(std::remove(moved.c_str()), 0);
  frame.SetProgramName(moved);
  EXPECT_EQ(captionsOf(frame), (Captions{moved, "", "", "", "", "https://example.org/rute"}));
}

// The frame looks up a bare name on PATH. A nonexistent directory comes first to show a missed
// entry is skipped. PATH is restored right after the call, because the lookup happens inside
// SetProgramName. ProgramName still answers the bare name.
TEST(FrameAbout, FindsARelativeNameOnThePath) {
  const std::string file = versionFile(block(kFixed, kStrings), "libOnPath.so");
  const std::string folder = file.substr(0, file.rfind('/'));
  const char* oldPath = std::getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  setenv("PATH", ("/nonexistent:" + folder).c_str(), 1);
  TFrameAbout frame(nullptr);
  frame.SetProgramName("libOnPath.so");
  setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(frame.LabelName->windowText(), "Tidsplanlegger");
  EXPECT_EQ(frame.ProgramName(), "libOnPath.so");
}

// A new frame names the module holding its own code. Here that is the test executable, which has
// no version block, so only the name shows and the link keeps its design caption.
TEST(FrameAbout, DesignOfANewFrame) {
  TFrameAbout frame(nullptr);
  // The code is linked into this test program, which has no version block.
  EXPECT_EQ(frame.ProgramName(), realPath("/proc/self/exe"));
  EXPECT_EQ(captionsOf(frame), (Captions{frame.ProgramName(), "", "", "", "", res::kAboutWebAddress}));
  EXPECT_EQ(frame.size(), QSize(260, 192));
  // An empty list means every event handler named by the form's design is bound.
  EXPECT_EQ(frame.unboundHandlers(), std::vector<std::string>{});
  EXPECT_EQ(frame.ImageLogo->geometry(), QRect(8, 8, 200, 70));
  EXPECT_EQ(frame.ImageLogo->label()->pixmap().size(), QSize(200, 70));
  struct Place {
    ui::StaticText* label;
    int top;
  };
  for (const Place& p : {Place{frame.LabelName, 88}, Place{frame.LabelVersion, 104},
                         Place{frame.LabelProductVersion, 120}, Place{frame.LabelCopyright, 136},
                         Place{frame.LabelProject, 152}, Place{frame.LabelWebLink, 176}})
    EXPECT_EQ(p.label->pos(), QPoint(8, p.top)) << p.label->name();
  EXPECT_EQ(frame.LabelWebLink->label()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(frame.LabelWebLink->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(frame.LabelWebLink->font().pixelSize(), 11);
}

// Members are built in declaration order and destroyed in reverse. The desktop override is
// therefore active for the frame's whole life, and the frame is gone before the override ends.
class AboutLink : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_.show();
    // Waits until the window is exposed so that QTest mouse events reach a mapped window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame_));
    window_ = frame_.windowHandle();
    ASSERT_NE(window_, nullptr);
  }
  // The frame is top-level, so its coordinates are those of window_ and the label's centre can be
  // used directly as a click point.
  [[nodiscard]] QPoint linkPoint(int dx = 0) const {
    return frame_.LabelWebLink->geometry().center() + QPoint(dx, 0);
  }

  ui::TestDesktop desktop_;
  ui::DesktopOverride useDesktop_{desktop_};
  TFrameAbout frame_{nullptr};
  QWindow* window_ = nullptr;
};

// The opener reports failure, yet each click is still recorded and nothing else changes. The first
// click, before any load, opens the design caption. The third shows the caption goes to the opener
// verbatim, as one string with its shell characters intact.
TEST_F(AboutLink, ClickOpensExactlyTheCurrentCaption) {
  desktop_.linkOpenerStarts = false;  // the opener's answer changes nothing
  QTest::mouseClick(window_, Qt::LeftButton, {}, linkPoint());
  frame_.SetProgramName(versionFile(block(kFixed, kStrings)));
  QTest::mouseClick(window_, Qt::LeftButton, {}, linkPoint());
  frame_.LabelWebLink->setWindowText("file with spaces; $(rm -rf x) & 'quotes'");
  QTest::mouseClick(window_, Qt::LeftButton, {}, linkPoint());
  EXPECT_EQ(desktop_.openedLinks, (std::vector<std::string>{res::kAboutWebAddress, "https://example.org/rute",
                                                            "file with spaces; $(rm -rf x) & 'quotes'"}));
}

// Pressing on the link and releasing outside, the reverse, a right click and a click on another
// label: none of these opens anything. Only a left press and release both on the link count as a
// click.
TEST_F(AboutLink, NoClickWithoutPressAndReleaseOnTheLink) {
  const QPoint outside = frame_.LabelName->geometry().center();
  QTest::mousePress(window_, Qt::LeftButton, {}, linkPoint());
  QTest::mouseRelease(window_, Qt::LeftButton, {}, outside);
  QTest::mousePress(window_, Qt::LeftButton, {}, outside);
  QTest::mouseRelease(window_, Qt::LeftButton, {}, linkPoint());
  QTest::mouseClick(window_, Qt::RightButton, {}, linkPoint());
  QTest::mouseClick(window_, Qt::LeftButton, {}, frame_.LabelName->geometry().center());
  EXPECT_TRUE(desktop_.openedLinks.empty());
}

// The ToolTip help event is sent directly instead of waiting for the hover delay. The hint is
// hidden afterwards so it does not stay up for later tests.
TEST_F(AboutLink, HintShowsWhenThePointerRestsOnTheLink) {
  const QPoint local = frame_.LabelWebLink->rect().center();
  QHelpEvent rest(QEvent::ToolTip, local, frame_.LabelWebLink->mapToGlobal(local));
  QApplication::sendEvent(frame_.LabelWebLink, &rest);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(ui::fromQString(QToolTip::text()), res::kAboutWebLinkHint);
  QToolTip::hideText();
}

TEST(TimekeepXAbout, FormLayout) {
  TTimekeepXAbout about;
  EXPECT_EQ(ui::fromQString(about.windowTitle()), "About Timekeep");
  EXPECT_EQ(about.size(), QSize(359, 203));
  EXPECT_EQ(about.minimumSize(), about.maximumSize()) << "a dialog border: not sizeable";
  EXPECT_FALSE(about.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(about.windowFlags() & Qt::WindowMinimizeButtonHint);
  ASSERT_NE(about.OkBtn, nullptr);
  EXPECT_EQ(about.OkBtn->windowText(), "OK");
  EXPECT_EQ(about.OkBtn->geometry(), QRect(280, 8, 70, 22));
  EXPECT_EQ(about.OkBtn->anchors(), unsigned(ui::kAnchorTop | ui::kAnchorRight));
  ASSERT_NE(about.FrameAbout1, nullptr);
  EXPECT_EQ(about.FrameAbout1->parentWidget(), &about);
  EXPECT_EQ(about.FrameAbout1->geometry(), QRect(8, 8, 257, 192));
  EXPECT_EQ(about.firstTabStop(), about.OkBtn);
  EXPECT_EQ(about.unboundHandlers(), std::vector<std::string>{});
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  // The form opens centred on the primary screen's available area.
  EXPECT_EQ(about.geometry().center(), screen->availableGeometry().center());
}

// Each row closes the box a different way inside its modal loop: OK, Enter, Escape or the close
// box. It then checks the box was visible, its frame was filled, and the loop ended on its own.
TEST(TimekeepXAbout, ShowAboutRunsModallyUntilClosedEveryWay) {
  using Close = std::function<void(ui::Form&, QWindow*)>;
  struct Row {
    const char* how;
    Close close;
  };
  const Row rows[] = {
      {"OK clicked", [](ui::Form&, QWindow* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(315, 19)); }},
      {"Enter", [](ui::Form&, QWindow* w) { QTest::keyClick(w, Qt::Key_Return); }},
      {"Escape", [](ui::Form&, QWindow* w) { QTest::keyClick(w, Qt::Key_Escape); }},
      {"close box", [](ui::Form&, QWindow* w) { w->close(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    bool shown = false, ended = false;
    std::string frameName;
    InsideNextModal inside([&](ui::Form& about) {
      shown = about.isVisible();
      auto* box = dynamic_cast<TTimekeepXAbout*>(&about);
      if (!box) return;
      frameName = box->FrameAbout1->LabelName->windowText();
      // The form is activated so key clicks reach it rather than another window.
      about.activateWindow();
      row.close(about, about.windowHandle());
      // This is read before InsideNextModal's fallback Cancel runs, so true means the close step
      // itself ended the loop. No loop remaining also counts.
      ended = ui::ModalLoop::innermost() == nullptr || ui::ModalLoop::innermost()->hasEnded();
    });
    ShowAbout();
    EXPECT_TRUE(inside.ran());
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ended) << "the way of closing ended the loop itself";
    // The box's frame names the test executable, the module of the code that shows it.
    EXPECT_EQ(frameName, realPath("/proc/self/exe"));
    EXPECT_EQ(ui::ModalLoop::depth(), 0);
  }
}

// ModuleFileNameOf gives the resolved file of the module containing an address. For a static
// variable in the executable, that is the executable. For a function in the platform UI library,
// it is an absolute path naming that library. For null, it is empty. For a symbol of a library
// loaded by the COM loader, it is that library's own file.
TEST(ModuleFile, NamesTheModuleThatHoldsAnAddress) {
  static const int here = 0;
  EXPECT_EQ(ModuleFileNameOf(&here), realPath("/proc/self/exe"));
  // A shared library of the build: its full path.
  const std::string ui = ModuleFileNameOf(reinterpret_cast<const void*>(&ui::OpenLink));
  EXPECT_EQ(ui.front(), '/');
  EXPECT_NE(ui.find("libplatform_ui"), std::string::npos) << ui;
  EXPECT_EQ(ModuleFileNameOf(nullptr), "");
  // A library the object loader loaded (through a descriptor): its own file.
  const std::string keyhive = realPath(testing_support::buildDir() + "/lib/libKeyhive.so");
  std::string error;
  void* library = com::loadServerLibrary(keyhive, error);
  ASSERT_NE(library, nullptr) << error;
  EXPECT_EQ(ModuleFileNameOf(dlsym(library, "DllCanUnloadNow")), keyhive);
}
