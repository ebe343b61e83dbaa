/*
 * Describes and drives the "Add Scheduled Event" dialog. The constructor registers the handlers by
 * name before create builds the form from AddForm. The form's FormCreate handler then resolves the
 * component pointers and fills in default values. Choosing a frequency copies that index's row of
 * kExamples into the disabled date, time and period fields. Add reads the fields, calls the
 * scheduler's SetScheduledEvent and then protects once and hourly events. The main form's FAdding
 * flag is raised just before that call, and AddingFlagReset lowers it again on every exit.
 */
#include "testprogram/AddDlg.h"

#include <array>
#include <initializer_list>
#include <string>

#include "interfaces/timekeep2/itimekeep2x.h"
#include "interfaces/timekeep2/timekeep2_dispids.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/text_conversion.h"
#include "testprogram/Dialogs.h"
#include "testprogram/HostCalls.h"
#include "testprogram/TKTest.h"
#include "testprogram/TestStrings.h"

// Global dialog pointer; it starts as null.
TfrmAddDlg* frmAddDlg = nullptr;

namespace parts = timekeep_test::form_parts;
using timekeep_test::Guarded;

namespace {

// The example schedule of each frequency, by index ("today" and "Monday"
// are filled in when chosen).
struct Example {
  // Tells how FrequencyComboBoxChange fills the date field. dateText is read only for the Text
  // kind.
  enum class DateKind { Empty, Today, Monday, Text } date;
  const char* dateText;
  const char* time;
  const char* period;
};

// The index is the frequency combo box index, so the rows must follow the order of its items. For
// example, index 7 ("Every month") sets the date to "20", the time to "03:00:00" and the period to
// "0".
constexpr std::array<Example, 8> kExamples{{
    {Example::DateKind::Today, "", "08:00:00", "0"},     // once: today at 8 in the morning
    {Example::DateKind::Empty, "", "", "1"},             // every 100 milliseconds
    {Example::DateKind::Empty, "", "", "2"},             // every 2 seconds
    {Example::DateKind::Empty, "", "20", "3"},           // every 3 minutes, 20 seconds past
    {Example::DateKind::Empty, "", "30", "4"},           // every 4 hours, 30 minutes past
    {Example::DateKind::Empty, "", "08:00:00", "0"},     // daily at 8:00
    {Example::DateKind::Monday, "", "12:00:00", "0"},    // Mondays at noon
    {Example::DateKind::Text, "20", "03:00:00", "0"},    // the 20th of each month at 3:00
}};

// The weekly example shows a weekday name from LoadStr in the date field. For this index,
// btnAddClick therefore sends kWeeklyExampleDay instead of that text.
constexpr int kWeekIndex = timekeep2::fqWeek;
// The weekday number that the weekly example sends (Monday).
constexpr const char* kWeeklyExampleDay = "1";

// Today's date in the short date format, used both for the initial date and for the "Once"
// example.
std::string TodayText() { return rtl::formatShortDate(rtl::today()); }

// Clears the main form's adding flag when the Add handler finishes, also by
// an exception.
class AddingFlagReset {
 public:
  AddingFlagReset() = default;
  // Copying is deleted so that only the one object in btnAddClick clears the flag.
  AddingFlagReset(const AddingFlagReset&) = delete;
  AddingFlagReset& operator=(const AddingFlagReset&) = delete;
  ~AddingFlagReset() {
    // Also runs when OleCheck throws, so the flag is not left raised after a failed call.
    if (TimekeepTestForm) TimekeepTestForm->FAdding = false;
  }
};

// The window is 425 x 181. Tab orders run from 0 to 7 across the six inputs and two buttons.
ui::FormDescription AddForm() {
  ui::FormDescription form =
      TTestDialog::Frame("frmAddDlg", "Add Scheduled Event", 425, 181, "FormCreate");
  const int fieldLeft = 88;
  const int fieldWidth = 232;
  const std::array<const char*, 6> labels{"Event Name:", "Command:", "Frequency:", "Date:", "Time:", "Period:"};
  const std::array<const char*, 6> labelNames{"NameLabel", "CommandLabel", "FrequencyLabel",
                                              "DateLabel", "TimeLabel", "PeriodLabel"};
  // Each label sits 27 pixels below the previous one, starting at 10. Row 3 lands at 10 + 3 * 27 =
  // 91, the top of DateEdit.
  for (size_t row = 0; row < labels.size(); ++row)
    form.components.push_back(parts::Label(labelNames[row], labels[row], 8, 10 + static_cast<int>(row) * 27));

  form.components.push_back(parts::EditField("NameEdit", fieldLeft, 10, fieldWidth, 0));
  form.components.push_back(parts::EditField("CommandEdit", fieldLeft, 37, fieldWidth, 1));
  ui::ComponentDescription frequency = parts::DropDownList("FrequencyComboBox", fieldLeft, 64, fieldWidth, 2);
  // btnAddClick casts the selected index directly to FrequencyEnum, so this order has to match
  // that enum. FormCreate also selects fqOnce by its value.
  frequency.items = {"Once",      "Every 100th ms", "Every Nth second", "Every minute",
                     "Every hour", "Every day",     "Every week",       "Every month"};
  frequency.events = {{"OnChange", "FrequencyComboBoxChange"}};
  form.components.push_back(frequency);
  struct Disabled {
    const char* name;
    int top;
    int tabOrder;
  };
  // These three fields are disabled, so only FormCreate and the frequency examples ever fill them.
  for (const Disabled& d : {Disabled{"DateEdit", 91, 3}, Disabled{"TimeEdit", 118, 4}, Disabled{"PeriodEdit", 145, 5}}) {
    ui::ComponentDescription field = parts::EditField(d.name, fieldLeft, d.top, fieldWidth, d.tabOrder);
    field.enabled = false;
    form.components.push_back(field);
  }

  ui::ComponentDescription add = parts::Button("btnAdd", "Add", 336, 10, 80, 6, "btnAddClick");
  // As the default button, Add answers the Enter key. Close, as the cancel button, answers Escape.
  add.isDefault = true;
  form.components.push_back(add);
  ui::ComponentDescription close = parts::Button("btnClose", "Close", 336, 42, 80, 7, "btnCloseClick");
  close.isCancel = true;
  form.components.push_back(close);
  return form;
}

}  // namespace

// Handlers are registered before create so that the event names in the form description can be
// bound when it is built.
TfrmAddDlg::TfrmAddDlg(QWidget* Owner) : TTestDialog(Owner) {
  setHandler("FormCreate", Guarded([this] {
    FindComponents();
    FormCreate();
  }));
  setHandler("FrequencyComboBoxChange", Guarded([this] { FrequencyComboBoxChange(); }));
  setHandler("btnAddClick", Guarded([this] { btnAddClick(); }));
  setHandler("btnCloseClick", Guarded([this] { btnCloseClick(); }));
  (void)create(AddForm());  // its FormCreate handler finds the components first
  // btnClose is valid here only because the FormCreate handler ran FindComponents during create.
  setActiveControl(btnClose);
}

// Every component name must match a name given in AddForm, because the handlers use these pointers
// without checking them.
void TfrmAddDlg::FindComponents() {
  NameEdit = componentAs<ui::Edit>("NameEdit");
  CommandEdit = componentAs<ui::Edit>("CommandEdit");
  FrequencyComboBox = componentAs<ui::ComboBox>("FrequencyComboBox");
  DateEdit = componentAs<ui::Edit>("DateEdit");
  TimeEdit = componentAs<ui::Edit>("TimeEdit");
  PeriodEdit = componentAs<ui::Edit>("PeriodEdit");
  btnAdd = componentAs<ui::PushButton>("btnAdd");
  btnClose = componentAs<ui::PushButton>("btnClose");
}

void TfrmAddDlg::FormCreate() {
  FrequencyComboBox->setCurrentIndex(timekeep2::fqOnce);
  NameEdit->setWindowText("Test");
  CommandEdit->setWindowText("Backup");
  DateEdit->setWindowText(TodayText());
  TimeEdit->setWindowText("20:00:00");
  PeriodEdit->setWindowText("0");
  // When the scheduler reports an empty IniFile text, Add and the name, command and frequency
  // inputs are disabled. Close stays usable.
  if (timekeep_test::GetText(SchedulerDispatch(), timekeep2::DISPID_IniFile).empty()) {
    for (ui::Control* control : std::initializer_list<ui::Control*>{btnAdd, NameEdit, CommandEdit, FrequencyComboBox})
      control->setEnabled(false);
  }
}

void TfrmAddDlg::FrequencyComboBoxChange() {
  const int index = FrequencyComboBox->currentIndex();
  // currentIndex is negative when nothing is chosen. Such an index, or one past the table, leaves
  // the fields unchanged.
  if (index < 0 || index >= static_cast<int>(kExamples.size())) return;
  const Example& example = kExamples[static_cast<size_t>(index)];
  std::string date;
  switch (example.date) {
    case Example::DateKind::Empty: break;
    case Example::DateKind::Today: date = TodayText(); break;
    case Example::DateKind::Monday: date = timekeep_test::LoadStr(timekeep_test::sMonday); break;
    case Example::DateKind::Text: date = example.dateText; break;
  }
  DateEdit->setWindowText(date);
  TimeEdit->setWindowText(example.time);
  PeriodEdit->setWindowText(example.period);
}

void TfrmAddDlg::btnAddClick() {
  // Declared first so that its destructor runs after every other step, whether the handler returns
  // or throws.
  AddingFlagReset reset;
  ITimekeep2X& scheduler = Scheduler();
  const int index = FrequencyComboBox->currentIndex();
  // Reads the index once, so the date choice, the enum cast and the protection step all use the
  // same frequency.
  const std::string date = index == kWeekIndex ? std::string(kWeeklyExampleDay) : DateEdit->windowText();
  const com::Bstr name = timekeep_test::ToBstr(NameEdit->windowText());
  const com::Bstr command = timekeep_test::ToBstr(CommandEdit->windowText());
  const com::Variant dateValue = com::Variant::fromString(date);
  const com::Variant timeValue = com::Variant::fromString(TimeEdit->windowText());
  const LONG period = rtl::textToInteger(PeriodEdit->windowText());

  MainForm().FAdding = true;
  VARIANT_BOOL added = VARIANT_FALSE;
  timekeep_test::OleCheck(scheduler.SetScheduledEvent(name.get(), command.get(),
                                                      static_cast<timekeep2::FrequencyEnum>(index),
                                                      dateValue.get(), timeValue.get(), period, VARIANT_TRUE,
                                                      &added));
  // When the scheduler refuses the event, the flag is cleared at once and the protection calls are
  // skipped.
  if (added == VARIANT_FALSE) {
    MainForm().FAdding = false;
    return;
  }
  VARIANT_BOOL ignored = VARIANT_FALSE;
  // A "Once" event is made read-only and an "Every hour" event period-configurable only. Other
  // frequencies get no protection call, and the calls' own results are ignored.
  if (index == timekeep2::fqOnce)
    timekeep_test::OleCheck(scheduler.SetReadOnly(name.get(), VARIANT_TRUE, &ignored));
  else if (index == timekeep2::fqHour)
    timekeep_test::OleCheck(scheduler.SetPeriodConfigurableOnly(name.get(), VARIANT_TRUE, &ignored));
}

void TfrmAddDlg::btnCloseClick() { close(); }
