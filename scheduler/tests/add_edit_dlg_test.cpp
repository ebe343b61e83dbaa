// The add/edit dialog over a real Keyhive control and INI file, with a
// scheduler control as its owner, a test clock (Monday 4 March 2024, 10:00)
// and the test desktop answering its message boxes. Input is typed and
// clicked with QTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/keyhive/keyhive_dispids.h"
#include "platform/rtl/errors.h"
#include "platform/ui/check_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/date_time_picker.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/push_button.h"
#include "platform/ui/static_text.h"
#include "platform/ui/test_desktop.h"
#include "scheduler/AddEditDlg.h"
#include "scheduler/KHVAccess.h"
#include "scheduler/tests/member_test_support.h"

// Gives the tests the dialog's Keyhive wrapper, so they can attach a refusing control in place of
// the real one.
struct AddEditDlgAccess {
  static keyhive::KeyhiveWrapper& keyhive(TfrmAddEdit& d) { return d.Keyhive; }
};

namespace {

using member_test::errorLine;
using member_test::MemberTest;
using member_test::sectionKeys;
using Keys = std::vector<std::string>;


// Whether OK wrote the event, and the name it reports then.
bool accepted(const TfrmAddEdit& d) { return d.Outcome() && d.Outcome()->Accepted; }
// Returns "(none)" when there is no outcome or it was not accepted, so a failure prints something
// readable.
std::string acceptedName(const TfrmAddEdit& d) { return accepted(d) ? d.Outcome()->EventName : "(none)"; }

// Takes a copy and sorts it, so key lists compare regardless of write order.
Keys sorted(Keys keys) {
  std::sort(keys.begin(), keys.end());
  return keys;
}

const std::string kSameName = "Two events with same name is not allowed";

// MemberTest supplies the INI file, the test clock, the log and the owner control used here.
class AddEditTest : public MemberTest {
 protected:
  // Starts every test with no queued message-box answers.
  AddEditTest() { desktop_.messageBoxAnswers.clear(); }

  // Builds the dialog with the fixture's control as owner. It checks the dialog obtained a Keyhive
  // control and points it at the test INI file with an empty root.
  std::unique_ptr<TfrmAddEdit> dialog() {
    auto d = std::make_unique<TfrmAddEdit>(x());
    EXPECT_TRUE(d->hasKeyhive());
    d->SetIniFileAndRoot(iniPath_, "");
    return d;
  }
  // Prepared as the owner prepares it, and shown (modeless) for input.
  std::unique_ptr<TfrmAddEdit> openAdd(const std::string& commands = "start;stop", int order = 0) {
    auto d = dialog();
    // Picker defaults come from the test clock at this point, so setting the clock after openAdd
    // would not change them.
    d->ResetPickersToNow();
    d->FillCommandList(commands);
    d->FOrder = order;
    d->show();
    return d;
  }
  std::unique_ptr<TfrmAddEdit> openEdit(const std::string& name, int order = 0) {
    auto d = dialog();
    d->LoadEvent(name);
    // ";" gives an empty command list, as the FillCommandList rows show.
    d->FillCommandList(";");
    d->FOrder = order;
    d->show();
    return d;
  }

  static ui::Edit& edit(TfrmAddEdit& d, const char* name) { return *d.componentAs<ui::Edit>(name); }
  static ui::ComboBox& combo(TfrmAddEdit& d, const char* name) { return *d.componentAs<ui::ComboBox>(name); }
  static ui::Control& part(TfrmAddEdit& d, const char* name) { return *d.component(name); }
  static bool okEnabled(TfrmAddEdit& d) { return part(d, "btnOK").isEnabled(); }

  // Typing through QTest goes through the edit's filters and change handlers, just as user input
  // would.
  static void type(ui::Edit& e, const std::string& text) { QTest::keyClicks(e.lineEdit(), QString::fromStdString(text)); }
  // The user picks an item of a drop-down list.
  static void choose(ui::ComboBox& box, int index) { box.comboBox()->setCurrentIndex(index); }
  static void click(TfrmAddEdit& d, const char* button) {
    QTest::mouseClick(part(d, button).widget(), Qt::LeftButton);
  }

  // Name, command and frequency of a new event, typed and chosen.
  static void fillNew(TfrmAddEdit& d, const std::string& name, int frequency) {
    type(edit(d, "NameEdit"), name);
    // The command combo is editable, so the command is typed into its line edit rather than chosen
    // from the list.
    QTest::keyClicks(combo(d, "CommandComboBox").comboBox()->lineEdit(), "run");
    choose(combo(d, "FrequencyComboBox"), frequency);
  }

  ui::TestDesktop desktop_;
  ui::DesktopOverride desktopOverride_{desktop_};
};

// --- The form and its layout table --------------------------------------------

TEST_F(AddEditTest, FormComponentsSitWhereTheResourcePutsThem) {
  auto d = dialog();
  EXPECT_EQ(d->size(), QSize(500, 243));
  EXPECT_EQ(d->windowTitle(), "AddEdit");
  EXPECT_EQ(d->unboundHandlers(), std::vector<std::string>{});
  const struct {
    const char* name;
    QRect geometry;
  } rows[] = {{"EventsGroupBox", {8, 8, 397, 97}},      {"ScheduleGroupBox", {8, 112, 397, 97}},
              {"btnOK", {414, 8, 70, 22}},              {"btnCancel", {414, 36, 70, 22}},
              {"EnabledCheckBox", {88, 18, 97, 17}},    {"NameEdit", {88, 40, 301, 21}},
              {"CommandComboBox", {88, 64, 301, 21}},   {"FrequencyComboBox", {88, 16, 301, 21}}};
  for (const auto& row : rows) EXPECT_EQ(part(*d, row.name).geometry(), row.geometry) << row.name;
  // OK starts disabled because the name and command are still empty.
  EXPECT_FALSE(okEnabled(*d));
  EXPECT_FALSE(d->componentAs<ui::CheckBox>("EnabledCheckBox")->isChecked());
  EXPECT_EQ(combo(*d, "FrequencyComboBox").currentIndex(), 0);
  EXPECT_EQ(combo(*d, "FrequencyComboBox").itemText(1), "Every 100th ms");
  EXPECT_EQ(combo(*d, "CommandComboBox").count(), 0);
}

// For each frequency 0 to 7, checks which date and time label and input show, their captions, and
// where they sit. The time row moves up to 40 when there is no date row. Each label sits 4 below
// its input.
TEST_F(AddEditTest, EachFrequencyShowsItsRows) {
  const struct {
    int frequency;
    const char* dateLabel;  // null: hidden
    const char* dateInput;
    const char* timeLabel;
    int timeTop;
    const char* timeInput;
  } rows[] = {
      {0, "Date:", "DatePicker", "Time:", 64, "TimePicker"},
      {1, nullptr, nullptr, "Period:", 40, "TimeEdit"},
      {2, nullptr, nullptr, "Period:", 40, "TimeEdit"},
      {3, "Period:", "DateEdit", "Seconds:", 64, "TimeEdit"},
      {4, "Period:", "DateEdit", "Minutes:", 64, "TimeEdit"},
      {5, nullptr, nullptr, "Time:", 40, "TimePicker"},
      {6, "Day of week:", "DateComboBox", "Time:", 64, "TimePicker"},
      {7, "Day of month:", "DateEdit", "Time:", 64, "TimePicker"},
  };
  auto d = openAdd();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.frequency);
    choose(combo(*d, "FrequencyComboBox"), row.frequency);
    auto& dateLabel = *d->componentAs<ui::StaticText>("DateLabel");
    auto& timeLabel = *d->componentAs<ui::StaticText>("TimeLabel");
    EXPECT_EQ(dateLabel.isVisible(), row.dateLabel != nullptr);
    if (row.dateLabel) {
      EXPECT_EQ(dateLabel.windowText(), row.dateLabel);
      EXPECT_EQ(dateLabel.y(), 44);
    }
    for (const char* input : {"DateEdit", "DateComboBox", "DatePicker"}) {
      const bool shown = row.dateInput && std::string(input) == row.dateInput;
      EXPECT_EQ(part(*d, input).isVisible(), shown) << input;
      if (shown) {
        EXPECT_EQ(part(*d, input).pos(), QPoint(88, 40));
      }
    }
    EXPECT_TRUE(timeLabel.isVisible());
    EXPECT_EQ(timeLabel.windowText(), row.timeLabel);
    EXPECT_EQ(timeLabel.y(), row.timeTop + 4);
    for (const char* input : {"TimePicker", "TimeEdit"}) {
      const bool shown = std::string(input) == row.timeInput;
      EXPECT_EQ(part(*d, input).isVisible(), shown) << input;
      if (shown) {
        EXPECT_EQ(part(*d, input).pos(), QPoint(88, row.timeTop));
      }
    }
  }
  // The presets of the last two rows: today's weekday and day of month.
  choose(combo(*d, "FrequencyComboBox"), 6);
  // Choosing weekly or monthly presets today's weekday and day of month from the clock (Monday,
  // the 4th).
  EXPECT_EQ(combo(*d, "DateComboBox").windowText(), "Monday");
  choose(combo(*d, "FrequencyComboBox"), 7);
  EXPECT_EQ(edit(*d, "DateEdit").windowText(), "4");
}

// --- A new event ---------------------------------------------------------------

TEST_F(AddEditTest, AWeeklyEventTakesTodaysWeekdayAndIsStoredWithItsFlagsOff) {
  // Weekdays are stored as 1 for Monday through 7 for Sunday. Sunday 10 March gives DayOfWeek=7.
  // The time comes from the clock because openAdd reads it after the clock is set.
  const struct {
    ui::LocalDateTime today;
    const char* weekday;
    const char* stored;
  } rows[] = {{{2024, 3, 10, 8, 5, 9, 0}, "Sunday", "DayOfWeek=7"}, {{2024, 3, 4, 8, 5, 9, 0}, "Monday", "DayOfWeek=1"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.weekday);
    // Resets the INI each row so the name "Backup" is free again.
    load("");
    ASSERT_TRUE(clock_.set(row.today));
    auto d = openAdd("start;stop", 3);
    fillNew(*d, "Backup", 6);
    EXPECT_EQ(combo(*d, "DateComboBox").windowText(), row.weekday);
    ASSERT_TRUE(okEnabled(*d));
    click(*d, "btnOK");
    EXPECT_EQ(acceptedName(*d), "Backup");
    EXPECT_FALSE(d->isVisible());
    // Order=3 comes from openAdd. Enabled is FALSE because the check box starts unchecked. Key
    // order is part of what is checked.
    EXPECT_EQ(sectionKeys(readIni(), "Events.Backup"),
              (Keys{"Caption=Backup", "Command=run", "Frequency=6", "ReadOnly=FALSE", "PeriodConfigOnly=FALSE",
                    row.stored, "Time=08:05:09", "Order=3", "Enabled=FALSE"}));
  }
}

// A once event stores the clock's date as Year, Month and Day and is enabled by the check-box
// click. A per-minute event stores the typed texts as they are: Period=0 and Time=007 with its
// leading zeros.
TEST_F(AddEditTest, OnceAndMinuteEventsWriteTheirScheduleTags) {
  load("");
  {
    auto d = openAdd();
    fillNew(*d, "Once", 0);
    d->componentAs<ui::CheckBox>("EnabledCheckBox")->click();
    click(*d, "btnOK");
  }
  {
    auto d = openAdd();
    fillNew(*d, "Minute", 3);
    type(edit(*d, "DateEdit"), "0");
    type(edit(*d, "TimeEdit"), "007");
    click(*d, "btnOK");
  }
  const std::string ini = readIni();
  EXPECT_EQ(sectionKeys(ini, "Events.Once"),
            (Keys{"Caption=Once", "Command=run", "Frequency=0", "ReadOnly=FALSE", "PeriodConfigOnly=FALSE",
                  "Year=2024", "Month=03", "Day=04", "Time=10:00:00", "Order=0", "Enabled=TRUE"}));
  EXPECT_EQ(sectionKeys(ini, "Events.Minute"),
            (Keys{"Caption=Minute", "Command=run", "Frequency=3", "ReadOnly=FALSE", "PeriodConfigOnly=FALSE",
                  "Period=0", "Time=007", "Order=0", "Enabled=FALSE"}));
}

// With day-first dates and '.' as separator, "31.12.2025" must store Year 2025, Month 12 and Day
// 31. The typed 9:15:00 is stored as 09:15:00.
TEST_F(AddEditTest, ThePickersTakeADateAndTimeTypedInTheUsersFormat) {
  rtl::RegionalSettings dayFirst = member_test::testSettings();
  dayFirst.shortDateFormat = "dd/mm/yyyy";
  dayFirst.dateSeparator = ".";
  rtl::ScopedRegionalSettings settings(dayFirst);
  load("");
  {
    auto d = openAdd();
    fillNew(*d, "Typed", 0);
    QDateEdit* date = d->componentAs<ui::DatePicker>("DatePicker")->dateEdit();
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, "31.12.2025");
    QTimeEdit* time = d->componentAs<ui::TimePicker>("TimePicker")->timeEdit();
    time->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(time, "9:15:00");
    click(*d, "btnOK");
  }
  EXPECT_EQ(sectionKeys(readIni(), "Events.Typed"),
            (Keys{"Caption=Typed", "Command=run", "Frequency=0", "ReadOnly=FALSE", "PeriodConfigOnly=FALSE",
                  "Year=2025", "Month=12", "Day=31", "Time=09:15:00", "Order=0", "Enabled=FALSE"}));
}

// Enter in the date picker presses OK: the year stored is the one the
// picker shows, a two-digit year made whole first.
TEST_F(AddEditTest, EnterStoresTheYearThePickerShows) {
  // Uses the default month-first settings. Enter in the picker completes "27" to 2027 before OK
  // reads the date, so the stored year matches the shown one.
  load("");
  std::string shown;
  {
    auto d = openAdd();
    fillNew(*d, "Typed", 0);
    auto* picker = d->componentAs<ui::DatePicker>("DatePicker");
    picker->dateEdit()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(picker->dateEdit(), "12/31/27");
    QTest::keyClick(picker->dateEdit(), Qt::Key_Return);
    ASSERT_TRUE(accepted(*d));
    shown = picker->windowText();
  }
  EXPECT_EQ(shown, "12/31/2027");
  const Keys keys = sectionKeys(readIni(), "Events.Typed");
  EXPECT_NE(std::find(keys.begin(), keys.end(), "Year=2027"), keys.end());
  EXPECT_NE(std::find(keys.begin(), keys.end(), "Month=12"), keys.end());
}

// Dots are dropped from the name, whether typed or set by code. Non-digits are dropped from the
// period. The caret ends where the first character was removed: "x.yz" becomes "xyz" with caret 1.
TEST_F(AddEditTest, FiltersDropDotsAndNonDigitsWithTheCaretAtTheRemoval) {
  auto d = openAdd();
  ui::Edit& name = edit(*d, "NameEdit");
  type(name, "a.b");
  EXPECT_EQ(name.windowText(), "ab");
  name.setWindowText("x.yz");  // code changes are filtered too
  EXPECT_EQ(name.windowText(), "xyz");
  EXPECT_EQ(name.caret(), 1);

  choose(combo(*d, "FrequencyComboBox"), 2);
  ui::Edit& period = edit(*d, "TimeEdit");
  QApplication::clipboard()->setText("1x2");
  period.lineEdit()->setFocus(Qt::TabFocusReason);
  period.lineEdit()->paste();
  EXPECT_EQ(period.windowText(), "12");
  EXPECT_EQ(period.caret(), 1);
}

// OK's enabling follows the input rule. A name must be non-empty, not "ERROR" and without ';'.
// Periods must fit 32 bits signed, so 2147483647 passes and 2147483648 fails. Seconds and minutes
// run 0 to 59, and day of month runs 1 to 31.
TEST_F(AddEditTest, OKFollowsTheInputRule) {
  const struct {
    const char* what;
    int frequency;
    const char* name;
    const char* date;
    const char* time;
    bool ok;
  } rows[] = {
      {"once needs name and command only", 0, "a", "", "", true},
      {"an empty name", 0, "", "", "", false},
      {"the caption ERROR", 0, "ERROR", "", "", false},
      {"a ; in a new name", 0, "a;b", "", "", false},
      {"a period of 0", 2, "a", "", "0", true},
      {"no period", 1, "a", "", "", false},
      {"the largest period", 2, "a", "", "2147483647", true},
      {"a period beyond 32 bits", 2, "a", "", "2147483648", false},
      {"seconds 0", 3, "a", "1", "0", true},
      {"seconds 59", 3, "a", "1", "59", true},
      {"seconds 60", 3, "a", "1", "60", false},
      {"minutes 60", 4, "a", "1", "60", false},
      {"minutes without period", 4, "a", "", "5", false},
      {"hour period beyond 32 bits", 4, "a", "99999999999", "5", false},
      {"day of month 1", 7, "a", "1", "", true},
      {"day of month 31", 7, "a", "31", "", true},
      {"day of month 0", 7, "a", "0", "", false},
      {"day of month 32", 7, "a", "32", "", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    auto d = openAdd();
    fillNew(*d, row.name, row.frequency);
    // The date edit may hold a preset such as the day of month 4, so it is emptied before typing
    // to make row.date its whole text.
    edit(*d, "DateEdit").setWindowText("");
    type(edit(*d, "DateEdit"), row.date);
    type(edit(*d, "TimeEdit"), row.time);
    EXPECT_EQ(okEnabled(*d), row.ok);
  }
}

// Commands are split at ';' with empty runs dropped. Spaces are kept, so " a" and "a" are two
// items. The combo's text stays empty.
TEST_F(AddEditTest, FillCommandListTakesTheNonEmptyRuns) {
  const struct {
    const char* commands;
    std::vector<std::string> items;
  } rows[] = {{"", {}}, {";", {}}, {"start;stop", {"start", "stop"}}, {"a;;b;", {"a", "b"}}, {" a;a", {" a", "a"}}};
  for (const auto& row : rows) {
    auto d = openAdd(row.commands);
    std::vector<std::string> items;
    for (int i = 0; i < combo(*d, "CommandComboBox").count(); ++i) items.push_back(combo(*d, "CommandComboBox").itemText(i));
    EXPECT_EQ(items, row.items) << row.commands;
    EXPECT_EQ(combo(*d, "CommandComboBox").windowText(), "");
  }
}

// --- Duplicates ------------------------------------------------------------------

TEST_F(AddEditTest, DuplicateNamesAndCaptionsAreRefusedWithAMessageAndOneError) {
  // The typed name is checked against node names, case-insensitively ("backup" against
  // Events.Backup, error 1), and against other events' captions (error 3). When both match, only
  // the caption error is logged. A refusal shows one message, leaves the INI untouched, keeps the
  // dialog open and gives no outcome.
  const struct {
    const char* what;
    const char* ini;
    const char* typed;
    std::string error;
  } rows[] = {
      {"a node of that name", "[Events.Backup]\r\nCaption=Other\r\n", "backup", errorLine(1, "backup")},
      {"another event's caption", "[Events.Y]\r\nCaption=X\r\n", "X", errorLine(3, "X")},
      {"both", "[Events.X]\r\nCaption=Z\r\n[Events.Y]\r\nCaption=X\r\n", "X", errorLine(3, "X")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    load(row.ini);
    clearLog();
    desktop_.messageBoxes.clear();
    auto d = openAdd();
    fillNew(*d, row.typed, 1);
    // Frequency 1 needs a period before OK is enabled.
    type(edit(*d, "TimeEdit"), "5");
    click(*d, "btnOK");
    ASSERT_EQ(desktop_.messageBoxes.size(), 1u);
    EXPECT_EQ(desktop_.messageBoxes[0].text, kSameName);
    EXPECT_EQ(desktop_.messageBoxes[0].caption, "Information");
    EXPECT_EQ(desktop_.messageBoxes[0].flags & MB_TYPEMASK, MB_OK);
    EXPECT_EQ(log(), (std::vector<std::string>{row.error}));
    EXPECT_EQ(readIni(), row.ini);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->Outcome().has_value()) << "a refused name is no answer";
  }
}

// --- Editing ---------------------------------------------------------------------

TEST_F(AddEditTest, AnUnchangedEventSavesAsItWas) {
  // DayOfWeek=3 opens as Wednesday. Saving unchanged writes back the same keys plus ReadOnly and
  // PeriodConfigOnly as FALSE, with Caption first.
  load("[Events.Backup]\r\nCaption=Backup\r\nCommand=run Backup\r\nFrequency=6\r\nDayOfWeek=3\r\n"
       "Time=10:30:00\r\nOrder=0\r\nEnabled=TRUE\r\n");
  const Keys before = sorted(sectionKeys(readIni(), "Events.Backup"));
  auto d = openEdit("Backup");
  EXPECT_FALSE(part(*d, "NameEdit").isEnabled());
  EXPECT_EQ(combo(*d, "DateComboBox").windowText(), "Wednesday");
  EXPECT_EQ(d->componentAs<ui::TimePicker>("TimePicker")->time(), (ui::TimeOfDay{10, 30, 0}));
  ASSERT_TRUE(okEnabled(*d));
  click(*d, "btnOK");
  EXPECT_EQ(acceptedName(*d), "Backup");
  Keys after = sectionKeys(readIni(), "Events.Backup");
  EXPECT_EQ(after.front(), "Caption=Backup");
  EXPECT_EQ(sorted(after), sorted([&] {
              Keys expected = before;
              expected.push_back("ReadOnly=FALSE");
              expected.push_back("PeriodConfigOnly=FALSE");
              return expected;
            }()));
}

// A read-only event locks its command and schedule inputs but keeps Enabled and Cancel. Saving
// writes the old schedule with the new Enabled state.
TEST_F(AddEditTest, AReadOnlyEventKeepsItsScheduleAndTakesANewEnabledState) {
  load("[Events.Job]\r\nCaption=Job\r\nCommand=copy\r\nFrequency=7\r\nDayOfMonth=15\r\nTime=06:00:00\r\n"
       "Order=0\r\nEnabled=FALSE\r\nReadOnly=TRUE\r\n");
  auto d = openEdit("Job");
  for (const char* locked : {"CommandComboBox", "FrequencyComboBox", "DatePicker", "DateComboBox", "DateEdit",
                             "TimePicker", "TimeEdit"})
    EXPECT_FALSE(part(*d, locked).isEnabled()) << locked;
  EXPECT_TRUE(part(*d, "btnCancel").isEnabled());
  d->componentAs<ui::CheckBox>("EnabledCheckBox")->click();
  click(*d, "btnOK");
  EXPECT_EQ(sectionKeys(readIni(), "Events.Job"),
            (Keys{"Caption=Job", "Command=copy", "Frequency=7", "ReadOnly=TRUE", "PeriodConfigOnly=FALSE",
                  "DayOfMonth=15", "Time=06:00:00", "Order=0", "Enabled=TRUE"}));
}

// A period-only event locks the command but opens its schedule for change, with OK enabled. Saving
// the stored Time=75 as minutes fails with a message, leaves the INI unchanged and keeps the
// dialog open.
TEST_F(AddEditTest, APeriodConfigurableOnlyEventOpensWithOKButSavesNoBadNumber) {
  const std::string ini = "[Events.Tick]\r\nCaption=Tick\r\nCommand=\r\nFrequency=4\r\nPeriod=2\r\nTime=75\r\n"
                          "Order=0\r\nEnabled=TRUE\r\nPeriodConfigOnly=TRUE\r\nReadOnly=TRUE\r\n";
  // Written directly because loading through the owner would refuse minutes past 59.
  writeIni(ini);  // the owner's load would refuse the minutes past
  auto d = openEdit("Tick");
  EXPECT_TRUE(okEnabled(*d));
  EXPECT_FALSE(part(*d, "CommandComboBox").isEnabled());
  for (const char* open : {"FrequencyComboBox", "DateEdit", "TimeEdit", "TimePicker", "DatePicker", "DateComboBox"})
    EXPECT_TRUE(part(*d, open).isEnabled()) << open;
  click(*d, "btnOK");
  ASSERT_EQ(desktop_.messageBoxes.size(), 1u);
  EXPECT_EQ(desktop_.messageBoxes[0].text, "'75' is out of range");
  EXPECT_EQ(readIni(), ini);
  EXPECT_TRUE(d->isVisible());
}

// Changing frequency empties the period edits and resets both pickers to the clock, even after the
// date was set to 2030. Saving W as frequency 5 drops DayOfWeek and stores the reset time 10:00:00
// instead of 22:15:00.
TEST_F(AddEditTest, AFrequencyChangeDropsTheOldScheduleAndItsTags) {
  load("[Events.W]\r\nCaption=W\r\nCommand=c\r\nFrequency=6\r\nDayOfWeek=3\r\nTime=22:15:00\r\nOrder=0\r\n"
       "Enabled=TRUE\r\n[Events.M]\r\nCaption=M\r\nCommand=c\r\nFrequency=3\r\nPeriod=5\r\nTime=30\r\n"
       "Order=1\r\nEnabled=TRUE\r\n");
  {
    auto d = openEdit("M", 1);
    EXPECT_EQ(edit(*d, "DateEdit").windowText(), "5");
    EXPECT_EQ(edit(*d, "TimeEdit").windowText(), "30");
    d->componentAs<ui::DatePicker>("DatePicker")->setDate({2030, 1, 2});
    choose(combo(*d, "FrequencyComboBox"), 0);
    EXPECT_EQ(edit(*d, "DateEdit").windowText(), "");
    EXPECT_EQ(edit(*d, "TimeEdit").windowText(), "");
    EXPECT_EQ(d->componentAs<ui::DatePicker>("DatePicker")->date(), (ui::CalendarDate{2024, 3, 4}));
    EXPECT_EQ(d->componentAs<ui::TimePicker>("TimePicker")->time(), (ui::TimeOfDay{10, 0, 0}));
  }
  auto d = openEdit("W");
  choose(combo(*d, "FrequencyComboBox"), 5);
  click(*d, "btnOK");
  EXPECT_EQ(sectionKeys(readIni(), "Events.W"),
            (Keys{"Caption=W", "Command=c", "Frequency=5", "ReadOnly=FALSE", "PeriodConfigOnly=FALSE",
                  "Time=10:00:00", "Order=0", "Enabled=TRUE"}));
}

// Stored values outside the lists open with no selection and OK still enabled. An unselected
// weekday saves as DayOfWeek=0. An unknown frequency saves as -1 and drops its schedule tags,
// Period included.
TEST_F(AddEditTest, StoredValuesOutsideTheListsOpenWithNoSelection) {
  const struct {
    const char* what;
    const char* tags;
    const char* frequencyAfter;
    const char* weekdayAfter;  // null: none written
  } rows[] = {
      {"weekday 0", "Frequency=6\r\nDayOfWeek=0\r\nTime=01:00:00\r\n", "Frequency=6", "DayOfWeek=0"},
      {"weekday 8", "Frequency=6\r\nDayOfWeek=8\r\nTime=01:00:00\r\n", "Frequency=6", "DayOfWeek=0"},
      {"frequency 9", "Frequency=9\r\nPeriod=4\r\n", "Frequency=-1", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    load(std::string("[Events.E]\r\nCaption=E\r\nCommand=c\r\n") + row.tags + "Order=0\r\nEnabled=FALSE\r\n");
    auto d = openEdit("E");
    EXPECT_TRUE(okEnabled(*d));
    const char* unselected = row.weekdayAfter ? "DateComboBox" : "FrequencyComboBox";
    EXPECT_EQ(combo(*d, unselected).currentIndex(), -1);
    click(*d, "btnOK");
    Keys expected{"Caption=E", "Command=c", row.frequencyAfter, "ReadOnly=FALSE", "PeriodConfigOnly=FALSE"};
    if (row.weekdayAfter) {
      expected.push_back(row.weekdayAfter);
      expected.push_back("Time=01:00:00");
    }
    expected.push_back("Order=0");
    expected.push_back("Enabled=FALSE");
    EXPECT_EQ(sectionKeys(readIni(), "Events.E"), expected);
  }
}

// A once event without Year fails to load with a conversion error on the empty date text.
TEST_F(AddEditTest, AStoredScheduleThatDoesNotConvertFailsTheLoad) {
  writeIni("[Events.O]\r\nCaption=O\r\nCommand=c\r\nFrequency=0\r\nMonth=01\r\nDay=02\r\nTime=01:00:00\r\n");
  auto d = dialog();
  try {
    d->LoadEvent("O");
    ADD_FAILURE() << "no failure";
  } catch (const rtl::ConversionError& error) {
    EXPECT_STREQ(error.what(), "'' is not a valid date");
  }
}

// --- The three endings and a refused store --------------------------------------------

TEST_F(AddEditTest, CancelAndTheCloseBoxEndTheModalRun) {
  // The input is queued with singleShot(0) so it runs once showModal's loop is spinning. Escape
  // counts as Cancel: one OnCancel call and an outcome that is not accepted. The close box ends
  // with mrCancel too, but gives no outcome and runs no OnCancel.
  load("");
  {
    auto d = openAdd();
    int cancels = 0;
    d->OnCancel = [&] { ++cancels; };
    QTimer::singleShot(0, d.get(), [&] { QTest::keyClick(d.get(), Qt::Key_Escape); });
    EXPECT_EQ(d->showModal(nullptr), ui::mrCancel);
    ASSERT_TRUE(d->Outcome().has_value()) << "Cancel answers";
    EXPECT_FALSE(d->Outcome()->Accepted);
    EXPECT_EQ(cancels, 1);
  }
  // The close box gives no answer, and runs no Cancel.
  auto d = openAdd();
  int cancels = 0;
  d->OnCancel = [&] { ++cancels; };
  QTimer::singleShot(0, d.get(), [&] { static_cast<QWidget*>(d.get())->close(); });
  EXPECT_EQ(d->showModal(nullptr), ui::mrCancel);
  EXPECT_FALSE(d->Outcome().has_value());
  EXPECT_EQ(cancels, 0);
}

TEST_F(AddEditTest, ARefusedWriteKeepsTheDialogOpenAndTheOldEvent) {
  const std::string ini = "[Events.Job]\r\nCaption=Job\r\nCommand=copy\r\nFrequency=2\r\nPeriod=5\r\n"
                          "Order=0\r\nEnabled=FALSE\r\n";
  using keyhive::DISPID_AddNode;
  using keyhive::DISPID_SetBool;
  using keyhive::DISPID_SetString;
  // refuses makes a write report refusal, and fails makes a call fail outright. Each row names one
  // write or query, and the message that should follow.
  const struct {
    const char* what;
    bool editing;
    std::function<bool(DISPID, const std::string&)> refuses;
    std::function<bool(DISPID, const std::string&)> fails = nullptr;
    const char* message = "The event could not be written to the INI file";
  } rows[] = {
      {"every text write", true, [](DISPID m, const std::string&) { return m == DISPID_SetString; }},
      {"the last write", true,
       [](DISPID m, const std::string& path) { return m == DISPID_SetBool && path == "Events.Job.Enabled"; }},
      {"a new node", false, [](DISPID m, const std::string&) { return m == DISPID_AddNode; }},
      {"the last write failing outright", true, nullptr,
       [](DISPID m, const std::string& path) { return m == DISPID_SetBool && path == "Events.Job.Enabled"; },
       "The Keyhive control failed writing a tag"},
      {"the caption question failing", true, nullptr,
       [](DISPID m, const std::string&) { return m == keyhive::DISPID_Browse; },
       "The Keyhive control failed reading the events"},
  };
  // Every row expects one message, the dialog still open, an outcome that is not accepted, and the
  // INI exactly as before. This holds even when only the final Enabled write is refused, so
  // earlier writes of that save must not remain.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    load(ini);
    desktop_.messageBoxes.clear();
    auto d = row.editing ? openEdit("Job") : openAdd();
    // A fresh wrapper per row forwards to the dialog's real control and applies that row's
    // refusals.
    auto refusing = member_test::RefusingKeyhive::create();
    refusing->real = com::ComPtr<IDispatch>(AddEditDlgAccess::keyhive(*d).control());
    refusing->refuses = row.refuses;
    refusing->fails = row.fails;
    AddEditDlgAccess::keyhive(*d).attach(refusing.get());
    if (row.editing) {
      type(edit(*d, "TimeEdit"), "7");
    } else {
      fillNew(*d, "New", 2);
      type(edit(*d, "TimeEdit"), "7");
    }
    click(*d, "btnOK");
    ASSERT_EQ(desktop_.messageBoxes.size(), 1u);
    EXPECT_EQ(desktop_.messageBoxes[0].text, row.message);
    EXPECT_TRUE(d->isVisible());
    ASSERT_TRUE(d->Outcome().has_value()) << "a failed write answers";
    EXPECT_FALSE(d->Outcome()->Accepted);
    // Compared sorted, so only the set of keys matters.
    EXPECT_EQ(sorted(sectionKeys(readIni(), "Events.Job")), sorted(sectionKeys(ini, "Events.Job")));
    EXPECT_TRUE(sectionKeys(readIni(), "Events.New").empty());
    // The real control is attached again before the wrapper is released, so the dialog never keeps
    // a pointer to the released wrapper.
    AddEditDlgAccess::keyhive(*d).attach(refusing->real.get());
    KHVAccess::ReleaseTagManager(refusing.get());
  }
}

}  // namespace
