// The six test dialogs driven through the real main form: each dialog is
// opened by its main-form button, worked while its modal run goes on, and
// closed; what the scheduler did is read back from the stored events and
// from the Logpane control's rows.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include "interfaces/keyhive/keyhive_dispids.h"
#include "interfaces/timekeep2/itimekeep2x.h"
#include "interfaces/timekeep2/timekeep2_dispids.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/regional_settings.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "platform/ui/push_button.h"
#include "testprogram/AddDlg.h"
#include "testprogram/CaptionDlg.h"
#include "testprogram/DeleteDlg.h"
#include "testprogram/EventListing.h"
#include "testprogram/Dialogs.h"
#include "testprogram/HostCalls.h"
#include "testprogram/IniRootDlg.h"
#include "testprogram/SetEnable.h"
#include "testprogram/SetEvents.h"
#include "testprogram/TKTest.h"
#include "testprogram/tests/program_test_support.h"

namespace {

using timekeep_test::GetText;

using timekeep_test_support::LogLine;

class DialogsTest : public timekeep_test_support::ProgramTest {
 protected:
  static void SetUpTestSuite() {
    ProgramTest::SetUpTestSuite();
    rtl::installRegionalSettings(rtl::RegionalSettings{});  // mm/dd/yyyy, ":" between the time fields
  }

  static ITimekeep2X& scheduler() { return *TimekeepTestForm->Timekeep2X(); }
  static IDispatch* schedulerDispatch() { return TimekeepTestForm->Timekeep2XDispatch(); }

  static void press(const char* mainFormButton) {
    auto* button = TimekeepTestForm->componentAs<ui::PushButton>(mainFormButton);
    ASSERT_NE(button, nullptr) << mainFormButton;
    button->click();
  }

  // Presses a main-form button and runs `inside` on the dialog of type T
  // while its modal run goes on, then closes the dialog.
  template <class T>
  static void whileOpen(const char* mainFormButton, const std::function<void(T&)>& inside) {
    bool ran = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = dynamic_cast<T*>(widget);
        if (!dialog || !dialog->isVisible()) continue;
        ran = true;
        inside(*dialog);
        dialog->close();
        return;
      }
    });
    timer.start(0);
    press(mainFormButton);
    EXPECT_TRUE(ran) << "no dialog was shown by " << mainFormButton;
  }

  // A user's choice in a drop-down list (sends the change notification).
  static void choose(ui::ComboBox* box, int index) { box->comboBox()->setCurrentIndex(index); }

  // Adds events through the Add dialog: each name with its frequency index.
  static void addThroughDialog(const std::vector<std::pair<std::string, int>>& events) {
    whileOpen<TfrmAddDlg>("btnAdd", [&](TfrmAddDlg& dialog) {
      for (const auto& [name, frequency] : events) {
        dialog.NameEdit->setWindowText(name);
        choose(dialog.FrequencyComboBox, frequency == 0 ? 1 : 0);  // make sure the choice changes
        choose(dialog.FrequencyComboBox, frequency);
        dialog.btnAdd->click();
      }
    });
  }

  static std::vector<LogLine> logRows() { return timekeep_test_support::LogLines(TimekeepTestForm->LogpaneX()); }

  // The rows other than scheduled-event lines (fast examples may fire while
  // a dialog is open), from `from` on.
  static std::vector<LogLine> reportRows(size_t from = 0) {
    std::vector<LogLine> rows;
    const std::vector<LogLine> all = logRows();
    for (size_t i = from; i < all.size(); ++i)
      if (!(all[i].kind == 1 && all[i].text == "Backup")) rows.push_back(all[i]);
    return rows;
  }

  static size_t countRows(const std::vector<LogLine>& rows, LONG kind, const std::string& sender,
                          const std::string& text) {
    size_t count = 0;
    for (const LogLine& row : rows)
      if (row.kind == kind && row.sender == sender && row.text == text) ++count;
    return count;
  }

  // A tag of the scheduler's store, read through the main form's Keyhive
  // control (given the scheduler's INI file first).
  static std::string storedTag(const std::string& path) {
    timekeep_test::SetProperty(TimekeepTestForm->Keyhive(), keyhive::DISPID_IniFile,
                               com::Variant::fromString(GetText(schedulerDispatch(), timekeep2::DISPID_IniFile)));
    com::Variant value = timekeep_test::CallMethod(
        TimekeepTestForm->Keyhive(), keyhive::DISPID_GetString,
        {com::Variant::fromString(path), com::Variant::fromString("<missing>")});
    std::string text;
    EXPECT_TRUE(value.toString(text));
    return text;
  }

  static bool flag(HRESULT (ITimekeep2X::*member)(BSTR, VARIANT_BOOL*), const std::string& name) {
    const com::Bstr eventName(name);
    VARIANT_BOOL value = VARIANT_FALSE;
    EXPECT_EQ((scheduler().*member)(eventName.get(), &value), S_OK);
    return value != VARIANT_FALSE;
  }
};

// Each frequency's examples, as the list fills them in, and every one of
// them accepted by the scheduler: eight adds give eight events. A once and
// an every-hour event are protected right after the add, which the log shows
// as a second "Event added".
TEST_F(DialogsTest, AddDialogExamplesOfEveryFrequencyAreAccepted) {
  struct Row {
    int index;
    std::string date;
    const char* time;
    const char* period;
  };
  const std::string today = rtl::formatShortDate(rtl::today());
  const std::vector<Row> examples{
      {1, "", "", "1"},         {2, "", "", "2"},          {3, "", "20", "3"},
      {4, "", "30", "4"},       {5, "", "08:00:00", "0"},  {6, "Monday", "12:00:00", "0"},
      {7, "20", "03:00:00", "0"}, {0, today, "08:00:00", "0"},  // "Once" chosen again: 8 o'clock
  };
  whileOpen<TfrmAddDlg>("btnAdd", [&](TfrmAddDlg& dialog) {
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Add Scheduled Event");
    EXPECT_EQ(dialog.NameEdit->windowText(), "Test");
    EXPECT_EQ(dialog.CommandEdit->windowText(), "Backup");
    EXPECT_EQ(dialog.FrequencyComboBox->currentIndex(), 0);
    EXPECT_EQ(dialog.DateEdit->windowText(), today);
    EXPECT_EQ(dialog.TimeEdit->windowText(), "20:00:00");
    EXPECT_EQ(dialog.PeriodEdit->windowText(), "0");
    EXPECT_TRUE(dialog.btnAdd->isEnabled());
    EXPECT_FALSE(dialog.DateEdit->isEnabled());
    for (const Row& row : examples) {
      SCOPED_TRACE(row.index);
      choose(dialog.FrequencyComboBox, row.index);
      EXPECT_EQ(dialog.DateEdit->windowText(), row.date);
      EXPECT_EQ(dialog.TimeEdit->windowText(), row.time);
      EXPECT_EQ(dialog.PeriodEdit->windowText(), row.period);
      dialog.NameEdit->setWindowText("Test" + std::to_string(row.index));
      dialog.btnAdd->click();
      EXPECT_FALSE(TimekeepTestForm->FAdding);
    }
  });
  EXPECT_EQ(timekeep_test::GetLong(schedulerDispatch(), timekeep2::DISPID_NoOfEvents), 8);
  const std::vector<LogLine> rows = reportRows();
  for (int index = 0; index < 8; ++index) {
    const std::string name = "Test" + std::to_string(index);
    const size_t expected = (index == 0 || index == 4) ? 2 : 1;
    EXPECT_EQ(countRows(rows, 1, name, "Event added"), expected) << name;
  }
  EXPECT_EQ(rows.size(), 10u);
  EXPECT_TRUE(flag(&ITimekeep2X::GetReadOnly, "Test0"));
  EXPECT_TRUE(flag(&ITimekeep2X::GetPeriodConfigurableOnly, "Test4"));
  EXPECT_FALSE(flag(&ITimekeep2X::GetReadOnly, "Test5"));
  // The weekly example sends the weekday number, not the text shown.
  EXPECT_EQ(storedTag("Events.Test6.DayOfWeek"), "1");
  EXPECT_EQ(storedTag("Events.Test7.DayOfMonth"), "20");
}

// Refused adds log the scheduler's one error line and no "Event added";
// the flag is down again afterwards.
TEST_F(DialogsTest, RefusedAddsLogOnlyTheError) {
  addThroughDialog({{"Twice", 5}});
  const size_t before = logRows().size();
  addThroughDialog({{"Twice", 5}, {"a.b", 5}});
  const std::vector<LogLine> rows = reportRows(before);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(countRows(rows, -1, "Twice", "Event already exist"), 1u);
  EXPECT_EQ(countRows(rows, -1, "a.b", "\".\" in EventName is not allowed"), 1u);
  EXPECT_FALSE(TimekeepTestForm->FAdding);
  EXPECT_EQ(timekeep_test::GetLong(schedulerDispatch(), timekeep2::DISPID_NoOfEvents), 1);
}

// A failure inside the scheduler (a day of month that is no integer) is shown
// by the default handler; the dialog stays open and the flag is cleared.
TEST_F(DialogsTest, AddFailureIsShownAndClearsTheFlag) {
  whileOpen<TfrmAddDlg>("btnAdd", [&](TfrmAddDlg& dialog) {
    choose(dialog.FrequencyComboBox, 7);
    dialog.DateEdit->setWindowText("x");
    dialog.btnAdd->click();
    EXPECT_FALSE(TimekeepTestForm->FAdding);
    EXPECT_TRUE(dialog.isVisible());
  });
  ASSERT_EQ(desktop.messageBoxes.size(), 1u);
  EXPECT_EQ(desktop.messageBoxes[0].text, "'x' is not a valid integer value");
  EXPECT_EQ(countRows(reportRows(), 1, "Test", "Event added"), 0u);
}

// The protected events stay in the Delete dialog's list; an unprotected one
// goes, and the next one's caption is shown.
TEST_F(DialogsTest, DeleteDialogKeepsProtectedEvents) {
  addThroughDialog({{"OnceEvent", 0}, {"HourEvent", 4}, {"DayEvent", 5}});
  const size_t before = logRows().size();
  whileOpen<TfrmDelete>("btnDelete", [&](TfrmDelete& dialog) {
    ASSERT_EQ(dialog.NameComboBox->count(), 3);
    // First shown centred on the main form.
    EXPECT_LE((dialog.frameGeometry().center() - TimekeepTestForm->frameGeometry().center()).manhattanLength(), 2);
    EXPECT_EQ(dialog.CaptionEdit->windowText(), "OnceEvent");
    dialog.btnDelete->click();
    choose(dialog.NameComboBox, 1);
    EXPECT_EQ(dialog.CaptionEdit->windowText(), "HourEvent");
    dialog.btnDelete->click();
    EXPECT_EQ(dialog.NameComboBox->count(), 3);
    choose(dialog.NameComboBox, 2);
    dialog.btnDelete->click();
    ASSERT_EQ(dialog.NameComboBox->count(), 2);
    EXPECT_EQ(dialog.NameComboBox->currentIndex(), 0);
    EXPECT_EQ(dialog.CaptionEdit->windowText(), "OnceEvent");
  });
  const std::vector<LogLine> rows = reportRows(before);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(countRows(rows, -1, "OnceEvent", "Event is ReadOnly"), 1u);
  EXPECT_EQ(countRows(rows, -1, "HourEvent", "Event is PeriodConfigurableOnly"), 1u);
  EXPECT_EQ(countRows(rows, 1, "DayEvent", "Event deleted"), 1u);
}

// Deleting the last event empties the dialog; Delete again sends an empty
// name, which the scheduler refuses.
TEST_F(DialogsTest, DeleteDialogAfterTheLastEvent) {
  addThroughDialog({{"Only", 5}});
  const size_t before = logRows().size();
  whileOpen<TfrmDelete>("btnDelete", [&](TfrmDelete& dialog) {
    dialog.btnDelete->click();
    EXPECT_EQ(dialog.NameComboBox->count(), 0);
    EXPECT_EQ(dialog.NameComboBox->currentIndex(), -1);
    EXPECT_EQ(dialog.CaptionEdit->windowText(), "");
    dialog.btnDelete->click();
  });
  const std::vector<LogLine> rows = reportRows(before);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(countRows(rows, 1, "Only", "Event deleted"), 1u);
  EXPECT_EQ(countRows(rows, -1, "", "Event does not exist"), 1u);
}

TEST_F(DialogsTest, EnableDialogWithoutEventsSendsAnEmptyName) {
  whileOpen<TfrmSetEnable>("btnSetEnable", [&](TfrmSetEnable& dialog) {
    EXPECT_EQ(dialog.NameComboBox->count(), 0);
    dialog.btnSet->click();
    EXPECT_EQ(dialog.CurrentEdit->windowText(), "");
    EXPECT_EQ(dialog.btnSet->windowText(), "Enable");
  });
  const std::vector<LogLine> rows = reportRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(countRows(rows, -1, "", "Event does not exist"), 1u);
}

// A disabled event shows "FALSE"; Set enables it, shows "TRUE" with the
// caption "Disable" and the log shows the change; Set again disables it.
TEST_F(DialogsTest, EnableDialogTurnsTheStateOver) {
  addThroughDialog({{"Daily", 5}});
  const com::Bstr name("Daily");
  VARIANT_BOOL done = VARIANT_FALSE;
  ASSERT_EQ(scheduler().SetEnable(name.get(), VARIANT_FALSE, &done), S_OK);
  const size_t before = logRows().size();
  whileOpen<TfrmSetEnable>("btnSetEnable", [&](TfrmSetEnable& dialog) {
    EXPECT_EQ(dialog.CurrentEdit->windowText(), "FALSE");
    EXPECT_EQ(dialog.btnSet->windowText(), "Enable");
    dialog.btnSet->click();
    EXPECT_EQ(dialog.CurrentEdit->windowText(), "TRUE");
    EXPECT_EQ(dialog.btnSet->windowText(), "Disable");
    EXPECT_TRUE(flag(&ITimekeep2X::GetEnable, "Daily"));
    dialog.btnSet->click();
    EXPECT_EQ(dialog.CurrentEdit->windowText(), "FALSE");
  });
  EXPECT_EQ(countRows(reportRows(before), 1, "Daily", "Event changed"), 2u);
  EXPECT_FALSE(flag(&ITimekeep2X::GetEnable, "Daily"));
}

// The caption dialog: it opens on the first event, choosing an index shows
// its event; Set Caption with an empty caption field calls nothing, with text
// it renames the caption.
TEST_F(DialogsTest, CaptionDialogSetsOnlyWithBothFields) {
  addThroughDialog({{"First", 5}, {"Second", 5}});
  const size_t before = logRows().size();
  whileOpen<TfrmCaptionDlg>("btnSetCaption", [&](TfrmCaptionDlg& dialog) {
    EXPECT_EQ(dialog.NoEdit->windowText(), "2");
    // Opened on the first event.
    EXPECT_EQ(dialog.EventNoComboBox->currentIndex(), 0);
    EXPECT_EQ(dialog.NameEdit->windowText(), "First");
    EXPECT_EQ(dialog.CaptionEdit->windowText(), "First");
    choose(dialog.EventNoComboBox, 1);
    EXPECT_EQ(dialog.NameEdit->windowText(), "Second");
    EXPECT_EQ(dialog.CaptionEdit->windowText(), "Second");
    dialog.CaptionEdit->setWindowText("");
    dialog.btnSetCaption->click();
    EXPECT_TRUE(reportRows(before).empty());
    dialog.CaptionEdit->setWindowText("Renamed");
    dialog.btnSetCaption->click();
  });
  EXPECT_EQ(storedTag("Events.Second.Caption"), "Renamed");
  EXPECT_EQ(countRows(reportRows(before), 1, "Second", "Event changed"), 1u);
}

// The file choice: ".ini" must stand in the full path with its case; a
// refusal keeps the field and disables OK; a cancelled choice changes
// nothing.
TEST_F(DialogsTest, IniFileChoiceComparesTheMarkWithItsCase) {
  const std::string folder = std::filesystem::current_path().string();
  struct Choice {
    const char* name;
    std::optional<std::string> chosen;
    bool accepted;
  };
  const std::vector<Choice> choices{
      {"capital extension refused", folder + "/Other.INI", false},
      {"mark in a folder name accepted", folder + "/conf.ini.d/file.txt", true},
      {"cancel changes nothing", std::nullopt, false},
  };
  for (const Choice& choice : choices) {
    SCOPED_TRACE(choice.name);
    desktop.messageBoxes.clear();
    desktop.fileAnswers = {choice.chosen};
    whileOpen<TfrmIniRoot>("btnIniRoot", [&](TfrmIniRoot& dialog) {
      const std::string shown = dialog.IniFileEdit->windowText();
      EXPECT_EQ(shown, folder + "/Timekeep.ini");
      EXPECT_TRUE(dialog.btnOK->isEnabled());
      dialog.btnBrowse->click();
      ASSERT_FALSE(desktop.fileDialogs.empty());
      EXPECT_EQ(desktop.fileDialogs.back().filter, "Ini Files (*.ini)|*.ini");
      EXPECT_EQ(desktop.fileDialogs.back().initialDir, folder);
      EXPECT_EQ(desktop.fileDialogs.back().initialFile, folder + "/Timekeep.ini");
      if (choice.accepted) {
        EXPECT_EQ(dialog.IniFileEdit->windowText(), *choice.chosen);
        EXPECT_TRUE(dialog.btnOK->isEnabled());
        EXPECT_TRUE(desktop.messageBoxes.empty());
      } else if (choice.chosen) {
        EXPECT_EQ(dialog.IniFileEdit->windowText(), shown);
        EXPECT_FALSE(dialog.btnOK->isEnabled());
        ASSERT_EQ(desktop.messageBoxes.size(), 1u);
        EXPECT_EQ(desktop.messageBoxes[0].text, "Please choose a .ini file");
        EXPECT_EQ(desktop.messageBoxes[0].flags & MB_ICONMASK, MB_ICONERROR);
        EXPECT_EQ(desktop.messageBoxes[0].flags & MB_TYPEMASK, MB_OK);
      } else {
        EXPECT_EQ(dialog.IniFileEdit->windowText(), shown);
        EXPECT_TRUE(dialog.btnOK->isEnabled());
        EXPECT_TRUE(desktop.messageBoxes.empty());
      }
    });
  }
}

// "..." opens in the folder of the file that the field names, with that file
// chosen; relative names count from the start folder.
TEST_F(DialogsTest, IniFileChoiceStartsAtTheFileInTheField) {
  const std::string folder = std::filesystem::current_path().string();
  struct Case {
    std::string field, dir, file;
  };
  const std::vector<Case> cases{
      {"sub/Other.ini", folder + "/sub", folder + "/sub/Other.ini"},
      {"/var/tmp/a.ini", "/var/tmp", "/var/tmp/a.ini"},
      {"", folder, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    desktop.fileAnswers.clear();
    std::optional<ui::OpenFileRequest> asked;
    desktop.fileAnswerer = [&](const ui::OpenFileRequest& request) -> std::optional<std::string> {
      asked = request;
      return std::nullopt;
    };
    whileOpen<TfrmIniRoot>("btnIniRoot", [&](TfrmIniRoot& dialog) {
      dialog.IniFileEdit->setWindowText(c.field);
      dialog.btnBrowse->click();
    });
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->initialDir, c.dir);
    EXPECT_EQ(asked->initialFile, c.file);
  }
  desktop.fileAnswerer = nullptr;
}

// OK without a typed root sets the INI file and an empty root, even when the
// scheduler had one, and closes the dialog; an emptied path makes OK do
// nothing.
TEST_F(DialogsTest, IniRootOkSetsFileThenEmptyRoot) {
  timekeep_test::SetProperty(schedulerDispatch(), timekeep2::DISPID_Root, com::Variant::fromString("Sub"));
  const std::string other = (std::filesystem::current_path() / "Other.ini").string();
  bool closedByOk = false;
  whileOpen<TfrmIniRoot>("btnIniRoot", [&](TfrmIniRoot& dialog) {
    EXPECT_EQ(dialog.RootEdit->windowText(), "");
    dialog.IniFileEdit->setWindowText("");
    EXPECT_FALSE(dialog.btnOK->isEnabled());
    dialog.btnOKClick();
    EXPECT_TRUE(dialog.isVisible());
    dialog.IniFileEdit->setWindowText(other);
    EXPECT_TRUE(dialog.btnOK->isEnabled());
    dialog.btnOK->click();
    closedByOk = dialog.modalResult() == ui::mrOk;
  });
  EXPECT_TRUE(closedByOk);
  EXPECT_EQ(GetText(schedulerDispatch(), timekeep2::DISPID_IniFile), other);
  EXPECT_EQ(GetText(schedulerDispatch(), timekeep2::DISPID_Root), "");
}

TEST_F(DialogsTest, SetCommandsSendsTheTextAsTyped) {
  for (const char* commands : {"Backup;Copy", ""}) {
    SCOPED_TRACE(commands);
    whileOpen<TfrmSetEvents>("btnSetEvents", [&](TfrmSetEvents& dialog) {
      EXPECT_TRUE(dialog.EventsEdit->isEnabled());
      dialog.EventsEdit->setWindowText(commands);
      dialog.btnOK->click();
    });
    EXPECT_EQ(GetText(schedulerDispatch(), timekeep2::DISPID_Commands), commands);
  }
}

// Without an INI file the Add and Set Commands dialogs open with their input
// disabled.
TEST_F(DialogsTest, DialogsWithoutAnIniFileDisableTheirInput) {
  timekeep_test::SetProperty(schedulerDispatch(), timekeep2::DISPID_IniFile, com::Variant::fromString(""));
  whileOpen<TfrmAddDlg>("btnAdd", [&](TfrmAddDlg& dialog) {
    for (ui::Control* control : std::vector<ui::Control*>{dialog.btnAdd, dialog.NameEdit, dialog.CommandEdit,
                                                          dialog.FrequencyComboBox})
      EXPECT_FALSE(control->isEnabled()) << control->name();
    EXPECT_TRUE(dialog.btnClose->isEnabled());
  });
  whileOpen<TfrmSetEvents>("btnSetEvents", [&](TfrmSetEvents& dialog) {
    EXPECT_FALSE(dialog.EventsEdit->isEnabled());
    EXPECT_FALSE(dialog.btnOK->isEnabled());
  });
}

// The road of one scheduled event: the every-2-seconds example added in the
// Add dialog fires while the dialog stays open, and each firing is logged
// with the event's name and command.
TEST_F(DialogsTest, AddedEventFiresAndIsLoggedWhileTheDialogIsOpen) {
  whileOpen<TfrmAddDlg>("btnAdd", [&](TfrmAddDlg& dialog) {
    dialog.NameEdit->setWindowText("Road");
    choose(dialog.FrequencyComboBox, timekeep2::fqSecond);
    dialog.btnAdd->click();
    ui::Application::runFor(std::chrono::milliseconds(2700));
  });
  const std::vector<LogLine> rows = logRows();
  EXPECT_EQ(countRows(rows, 1, "Road", "Event added"), 1u);
  EXPECT_GE(countRows(rows, 1, "Road", "Backup"), 1u);
}

TEST(EventListingTest, NamesStandBetweenTwoSemicolons) {
  struct Row {
    const char* listing;
    std::vector<std::string> names;
  };
  const std::vector<Row> rows{
      {"", {}},
      {";", {}},
      {";A;B;", {"A", "B"}},
      {":x:;A;", {"A"}},      // a tag list in front is no name
      {";A;;B", {"A"}},       // empty runs and text after the last ";" are none
  };
  for (const Row& row : rows) EXPECT_EQ(timekeep_test::EventNames(row.listing), row.names) << row.listing;
  EXPECT_EQ(timekeep_test::EventsNodePath(""), "Events");
  EXPECT_EQ(timekeep_test::EventsNodePath("Sub.Node"), "Sub.Node.Events");
}

}  // namespace
