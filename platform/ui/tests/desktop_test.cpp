/*
 * Tests the desktop layer behind message boxes, file dialogs, pop-up menus, the cursor and link
 * opening. A ui::TestDesktop, installed for one scope by ui::DesktopOverride, records every
 * request and answers it from its queues, its answerer function or a refusing default. The
 * RealDesktop tests drive ui::SystemDesktop against real Qt windows instead. There, OnFirstModal
 * acts on the window from inside the modal loop, because the loop blocks the test until the window
 * closes. One test puts a script named xdg-open first on PATH and polls the file it writes, to see
 * exactly what arguments the system opener received.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "platform/testing/test_support.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal_loop.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/test_desktop.h"
#include "platform/ui/tests/test_window.h"

using namespace std::chrono_literals;

TEST(MessageBoxAnswerer, RecordsWhatWasAskedAndAnswersFromTheQueueThenTheFunctionThenRefuses) {
  ui::TestDesktop desktop;
  ui::DesktopOverride use(desktop);
  // One queued answer. The first box takes IDYES. The second finds the queue empty and no answerer
  // set, so it gets the refusing answer of MB_YESNO, which is IDNO.
  desktop.messageBoxAnswers = {IDYES};
  EXPECT_EQ(ui::MessageBox(7, "Delete node\n\"A.B\"?", "Keyhive", MB_YESNO | MB_ICONQUESTION), IDYES);
  EXPECT_EQ(ui::MessageBox(0, "second", "Keyhive", MB_YESNO | MB_ICONQUESTION), IDNO) << "refusing";
  // Set after two boxes, so it decides only the third. It sees the whole request and can answer by
  // its text.
  desktop.messageBoxAnswerer = [](const ui::MessageBoxRequest& r) {
    return r.text == "third" ? IDCANCEL : IDOK;
  };
  EXPECT_EQ(ui::MessageBox(0, "third", "", MB_OKCANCEL), IDCANCEL);
  // Answered and refused boxes are both recorded, in order. The first keeps owner 7 and its text
  // unchanged, newline and quotes included.
  ASSERT_EQ(desktop.messageBoxes.size(), 3u);
  EXPECT_EQ(desktop.messageBoxes[0].owner, 7u);
  EXPECT_EQ(desktop.messageBoxes[0].text, "Delete node\n\"A.B\"?");
  EXPECT_EQ(desktop.messageBoxes[0].caption, "Keyhive");
  EXPECT_EQ(desktop.messageBoxes[0].flags, MB_YESNO | MB_ICONQUESTION);
}

// The refusing answer is the most negative button of each set: Cancel where the set has one, else
// No, else OK. Icon flags make no difference.
TEST(MessageBoxAnswerer, RefusingAnswerOfEachButtonSet) {
  EXPECT_EQ(ui::refusingAnswer(MB_OK | MB_ICONINFORMATION), IDOK);
  EXPECT_EQ(ui::refusingAnswer(MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(ui::refusingAnswer(MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(ui::refusingAnswer(MB_YESNOCANCEL), IDCANCEL);
}

TEST(FileDialogAnswerer, RecordsTheRequestAndAnswersAPathOrCancel) {
  ui::TestDesktop desktop;
  ui::DesktopOverride use(desktop);
  // One queued path: the first call returns it, and the second finds nothing left and returns
  // nullopt, as a cancelled dialog does. Both requests are still recorded.
  desktop.fileAnswers = {std::string("/tmp/x.ini")};
  ui::OpenFileRequest request;
  request.filter = "Ini files (*.ini)|*.ini||";
  request.defaultExtension = "ini";
  request.initialFile = "Timekeep.ini";
  EXPECT_EQ(ui::GetOpenFileName(request), std::optional<std::string>("/tmp/x.ini"));
  EXPECT_EQ(ui::GetOpenFileName(request), std::nullopt) << "no answer left: cancel";
  ASSERT_EQ(desktop.fileDialogs.size(), 2u);
  EXPECT_EQ(desktop.fileDialogs[0].filter, "Ini files (*.ini)|*.ini||");
  EXPECT_EQ(desktop.fileDialogs[0].initialFile, "Timekeep.ini");
}

TEST(FileFilter, ReadsTheTextFormIntoQtNameFilters) {
  using ui::FileFilter;
  // The text form is pairs of description and patterns, separated by bars and ended by a double
  // bar.
  EXPECT_EQ(ui::parseFileFilter("Ini files (*.ini)|*.ini||"),
            (std::vector<FileFilter>{{"Ini files (*.ini)", {"*.ini"}}}));
  // Patterns split at semicolons with their spaces trimmed. Everything after the double bar is
  // ignored.
  EXPECT_EQ(ui::parseFileFilter("Text|*.txt; *.log|All files (*.*)|*.*||ignored|*.x"),
            (std::vector<FileFilter>{{"Text", {"*.txt", "*.log"}}, {"All files (*.*)", {"*.*"}}}));
  EXPECT_TRUE(ui::parseFileFilter("").empty());
  // A description with no pattern part gives no filter at all.
  EXPECT_TRUE(ui::parseFileFilter("No patterns||").empty());
  // Qt takes each description as the name filter, reading its patterns from the parentheses;
  // "(*.*)" is written as "(*)".
  EXPECT_EQ(ui::qtNameFilters("Ini files (*.ini)|*.ini|All files (*.*)|*.*||"),
            (QStringList{"Ini files (*.ini)", "All files (*)"}));
  // The extension is added only when the last path component has no dot. A dot in a directory name
  // does not count, and an empty extension leaves the path as it is.
  EXPECT_EQ(ui::withDefaultExtension("/a/b/Timekeep", "ini"), "/a/b/Timekeep.ini");
  EXPECT_EQ(ui::withDefaultExtension("/a.d/Timekeep.cfg", "ini"), "/a.d/Timekeep.cfg");
  EXPECT_EQ(ui::withDefaultExtension("/a.d/Timekeep", ""), "/a.d/Timekeep");
}

TEST(PopupMenu, OnlyAnEnabledItemCanBeChosenAndTheChoiceCanBePosted) {
  ui::TestDesktop desktop;
  ui::DesktopOverride use(desktop);
  ui::PopupMenu menu;
  EXPECT_TRUE(menu.addItem(10, "Add"));
  EXPECT_TRUE(menu.addItem(11, "Edit", false));
  // A duplicate id is refused, and so is id 0, which track returns for no choice.
  EXPECT_FALSE(menu.addItem(10, "again")) << "ids are unique";
  EXPECT_FALSE(menu.addItem(0, "zero"));
  // Three answers in turn: 11 names the disabled item and 99 names no item, so both tracks return
  // 0. The 10 is left for trackAndPost.
  desktop.menuAnswers = {11, 99, 10};
  EXPECT_EQ(menu.track(0, 150, 40), 0) << "disabled";
  EXPECT_EQ(menu.track(0, 150, 40), 0) << "no such item";
  // Each track records the menu as shown, with its position and the enabled flag of every item.
  ASSERT_EQ(desktop.popupMenus.size(), 2u);
  EXPECT_EQ(desktop.popupMenus[0].x, 150);
  EXPECT_EQ(desktop.popupMenus[0].items.size(), 2u);
  EXPECT_FALSE(desktop.popupMenus[0].items[1].enabled);

  std::vector<ui_test::LoggedMessage> log;
  ui_test::LoggingWindow owner(&log);
  // trackAndPost returns the chosen id and posts WM_COMMAND to the owner. The message arrives only
  // when processPending runs the queue, and its wParam packs the id with the code kMenuCommand.
  EXPECT_EQ(menu.trackAndPost(owner.hwnd(), 1, 2), 10);
  EXPECT_TRUE(log.empty()) << "posted, not sent";
  ui::Application::processPending();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].message, WM_COMMAND);
  EXPECT_EQ(ui::commandId(log[0].wParam), 10);
  EXPECT_EQ(ui::commandCode(log[0].wParam), kMenuCommand);
}

TEST(CursorAndLinks, TestsSetThePointerAndSeeTheExactLink) {
  ui::TestDesktop desktop;
  ui::DesktopOverride use(desktop);
  // The test desktop's cursor field is what GetCursorPos reports.
  desktop.cursor = {600, 321};
  EXPECT_EQ(ui::GetCursorPos(), (ui::ScreenPoint{600, 321}));
  // Spaces and shell characters must reach the recorded list unchanged.
  const std::string link = "http://example.org/a b?x=1&y=$(id);`id`";
  EXPECT_TRUE(ui::OpenLink(link));
  EXPECT_FALSE(ui::OpenLink("")) << "an empty link opens nothing";
  // The empty link returned false and was never recorded, so only one link is in the list.
  EXPECT_EQ(desktop.openedLinks, (std::vector<std::string>{link}));
}

TEST(CursorAndLinks, TheRealOpenerGetsTheLinkAsItsOneArgumentWithoutAShell) {
  // A stand-in xdg-open first on PATH writes its arguments, one per line.
  const std::string dir = testing_support::freshDir("opener");
  const std::string out = dir + "/arguments";
  {
    std::ofstream script(dir + "/xdg-open");
    // Writes to a .tmp file and then renames it, so the polling reader never sees a half-written
    // file.
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << out << ".tmp\n"
           << "mv " << out << ".tmp " << out << "\n";
  }
  // Without the execute bits the opener could not run the script.
  chmod((dir + "/xdg-open").c_str(), 0755);
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  // Prepending the directory makes this script the first xdg-open found.
  setenv("PATH", (dir + ":" + savedPath).c_str(), 1);

  // If a shell parsed this link, the $(touch ...) part would create the file "pwned" in the test
  // directory.
  const std::string link = "http://example.org/?q=a b&c=$(touch " + dir + "/pwned);`x`";
  ui::SystemDesktop system;
  const bool started = system.openLink(link);
  // PATH is restored before the assertion, so a failing ASSERT_TRUE, which returns at once, still
  // leaves PATH as it was.
  setenv("PATH", savedPath.c_str(), 1);
  ASSERT_TRUE(started);

  std::string written;
  // The opener runs on its own, so the file is polled up to 200 times at 10 ms each, about two
  // seconds in all.
  for (int i = 0; i < 200 && written.empty(); ++i) {
    std::ifstream in(out);
    std::stringstream all;
    all << in.rdbuf();
    written = all.str();
    if (written.empty()) std::this_thread::sleep_for(10ms);
  }
  // One line equal to the whole link means it arrived as one argument, neither split nor expanded.
  EXPECT_EQ(written, link + "\n");
  struct stat info{};
  EXPECT_NE(stat((dir + "/pwned").c_str(), &info), 0) << "nothing was run by a shell";
}

namespace {

// Runs action on the window of the first modal loop that starts.
class OnFirstModal {
 public:
  // Installs a global entered-callback for ui::ModalLoop, which the next modal loop calls with
  // itself once it has started.
  explicit OnFirstModal(std::function<void(QWidget*)> action) {
    ui::ModalLoop::setEnteredCallback([action](ui::ModalLoop& loop) {
      // Cleared before the action runs, so a modal loop that the action opens, or any later one,
      // does not run the action again.
      ui::ModalLoop::setEnteredCallback(nullptr);
      action(loop.window());
    });
  }
  // Also cleared on destruction, in case no modal loop ever started, so a later test does not
  // inherit the callback.
  ~OnFirstModal() { ui::ModalLoop::setEnteredCallback(nullptr); }
  OnFirstModal(const OnFirstModal&) = delete;
  OnFirstModal& operator=(const OnFirstModal&) = delete;
};

}  // namespace

TEST(RealDesktop, AMessageBoxRunsModallyWithItsButtonsIconAndTextAndReturnsThePressedId) {
  OnFirstModal press([](QWidget* window) {
    auto* box = qobject_cast<QMessageBox*>(window);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    // The <b> tags must appear as written, which shows the box does not render its text as rich
    // text.
    EXPECT_EQ(box->text(), "Delete node\n\"<b>A</b>\"?") << "plain text";
    EXPECT_EQ(box->windowTitle(), "Keyhive");
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    ASSERT_NE(box->button(QMessageBox::Yes), nullptr);
    ASSERT_NE(box->button(QMessageBox::No), nullptr);
    // Clicking ends the box's loop, and messageBox returns the id of the pressed button.
    box->button(QMessageBox::Yes)->click();
  });
  ui::SystemDesktop system;
  // The fields are owner, text, caption and flags, the same fields the test desktop records.
  EXPECT_EQ(system.messageBox({0, "Delete node\n\"<b>A</b>\"?", "Keyhive", MB_YESNO | MB_ICONQUESTION}),
            IDYES);
}

TEST(RealDesktop, TheOpenFileDialogAddsTheDefaultExtensionAndCancelGivesNothing) {
  const std::string dir = testing_support::freshDir("open");
  ui::OpenFileRequest request;
  request.filter = "Ini files (*.ini)|*.ini||";
  request.defaultExtension = "ini";
  // The initial file has no extension, so accepting it unchanged shows the default extension being
  // added.
  request.initialFile = dir + "/Timekeep";
  ui::SystemDesktop system;
  {
    OnFirstModal accept([](QWidget* window) {
      auto* dialog = qobject_cast<QFileDialog*>(window);
      ASSERT_NE(dialog, nullptr);
      // Only the one pair is in the filter, so only its description appears.
      EXPECT_EQ(dialog->nameFilters(), QStringList{"Ini files (*.ini)"});
      // Accepting with nothing typed returns the initial file plus ".ini".
      static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(system.openFileName(request), std::optional<std::string>(dir + "/Timekeep.ini"));
  }
  OnFirstModal reject([](QWidget* window) { qobject_cast<QDialog*>(window)->reject(); });
  EXPECT_EQ(system.openFileName(request), std::nullopt);
}

TEST(RealDesktop, APopupMenuRunsInAModalLoopAndGivesTheTriggeredItem) {
  OnFirstModal choose([](QWidget* window) {
    auto* menu = qobject_cast<QMenu*>(window);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_FALSE(menu->actions()[2]->isEnabled());
    menu->actions()[0]->trigger();
    menu->hide();
  });
  ui::SystemDesktop system;
  // Owner 0 at 10,10. The default-constructed middle item becomes a separator, which still counts
  // as one of the menu's three actions. Triggering "Add" and hiding the menu ends the loop with 5.
  EXPECT_EQ(system.popupMenu({0, 10, 10, {{5, "Add"}, {}, {6, "Edit", false}}}), 5);
}

namespace {

// Where a box or dialog of each kind opens over an owner window: centred on
// it where the screen has room, else moved just inside the screen's free
// area. Each box is placed, then closed as by Escape.
struct Placement {
  // Frame geometry includes the window decorations. Both frames are read at the same moment, while
  // the box is open.
  QRect frame;
  QRect ownerFrame;
};

struct BoxKind {
  const char* what;
  std::function<void(HWND owner)> open;
};

// Seven kinds: four message boxes with different buttons and icons, a box with owner 0, and a
// template dialog with and without an owner. Each open call blocks in a modal loop until the box
// closes.
std::vector<BoxKind> boxKinds() {
  using namespace ui;
  // A 180 by 90 unit popup with a caption and a single OK button.
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 180;
  t.cy = 90;
  t.items = {{ControlClass::Button, IDOK, "OK", {60, 70, 50, 14}, WS_CHILD | WS_VISIBLE | WS_TABSTOP}};
  // Each call makes its own SystemDesktop for one box.
  auto box = [](UINT flags) {
    return [flags](HWND owner) {
      ui::SystemDesktop system;
      (void)system.messageBox({owner, "Delete node \"A\"?", "Keyhive", flags});
    };
  };
  return {
      {"information box", box(MB_OK | MB_ICONINFORMATION)},
      {"confirmation box", box(MB_YESNO | MB_ICONQUESTION)},
      {"warning box", box(MB_OKCANCEL | MB_ICONEXCLAMATION)},
      {"error box", box(MB_OK | MB_ICONERROR)},
      {"box without an owner", [box](HWND) { box(MB_OK | MB_ICONINFORMATION)(0); }},
      {"dialog", [t](HWND owner) {
         ui::Dialog dialog;
         (void)dialog.doModal(t, ui::Window::fromHandle(owner));
       }},
      {"dialog without an owner", [t](HWND) {
         ui::Dialog dialog;
         (void)dialog.doModal(t);
       }},
  };
}

Placement placeOver(ui::Window& owner, const BoxKind& kind) {
  Placement seen;
  // Reads both frames inside the loop while the box is shown, then closes it with Escape so that
  // kind.open returns.
  OnFirstModal close([&seen, &owner](QWidget* window) {
    seen.frame = window->frameGeometry();
    seen.ownerFrame = owner.frameGeometry();
    QTest::keyClick(window, Qt::Key_Escape);
  });
  kind.open(owner.hwnd());
  return seen;
}

}  // namespace

TEST(RealDesktop, BoxesAndDialogsOpenCentredOnTheirOwnerAndInsideTheScreen) {
  // The available geometry leaves out the parts of the screen that panels take.
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  std::vector<ui_test::LoggedMessage> log;
  ui_test::LoggingWindow owner(&log);
  owner.resize(300, 200);
  // Placed freely, and at the bottom right corner, where a box centred on it
  // would reach beyond the screen.
  for (const QPoint at : {QPoint(120, 90), QPoint(area.right() - 150, area.bottom() - 60)}) {
    owner.move(at);
    owner.show();
    // No window is active (as without a window manager): the one visible
    // window is the owner of a box that names none.
    QApplication::setActiveWindow(nullptr);
    // With no active window, defaultOwner picks the one visible window. Boxes given no owner
    // therefore open over it too.
    ASSERT_EQ(ui::defaultOwner(), &owner);
    for (const BoxKind& kind : boxKinds()) {
      SCOPED_TRACE(std::string(kind.what) + " over an owner at " + std::to_string(at.x()) + "," +
                   std::to_string(at.y()));
      const Placement seen = placeOver(owner, kind);
      ASSERT_FALSE(seen.frame.isEmpty());
      EXPECT_TRUE(area.contains(seen.frame)) << "on the screen";
      // The box's own size, centred on the owner's frame centre: where the box would sit if
      // nothing moved it.
      QRect centred(QPoint(0, 0), seen.frame.size());
      centred.moveCenter(seen.ownerFrame.center());
      if (area.contains(centred))
        EXPECT_EQ(seen.frame.topLeft(), centred.topLeft()) << "centred on the owner";
      else
        EXPECT_EQ(seen.frame.bottomRight(), area.bottomRight()) << "moved just inside";
    }
    // Hidden so the owner can be moved and shown again at the next position.
    owner.hide();
  }
}
