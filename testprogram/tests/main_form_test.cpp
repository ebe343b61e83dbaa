// The main form: start-up and FormCreate, the plain buttons, the log lines
// the scheduler's events become, the end of the program, and the road of one
// scheduled event from the Add dialog to the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QPalette>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "interfaces/logpane/logpane_dispids.h"
#include "interfaces/timekeep2/timekeep2_dispids.h"
#include "platform/testing/tab_walk.h"
#include "platform/testing/test_support.h"
#include "platform/testing/two_tone_palette.h"
#include "platform/ui/application.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal_loop.h"
#include "platform/ui/push_button.h"
#include "testprogram/AddDlg.h"
#include "testprogram/CaptionDlg.h"
#include "testprogram/DeleteDlg.h"
#include "testprogram/Dialogs.h"
#include "testprogram/HostCalls.h"
#include "testprogram/IniRootDlg.h"
#include "testprogram/SetEnable.h"
#include "testprogram/SetEvents.h"
#include "testprogram/TKTest.h"
#include "testprogram/tests/program_test_support.h"

using namespace std::chrono_literals;
using timekeep_test::GetBool;
using timekeep_test::GetLong;
using timekeep_test::GetText;
using timekeep_test_support::LogLine;
using timekeep_test_support::ProgramTest;

namespace {

ui::PushButton* Button(ui::Form* form, const char* name) {
  auto* button = form->componentAs<ui::PushButton>(name);
  EXPECT_NE(button, nullptr) << name;
  return button;
}

// Runs `action` inside the next modal loop that starts, with that loop's
// window; the action is expected to end the loop.
void OnNextModal(std::function<void(QWidget* window)> action) {
  ui::ModalLoop::setEnteredCallback([action = std::move(action)](ui::ModalLoop& loop) {
    ui::ModalLoop::setEnteredCallback({});
    action(loop.window());
  });
}

// Adds an event through a new Add dialog, as a user does: the frequency
// chosen in the list (its example values follow), the name typed, Add pressed.
void AddThroughDialog(const std::string& name, int frequency) {
  OnNextModal([&](QWidget* window) {
    auto* dialog = dynamic_cast<TfrmAddDlg*>(window);
    ASSERT_NE(dialog, nullptr);
    if (frequency != 0) {
      ASSERT_TRUE(dialog->FrequencyComboBox->setCurrentIndex(frequency));
      dialog->FrequencyComboBoxChange();
    }
    dialog->NameEdit->setWindowText(name);
    dialog->btnAdd->click();
    dialog->btnClose->click();
  });
  Button(TimekeepTestForm, "btnAdd")->click();
}

std::string SchedulerText(DISPID id) { return GetText(TimekeepTestForm->Timekeep2XDispatch(), id); }

}  // namespace

class MainFormTest : public ProgramTest {};

TEST_F(MainFormTest, StartUpMakesEveryFormAndFormCreateSetsUpTheControls) {
  ASSERT_NE(TimekeepTestForm, nullptr);
  for (const void* dialog : {static_cast<const void*>(frmSetEvents), static_cast<const void*>(frmIniRoot),
                             static_cast<const void*>(frmAddDlg), static_cast<const void*>(frmDelete),
                             static_cast<const void*>(frmSetEnable), static_cast<const void*>(frmCaptionDlg)})
    EXPECT_NE(dialog, nullptr);
  for (const ui::Form* form : std::initializer_list<const ui::Form*>{TimekeepTestForm, frmSetEvents, frmIniRoot,
                                                                     frmAddDlg, frmDelete, frmSetEnable, frmCaptionDlg})
    EXPECT_EQ(form->unboundHandlers(), std::vector<std::string>{}) << form->windowTitle().toStdString();
  // The dialogs were made after FormCreate set the INI file: their create
  // handlers saw it and left their fields enabled.
  EXPECT_TRUE(frmSetEvents->componentAs<ui::Edit>("EventsEdit")->isEnabled());
  EXPECT_TRUE(frmAddDlg->btnAdd->isEnabled());

  IDispatch* scheduler = TimekeepTestForm->Timekeep2XDispatch();
  EXPECT_EQ(SchedulerText(timekeep2::DISPID_IniFile), folder + "/Timekeep.ini");
  EXPECT_FALSE(GetBool(scheduler, timekeep2::DISPID_CloseButton));
  EXPECT_TRUE(GetBool(scheduler, timekeep2::DISPID_VisibleButtons));
  EXPECT_EQ(SchedulerText(timekeep2::DISPID_Commands), ";");
  EXPECT_EQ(SchedulerText(timekeep2::DISPID_Root), "");
  EXPECT_EQ(GetLong(scheduler, timekeep2::DISPID_NoOfEvents), 0);
  EXPECT_EQ(SchedulerText(timekeep2::DISPID_Caption), "TimekeepX");
  EXPECT_EQ(Button(TimekeepTestForm, "btnHide")->windowText(), "Hide Buttons");

  IDispatch* log = TimekeepTestForm->LogpaneX();
  EXPECT_EQ(GetText(log, logpane::DISPID_EventCaption), "Description");
  EXPECT_EQ(GetText(log, logpane::DISPID_SenderCaption), "Event");
  EXPECT_EQ(GetText(log, logpane::DISPID_TimeCaption), "Time");
  EXPECT_EQ(GetLong(log, logpane::DISPID_MaxNoOfEvents), 250);
  EXPECT_TRUE(Log().empty());
  EXPECT_FALSE(TimekeepTestForm->FAdding);
  EXPECT_TRUE(desktop.messageBoxes.empty());
}

TEST_F(MainFormTest, FormHasItsButtonColumnAndPanels) {
  ui::Form& form = *TimekeepTestForm;
  EXPECT_EQ(form.windowTitle().toStdString(), "TimekeepTestForm");
  EXPECT_EQ(form.size(), QSize(672, 496));
  const struct {
    const char* name;
    const char* caption;
    int top;
  } buttons[] = {{"btnClose", "Close", 8},          {"btnAbout", "About", 32},
                 {"btnAdd", "Add", 57},             {"btnDelete", "Delete", 82},
                 {"btnHide", "Hide Buttons", 107},  {"btnIniRoot", "Set IniFile", 132},
                 {"btnSetEvents", "Set Commands", 157}, {"btnSetEnable", "Enable Event", 182},
                 {"btnSetCaption", "Set Caption", 207}};
  for (const auto& row : buttons) {
    ui::PushButton* button = Button(&form, row.name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->windowText(), row.caption) << row.name;
    EXPECT_EQ(button->geometry(), QRect(576, row.top, 80, 22)) << row.name;
  }
  EXPECT_EQ(form.cancelId(), Button(&form, "btnClose")->id());
  EXPECT_EQ(form.activeControl(), Button(&form, "btnClose"));
}

TEST_F(MainFormTest, HideButtonTogglesTheSchedulerButtonsAndItsCaption) {
  IDispatch* scheduler = TimekeepTestForm->Timekeep2XDispatch();
  ui::PushButton* hide = Button(TimekeepTestForm, "btnHide");
  hide->click();
  EXPECT_FALSE(GetBool(scheduler, timekeep2::DISPID_VisibleButtons));
  EXPECT_EQ(hide->windowText(), "Show Buttons");
  hide->click();
  EXPECT_TRUE(GetBool(scheduler, timekeep2::DISPID_VisibleButtons));
  EXPECT_EQ(hide->windowText(), "Hide Buttons");
}

TEST_F(MainFormTest, EachAddLogsItsAdditionOncePerEventItRaises) {
  struct Case {
    const char* name;
    int frequency;
    std::vector<LogLine> lines;
  };
  // A once event is made read-only and an every-hour event
  // period-configurable-only right after the add: that change is logged as
  // an addition too.
  const Case cases[] = {
      {"OnceEvent", 0, {{1, "OnceEvent", "Event added"}, {1, "OnceEvent", "Event added"}}},
      {"HourlyEvent", 4, {{1, "HourlyEvent", "Event added"}, {1, "HourlyEvent", "Event added"}}},
      {"DailyEvent", 5, {{1, "DailyEvent", "Event added"}}},
  };
  for (const Case& c : cases) {
    AddThroughDialog(c.name, c.frequency);
    EXPECT_EQ(NewLines(), c.lines) << c.name;
    EXPECT_FALSE(TimekeepTestForm->FAdding) << c.name;
  }
  EXPECT_EQ(GetLong(TimekeepTestForm->Timekeep2XDispatch(), timekeep2::DISPID_NoOfEvents), 3);

  // A later change of the daily event is a change.
  OnNextModal([](QWidget* window) {
    auto* dialog = dynamic_cast<TfrmSetEnable*>(window);
    ASSERT_NE(dialog, nullptr);
    const int daily = dialog->NameComboBox->findExact("DailyEvent");
    ASSERT_GE(daily, 0);
    ASSERT_TRUE(dialog->NameComboBox->setCurrentIndex(daily));
    dialog->NameComboBoxChange();
    EXPECT_EQ(dialog->CurrentEdit->windowText(), "TRUE");
    dialog->btnSet->click();
    EXPECT_EQ(dialog->CurrentEdit->windowText(), "FALSE");
    dialog->btnClose->click();
  });
  Button(TimekeepTestForm, "btnSetEnable")->click();
  EXPECT_EQ(NewLines(), (std::vector<LogLine>{{1, "DailyEvent", "Event changed"}}));
  EXPECT_TRUE(desktop.messageBoxes.empty());
}

TEST_F(MainFormTest, RefusedAddLogsOneErrorLineAndNoAddition) {
  AddThroughDialog("Twice", 5);
  (void)NewLines();
  AddThroughDialog("Twice", 5);
  const std::vector<LogLine> lines = NewLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].kind, -1);
  EXPECT_EQ(lines[0].sender, "Twice");
  EXPECT_EQ(lines[0].text, "Event already exist");
  EXPECT_FALSE(TimekeepTestForm->FAdding);
}

TEST_F(MainFormTest, DeletedEventIsLoggedAndLeavesTheList) {
  AddThroughDialog("Daily", 5);
  (void)NewLines();
  OnNextModal([](QWidget* window) {
    auto* dialog = dynamic_cast<TfrmDelete*>(window);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->NameComboBox->count(), 1);
    EXPECT_EQ(dialog->CaptionEdit->windowText(), "Daily");
    dialog->btnDelete->click();
    EXPECT_EQ(dialog->NameComboBox->count(), 0);
    dialog->btnClose->click();
  });
  Button(TimekeepTestForm, "btnDelete")->click();
  EXPECT_EQ(NewLines(), (std::vector<LogLine>{{1, "Daily", "Event deleted"}}));
}

TEST_F(MainFormTest, EmptyFolderOpensTheFilledDialogsEmpty) {
  OnNextModal([](QWidget* window) {
    auto* dialog = dynamic_cast<TfrmDelete*>(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->NameComboBox->count(), 0);
    EXPECT_EQ(dialog->NameComboBox->currentIndex(), -1);
    EXPECT_EQ(dialog->CaptionEdit->windowText(), "");
    dialog->btnClose->click();
  });
  Button(TimekeepTestForm, "btnDelete")->click();
  OnNextModal([](QWidget* window) {
    auto* dialog = dynamic_cast<TfrmCaptionDlg*>(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->NoEdit->windowText(), "0");
    EXPECT_EQ(dialog->EventNoComboBox->count(), 0);
    dialog->btnClose->click();
  });
  Button(TimekeepTestForm, "btnSetCaption")->click();
  EXPECT_TRUE(desktop.messageBoxes.empty());
}

TEST_F(MainFormTest, CaptionDialogIsFilledWithTheFirstEvent) {
  AddThroughDialog("First", 5);
  AddThroughDialog("Second", 5);
  OnNextModal([](QWidget* window) {
    auto* dialog = dynamic_cast<TfrmCaptionDlg*>(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->NoEdit->windowText(), "2");
    EXPECT_EQ(dialog->EventNoComboBox->count(), 2);
    EXPECT_EQ(dialog->EventNoComboBox->currentIndex(), 0);
    EXPECT_EQ(dialog->NameEdit->windowText(), "First");
    EXPECT_EQ(dialog->CaptionEdit->windowText(), "First");
    dialog->btnClose->click();
  });
  Button(TimekeepTestForm, "btnSetCaption")->click();
}

TEST_F(MainFormTest, FailedCallIsShownByTheDefaultHandlerAndTheProgramGoesOn) {
  // A member the control does not have fails; the handler stops there.
  bool after = false;
  timekeep_test::RunGuarded([&] {
    (void)timekeep_test::CallMethod(TimekeepTestForm->LogpaneX(), 9999, {});
    after = true;
  });
  EXPECT_FALSE(after);
  ASSERT_EQ(desktop.messageBoxes.size(), 1u);
  EXPECT_FALSE(desktop.messageBoxes[0].text.empty());
  EXPECT_EQ(desktop.messageBoxes[0].flags & MB_TYPEMASK, MB_OK);
  // The program goes on.
  AddThroughDialog("Afterwards", 5);
  EXPECT_EQ(NewLines(), (std::vector<LogLine>{{1, "Afterwards", "Event added"}}));
}

TEST_F(MainFormTest, CloseEscapeAndCloseBoxEndTheProgram) {
  const struct {
    const char* how;
    std::function<void()> end;
  } ways[] = {
      {"Close button", [] { Button(TimekeepTestForm, "btnClose")->click(); }},
      {"Esc", [] { QTest::keyClick(TimekeepTestForm, Qt::Key_Escape); }},
      {"close box", [] { static_cast<QWidget*>(TimekeepTestForm)->close(); }},
  };
  for (const auto& way : ways) {
    bool ended = false;
    QTimer::singleShot(0, [&] { way.end(); });
    // A safety net: a loop that does not end is a failure, not a hang.
    QTimer::singleShot(5000, [&] {
      if (!ended) ui::ModalLoop::endInnermost(-7);
    });
    const int result = program->Run();
    ended = true;
    EXPECT_NE(result, -7) << way.how;
    EXPECT_FALSE(TimekeepTestForm->isVisible()) << way.how;
  }
}

TEST_F(MainFormTest, ScheduledEventsAreLoggedWhileADialogIsOpen) {
  AddThroughDialog("Fast", 1);  // every 100 ms
  (void)NewLines();
  std::vector<LogLine> whileOpen;
  OnNextModal([&](QWidget* window) {
    auto* dialog = dynamic_cast<TfrmDelete*>(window);
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < 30 && whileOpen.empty(); ++i) {
      ui::Application::runFor(100ms);
      whileOpen = NewLines();
    }
    dialog->btnClose->click();
  });
  Button(TimekeepTestForm, "btnDelete")->click();
  ASSERT_FALSE(whileOpen.empty());
  EXPECT_EQ(whileOpen[0], (LogLine{1, "Fast", "Backup"}));
}

// The road of one scheduled event: the Add dialog's every-2-seconds example
// is stored, loaded, falls due and is written to the log.
TEST_F(MainFormTest, EveryTwoSecondsExampleFiresAndIsLogged) {
  AddThroughDialog("Test", 2);
  // A slow run may see the event fall due before the first look at the log,
  // so the lines are gathered until the event's line is among them.
  const LogLine added{1, "Test", "Event added"}, fired{1, "Test", "Backup"};
  std::vector<LogLine> lines = NewLines();
  const auto hasFired = [&] { return std::find(lines.begin(), lines.end(), fired) != lines.end(); };
  for (int i = 0; i < 100 && !hasFired(); ++i) {
    ui::Application::runFor(100ms);
    for (LogLine& line : NewLines()) lines.push_back(std::move(line));
  }
  ASSERT_TRUE(hasFired()) << "no scheduled event within 10 seconds";
  EXPECT_EQ(lines.front(), added);
  EXPECT_EQ(lines.at(1), fired) << "nothing between the addition and the event";
}

TEST_F(MainFormTest, AboutShowsTheSchedulerAboutBoxModally) {
  bool shown = false;
  OnNextModal([&](QWidget* window) {
    shown = window != nullptr && window != TimekeepTestForm;
    ui::ModalLoop::endInnermost(IDOK);
  });
  Button(TimekeepTestForm, "btnAbout")->click();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(desktop.messageBoxes.empty());
}

// The forms are freed at the end with the scheduler in them, which saves its
// list order; a new start in the same folder finds the events again.
TEST_F(MainFormTest, RestartInTheSameFolderFindsTheEventsInTheirOrder) {
  AddThroughDialog("Alpha", 5);
  AddThroughDialog("Beta", 7);
  program->Finish();
  EXPECT_EQ(TimekeepTestForm, nullptr);
  EXPECT_EQ(frmDelete, nullptr);
  StartProgram();
  ITimekeep2X* scheduler = TimekeepTestForm->Timekeep2X();
  EXPECT_EQ(GetLong(TimekeepTestForm->Timekeep2XDispatch(), timekeep2::DISPID_NoOfEvents), 2);
  const char* expected[] = {"Alpha", "Beta"};
  for (LONG i = 0; i < 2; ++i) {
    com::Bstr name;
    VARIANT_BOOL found = VARIANT_FALSE;
    ASSERT_EQ(scheduler->GetEventNo(i, name.put(), &found), S_OK);
    EXPECT_TRUE(found);
    EXPECT_EQ(name.toUtf8(), expected[i]);
  }
  EXPECT_TRUE(Log().empty());
}

// Without the libraries registered the program says what to do and fails.
TEST(ProgramStartTest, UnregisteredLibrariesGiveAClearErrorAndExitNonZero) {
  const std::string folder = testing_support::freshDir("unregistered");
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("TIMEKEEP_REGISTRY", QString::fromStdString(folder + "/empty-registry"));
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(QString::fromStdString(folder));
  process.start(QString::fromStdString(testing_support::buildDir() + "/bin/TimekeepTest"), {});
  ASSERT_TRUE(process.waitForFinished(20000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_NE(process.exitCode(), 0);
  const std::string error = process.readAllStandardError().toStdString();
  EXPECT_NE(error.find("scripts/run.sh"), std::string::npos) << error;
  EXPECT_NE(error.find("Timekeep2.Timekeep2X"), std::string::npos) << error;
}

// A stored event that does not load makes setting the INI file fail inside
// FormCreate: the default handler shows why, FormCreate stops there, and the
// program starts all the same.
class DamagedStoreTest : public ProgramTest {
 protected:
  bool StartsProgram() const override { return false; }
};

TEST_F(DamagedStoreTest, FailingFormCreateIsShownAndTheProgramStarts) {
  {
    std::ofstream ini(folder + "/Timekeep.ini");
    ini << "[Events]\n[Events.Bad]\nCaption=Bad\nCommand=c\nFrequency=5\nTime=late\nOrder=0\nEnabled=TRUE\n";
  }
  StartProgram();
  ASSERT_NE(frmCaptionDlg, nullptr);
  ASSERT_EQ(desktop.messageBoxes.size(), 1u);
  EXPECT_NE(desktop.messageBoxes[0].text.find("late"), std::string::npos) << desktop.messageBoxes[0].text;
  EXPECT_EQ(desktop.messageBoxes[0].flags & MB_TYPEMASK, MB_OK);
  // The steps after the failing one did not run.
  EXPECT_EQ(GetText(TimekeepTestForm->LogpaneX(), logpane::DISPID_EventCaption), "Event");
}

// The main form and the dialogs take the button-face colour, also where the
// style's window colour differs from it.
class UnstartedProgramTest : public ProgramTest {
 protected:
  bool StartsProgram() const override { return false; }
};

TEST_F(UnstartedProgramTest, FormsHaveTheButtonFaceColour) {
  const testing_support::TwoTonePalette style;
  StartProgram();
  for (QWidget* form : {static_cast<QWidget*>(TimekeepTestForm), static_cast<QWidget*>(frmDelete)})
    EXPECT_EQ(form->palette().color(QPalette::Window), testing_support::kTestButtonFace)
        << form->windowTitle().toStdString();
  program->Finish();
}

TEST_F(MainFormTest, CloseShowsItHasTheFocusAtStart) {
  QImage close;
  QImage about;
  QColor ink;
  OnNextModal([&](QWidget* window) {
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    ui::Application::processPending();
    close = Button(TimekeepTestForm, "btnClose")->button()->grab().toImage();
    about = Button(TimekeepTestForm, "btnAbout")->button()->grab().toImage();
    ink = Button(TimekeepTestForm, "btnClose")->button()->palette().color(QPalette::ButtonText);
    Button(TimekeepTestForm, "btnClose")->click();
  });
  TimekeepTestForm->Run();
  ASSERT_FALSE(close.isNull());
  // The dotted rectangle 4 pixels inside the focused button's edge; none on
  // the others.
  const auto dots = [&](const QImage& image) {
    int count = 0;
    for (int x = 4; x < image.width() - 4; ++x)
      if (image.pixelColor(x, 4) == ink) ++count;
    return count;
  };
  EXPECT_GE(dots(close), (close.width() - 8) / 2 - 1);
  EXPECT_EQ(dots(about), 0);
}

namespace {

// The control that has the keyboard focus, named as the forms name it: a
// component of the main form, "Timekeep2X." and the component of the
// scheduler's form, or "LogpaneX" for the log.
std::string FocusedControl() {
  std::string name;
  for (QWidget* up = QApplication::focusWidget(); up; up = up->parentWidget()) {
    auto* control = dynamic_cast<ui::Control*>(up);
    if (control && name.empty()) name = control->name().empty() ? "?" : control->name();
    if (auto* form = dynamic_cast<ui::Form*>(up)) {
      if (form != TimekeepTestForm) return "Timekeep2X." + name;
      return name == "?" ? "LogpaneX" : name;
    }
  }
  return "(no focus)";
}

// The scheduler's form inside the main form.
ui::Form* SchedulerForm() {
  for (QWidget* widget : TimekeepTestForm->findChildren<QWidget*>())
    if (auto* form = dynamic_cast<ui::Form*>(widget)) return form;
  return nullptr;
}

// The scheduler's event list, once the main form (window) is active.
ui::ListView* SchedulerList(QWidget* window) {
  if (!QTest::qWaitForWindowActive(window)) return nullptr;
  ui::Form* scheduler = SchedulerForm();
  return scheduler ? scheduler->componentAs<ui::ListView>("EventsListView") : nullptr;
}

// A click on a row of the scheduler's list, through the main form's window.
void ClickSchedulerRow(QWidget* window, ui::ListView& list, int row) {
  QWidget* viewport = list.treeWidget()->viewport();
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                    window->mapFromGlobal(viewport->mapToGlobal(list.rowRect(row).center())));
}

}  // namespace

TEST_F(MainFormTest, TabWalksTheSchedulerTheLogAndTheButtonsBothWays) {
  for (const char* name : {"First", "Middle", "Last"}) AddThroughDialog(name, 5);
  // A row in the middle is selected, so each of the scheduler's buttons is
  // enabled; its own Close button stays hidden.
  const std::vector<std::string> cycle = {
      "btnClose",      "btnAbout",      "btnAdd",         "btnDelete",
      "btnHide",       "btnIniRoot",    "btnSetEvents",   "btnSetEnable",
      "btnSetCaption", "Timekeep2X.EventsListView",       "Timekeep2X.btnAdd",
      "Timekeep2X.btnEdit",             "Timekeep2X.btnDelete", "Timekeep2X.btnUp",
      "Timekeep2X.btnDown",             "Timekeep2X.btnExecute", "LogpaneX",
      "btnClose"};
  std::vector<std::string> forward;
  std::vector<std::string> backward;
  OnNextModal([&](QWidget* window) {
    ui::ListView* list = SchedulerList(window);
    ASSERT_NE(list, nullptr);
    ClickSchedulerRow(window, *list, 1);
    EXPECT_EQ(list->selectedRow(), 1);
    TimekeepTestForm->setActiveControl(Button(TimekeepTestForm, "btnClose"));
    std::tie(forward, backward) = testing_support::walkTabCycle(cycle.size(), FocusedControl);
    Button(TimekeepTestForm, "btnClose")->click();
  });
  TimekeepTestForm->Run();
  EXPECT_EQ(forward, cycle) << "Tab from Close";
  EXPECT_EQ(backward, cycle) << "Shift+Tab from Close, read back to front";
}

// Esc ends the program from inside the scheduler too (its list and each of
// its six buttons), where the focus lands after every add or edit, as it
// does from the log and the button column.
class EscFromTheScheduler : public ProgramTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EscFromTheScheduler, ReachesClose) {
  const char* part = GetParam();
  for (const char* name : {"First", "Middle", "Last"}) AddThroughDialog(name, 5);
  bool ended = false;
  std::string focused;
  OnNextModal([&](QWidget* window) {
    ui::ListView* list = SchedulerList(window);
    ASSERT_NE(list, nullptr);
    ClickSchedulerRow(window, *list, 1);  // every button enabled
    ui::Control* control = SchedulerForm()->component(part);
    ASSERT_NE(control, nullptr);
    (control == list ? list->treeWidget() : control->widget())->setFocus(Qt::TabFocusReason);
    focused = FocusedControl();
    QTimer::singleShot(5000, [&] {
      if (!ended) ui::ModalLoop::endInnermost(-7);
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  });
  const int result = TimekeepTestForm->Run();
  ended = true;
  EXPECT_EQ(focused, std::string("Timekeep2X.") + part);
  EXPECT_NE(result, -7) << "Esc did not end the program";
  EXPECT_FALSE(TimekeepTestForm->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Parts, EscFromTheScheduler,
                         ::testing::Values("EventsListView", "btnAdd", "btnEdit", "btnDelete", "btnUp", "btnDown",
                                           "btnExecute"));

// With no events and no log lines, Tab into the event list and on into the
// log shows a dotted rectangle round the inside of each while it has the
// focus.
TEST_F(MainFormTest, TheEmptyListAndLogShowTheFocus) {
  struct Seen {
    std::string focused;
    bool dottedTop = false;  // text-coloured pixels every other place along the view's top
  };
  std::vector<Seen> seen;
  OnNextModal([&](QWidget* window) {
    ui::ListView* list = SchedulerList(window);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rowCount(), 0);
    auto look = [&] {
      auto* view = qobject_cast<QTreeWidget*>(QApplication::focusWidget());
      Seen s{FocusedControl(), false};
      if (view) {
        const QImage image = view->viewport()->grab().toImage();
        const QRgb ink = view->palette().color(QPalette::Active, QPalette::Text).rgb();
        int dots = 0;
        for (int x = 0; x < image.width(); ++x) dots += image.pixel(x, 0) == ink ? 1 : 0;
        s.dottedTop = dots * 2 >= image.width() - 2;
      }
      seen.push_back(s);
    };
    TimekeepTestForm->setActiveControl(Button(TimekeepTestForm, "btnSetCaption"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // the event list
    look();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // Add, the only enabled button
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // the log
    look();
    Button(TimekeepTestForm, "btnClose")->click();
  });
  TimekeepTestForm->Run();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].focused, "Timekeep2X.EventsListView");
  EXPECT_TRUE(seen[0].dottedTop);
  EXPECT_EQ(seen[1].focused, "LogpaneX");
  EXPECT_TRUE(seen[1].dottedTop);
}
