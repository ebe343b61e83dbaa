/*
 * Runs the dialog that adds or edits one scheduled event. Handlers are bound before the form is
 * built, but they reach their methods only once FormCreate has found the controls and set FBuilt.
 * The frequency combo's index picks, through ScheduleInputs, which date and time controls show and
 * what they mean. IsInputValid and SaveRefusal check the number fields. btnOKClick turns the
 * inputs into PlannedTags for WriteEvent, which replaces the event's node in one write. LoadEvent
 * fills the dialog from a stored event and sets the read-only and period-only modes; FOutcome
 * records whether anything was saved.
 */
#include "scheduler/AddEditDlg.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <optional>
#include <span>
#include <stdexcept>

#include "interfaces/keyhive/keyhive_guids.h"
#include "interfaces/timekeep2/timekeep2_enums.h"
#include "platform/com/error_info.h"
#include "platform/com/object_creation.h"
#include "platform/control/persist_stream.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/errors.h"
#include "platform/rtl/messages.h"
#include "platform/rtl/regional_settings.h"
#include "platform/rtl/text_conversion.h"
#include "platform/text/utf8.h"
#include "platform/ui/check_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/date_time_picker.h"
#include "platform/ui/edit.h"
#include "platform/ui/message_box.h"
#include "platform/ui/push_button.h"
#include "platform/ui/static_text.h"
#include "scheduler/AddEditForm.h"
#include "scheduler/FormNames.h"
#include "scheduler/KHVAccess.h"
#include "scheduler/LibraryResources.h"
#include "scheduler/TimekeepImpl.h"

using namespace timekeep2;

namespace {

using namespace timekeep_resources;

std::string text(StringId id) { return LoadText(id); }

// Puts the one argument into the loaded message text.
std::string formatted(StringId id, const std::string& argument) { return rtl::formatMessage(text(id), {argument}); }

// The bytes of the character at the start of `rest` as the edit has it: a
// valid UTF-8 sequence, or one byte that starts none (platform/text/utf8.h).
std::size_t characterLength(std::string_view rest) { return std::max<std::size_t>(platform::text::utf8SequenceLength(rest), 1); }

// The result of filtering an edit's text; caret lets FilterEdit put the caret where the last
// dropped character was.
struct Filtered {
  std::string text;
  int caret = -1;  // characters before the last removal; -1: nothing removed
};

// Drops "." (names) or every character but the digits 0 to 9 (numbers),
// counting characters as the edit does (code points).
Filtered filtered(const std::string& input, bool digitsOnly) {
  Filtered out;
  int kept = 0;
  // Steps by whole characters, so a multibyte character is never split or tested byte by byte. In
  // name mode "a.b" gives "ab" with caret 1.
  for (std::size_t i = 0; i < input.size();) {
    const std::size_t length = characterLength(std::string_view(input).substr(i));
    const bool single = length == 1;
    // Digits mode keeps only the single bytes '0' to '9'. Name mode drops only a single-byte '.',
    // so multibyte characters stay in names and go from numbers.
    const bool keep = digitsOnly ? single && input[i] >= '0' && input[i] <= '9' : !(single && input[i] == '.');
    if (keep) {
      out.text.append(input, i, length);
      ++kept;
    } else {
      // Each later removal overwrites this, so the caret follows the last one.
      out.caret = kept;
    }
    i += length;
  }
  return out;
}

// A number field as a 32-bit signed integer; nothing when it holds none.
std::optional<int> number(const std::string& field) {
  // An empty field is treated as holding no number before it reaches the conversion.
  if (field.empty()) return std::nullopt;
  return rtl::tryTextToInteger(field);
}

// False both for a field that holds no number and for a number outside the range.
bool inRange(const std::string& field, EventSchedule::Range range) {
  const std::optional<int> value = number(field);
  return value && range.contains(*value);
}

// The label of a schedule input.
StringId labelOf(EventSchedule::Meaning meaning) {
  using EventSchedule::Meaning;
  // Each enumerator has its own label; the return after the switch is reached only by a value
  // outside the enumeration.
  switch (meaning) {
    case Meaning::Date: return IDS_DATE_LABEL;
    case Meaning::TimeOfDay: return IDS_TIME_LABEL;
    case Meaning::Period: return IDS_PERIOD_LABEL;
    case Meaning::SecondOfMinute: return IDS_SECONDS_LABEL;
    case Meaning::MinuteOfHour: return IDS_MINUTES_LABEL;
    case Meaning::DayOfWeek: return IDS_DAY_OF_WEEK_LABEL;
    case Meaning::DayOfMonth: return IDS_DAY_OF_MONTH_LABEL;
  }
  return IDS_DATE_LABEL;
}

// Splits the runtime's date value into the picker's year, month and day fields; pickerTime does
// the same for hour, minute and second.
ui::CalendarDate pickerDate(rtl::DateTime value) {
  const rtl::CalendarDate d = rtl::decodeDate(value);
  return {d.year, d.month, d.day};
}

ui::TimeOfDay pickerTime(rtl::DateTime value) {
  const rtl::TimeOfDay t = rtl::decodeTime(value);
  return {t.hour, t.minute, t.second};
}

}  // namespace

// The control and the handlers exist before create() builds the form, so an event raised while the
// form is built already has its handler. A form that cannot be built throws, and no dialog is
// made.
TfrmAddEdit::TfrmAddEdit(TTimekeep2X& Owner) : ui::Form(nullptr), FOwner(Owner) {
  CreateKeyhive();
  BindHandlers();
  if (!create(timekeep_resources::AddEditForm(), nullptr))
    throw std::logic_error("The event dialog's form could not be built.");
}

TfrmAddEdit::~TfrmAddEdit() {
  // The tag access must not keep pointing at the control that goes now.
  if (Keyhive.control()) KHVAccess::ReleaseTagManager(Keyhive.control());
}

// A failed creation or InitNew leaves Keyhive unattached; the destructor then has no control to
// release.
void TfrmAddEdit::CreateKeyhive() {
  com::ComPtr<IDispatch> keyhive;
  if (FAILED(CoCreateInstance(keyhive::CLSID_Keyhive, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                              keyhive.putVoid())))
    return;
  // A new control's stored data: empty IniFile and Root.
  if (auto persist = keyhive.query<IPersistStreamInit>())
    if (FAILED(persist->InitNew())) return;
  Keyhive.attach(keyhive.get());
}

void TfrmAddEdit::BindHandlers() {
  // Wraps each change and click handler so it does nothing until FBuilt is set, because the
  // control pointers are found only in FormCreate.
  const auto bind = [this](const char* name, void (TfrmAddEdit::*handler)()) {
    setHandler(name, [this, handler](const ui::FormEvent&) {
      if (FBuilt) (this->*handler)();
    });
  };
  // The create handler is not wrapped, because it is the handler that sets FBuilt.
  setHandler(add_edit_names::kFormCreate, [this](const ui::FormEvent&) { FormCreate(); });
  bind(add_edit_names::kNameEditChange, &TfrmAddEdit::NameEditChange);
  bind(add_edit_names::kCommandComboBoxChange, &TfrmAddEdit::CommandComboBoxChange);
  bind(add_edit_names::kDateEditChange, &TfrmAddEdit::DateEditChange);
  bind(add_edit_names::kTimeEditChange, &TfrmAddEdit::TimeEditChange);
  bind(add_edit_names::kDatePickerChange, &TfrmAddEdit::DatePickerChange);
  bind(add_edit_names::kTimePickerChange, &TfrmAddEdit::TimePickerChange);
  bind(add_edit_names::kFrequencyComboBoxChange, &TfrmAddEdit::FrequencyComboBoxChange);
  bind(add_edit_names::kOKClick, &TfrmAddEdit::btnOKClick);
  bind(add_edit_names::kCancelClick, &TfrmAddEdit::btnCancelClick);
}

// Must run before any handler uses a control pointer; FormCreate calls it first.
void TfrmAddEdit::FindComponents() {
  NameEdit = componentAs<ui::Edit>(add_edit_names::kNameEdit);
  CommandComboBox = componentAs<ui::ComboBox>(add_edit_names::kCommandComboBox);
  EnabledCheckBox = componentAs<ui::CheckBox>(add_edit_names::kEnabledCheckBox);
  FrequencyComboBox = componentAs<ui::ComboBox>(add_edit_names::kFrequencyComboBox);
  DateLabel = componentAs<ui::StaticText>(add_edit_names::kDateLabel);
  TimeLabel = componentAs<ui::StaticText>(add_edit_names::kTimeLabel);
  DateEdit = componentAs<ui::Edit>(add_edit_names::kDateEdit);
  DateComboBox = componentAs<ui::ComboBox>(add_edit_names::kDateComboBox);
  DatePicker = componentAs<ui::DatePicker>(add_edit_names::kDatePicker);
  TimePicker = componentAs<ui::TimePicker>(add_edit_names::kTimePicker);
  TimeEdit = componentAs<ui::Edit>(add_edit_names::kTimeEdit);
  btnOK = componentAs<ui::PushButton>(add_edit_names::kOK);
  btnCancel = componentAs<ui::PushButton>(add_edit_names::kCancel);
}

// FBuilt is set before the frequency is chosen, so a change event raised by setCurrentIndex runs
// FrequencyComboBoxChange instead of being ignored.
void TfrmAddEdit::FormCreate() {
  FindComponents();
  const rtl::RegionalSettings& settings = rtl::regionalSettings();
  DatePicker->setDisplayFormat(settings.shortDateFormat, settings.dateSeparator);
  TimePicker->setDisplayFormat(settings.longTimeFormat, settings.timeSeparator);
  FBuilt = true;
  (void)FrequencyComboBox->setCurrentIndex(fqOnce);
  UpdateScheduleLayout();
}

// Both go into the control's stored data; btnOKClick saves nothing while the ini file is empty.
void TfrmAddEdit::SetIniFileAndRoot(const std::string& IniFile, const std::string& Root) {
  KHVAccess::SetIniFile(Keyhive, IniFile);
  KHVAccess::SetRoot(Keyhive, Root);
}

void TfrmAddEdit::ResetPickersToNow() {
  (void)DatePicker->setDate(pickerDate(rtl::today()));
  (void)TimePicker->setTime(pickerTime(rtl::currentTimeOfDay()));
}

// Splits on ';' and skips empty runs: "a;;b;" gives the two items "a" and "b".
void TfrmAddEdit::FillCommandList(const std::string& Commands) {
  if (Commands.empty()) return;
  std::string run;
  for (char c : Commands) {
    if (c != ';') {
      run += c;
      continue;
    }
    if (!run.empty()) CommandComboBox->addItem(run);
    run.clear();
  }
  // The text's last run counts as ended by a ";".
  if (!run.empty()) CommandComboBox->addItem(run);
}

// --- Layout and input rules -------------------------------------------------

std::vector<TfrmAddEdit::ScheduleInput> TfrmAddEdit::ScheduleInputs(int Frequency) const {
  using EventSchedule::Meaning;
  std::vector<ScheduleInput> inputs;
  const EventSchedule::Frequency* schedule = EventSchedule::Find(Frequency);
  // An unknown frequency yields no inputs, and UpdateScheduleLayout then changes no control's
  // visibility or place.
  if (!schedule) return inputs;
  // Pickers and the weekday combo get no edit pointer. The number meanings share an edit chosen by
  // row, and only these inputs carry an edit, which is what the number checks look for.
  const auto add = [&](Meaning meaning, bool dateRow) {
    switch (meaning) {
      case Meaning::Date: inputs.push_back({meaning, DatePicker, nullptr}); break;
      case Meaning::TimeOfDay: inputs.push_back({meaning, TimePicker, nullptr}); break;
      case Meaning::DayOfWeek: inputs.push_back({meaning, DateComboBox, nullptr}); break;
      case Meaning::Period:
      case Meaning::SecondOfMinute:
      case Meaning::MinuteOfHour:
      case Meaning::DayOfMonth: {
        ui::Edit* edit = dateRow ? DateEdit : TimeEdit;
        inputs.push_back({meaning, edit, edit});
        break;
      }
    }
  };
  // The date row, when there is one, goes first, so front() is the date input and back() the time
  // input.
  if (schedule->dateRow) add(*schedule->dateRow, true);
  add(schedule->timeRow, false);
  return inputs;
}

void TfrmAddEdit::UpdateScheduleLayout() {
  using EventSchedule::Meaning;
  TimeEdit->setWindowText("");
  DateEdit->setWindowText("");
  // The combo's index is used as the frequency number itself.
  const std::vector<ScheduleInput> inputs = ScheduleInputs(FrequencyComboBox->currentIndex());
  if (!inputs.empty()) {
    // With a single input that input is the time row, and every date-row control is hidden.
    const ScheduleInput* date = inputs.size() > 1 ? &inputs.front() : nullptr;
    const ScheduleInput& time = inputs.back();
    ui::Control* dateRow[] = {DateEdit, DateComboBox, DatePicker};
    ui::Control* timeRow[] = {TimePicker, TimeEdit};
    for (ui::Control* c : dateRow) c->setVisible(date && c == date->Control);
    for (ui::Control* c : timeRow) c->setVisible(c == time.Control);
    // Without a date row the time row moves up into its place.
    const int timeTop = date ? 64 : 40;
    DateLabel->setVisible(date != nullptr);
    if (date) {
      DateLabel->setWindowText(text(labelOf(date->Meaning)));
      DateLabel->move(6, 44);
      date->Control->move(88, 40);
    }
    TimeLabel->setWindowText(text(labelOf(time.Meaning)));
    TimeLabel->move(6, timeTop + 4);
    TimeLabel->setVisible(true);
    time.Control->move(88, timeTop);

    // Selects today's weekday: dayOfTheWeek gives 1 to 7 and combo item 0 holds day 1.
    if (date && date->Meaning == Meaning::DayOfWeek)
      (void)DateComboBox->setCurrentIndex(rtl::dayOfTheWeek(rtl::today()) - 1);
    // A day-of-month edit starts at today's day number.
    if (date && date->Meaning == Meaning::DayOfMonth)
      DateEdit->setWindowText(rtl::integerToText(rtl::decodeDate(rtl::today()).day));
  }
  UpdateOKButton();
}

// Valid means a command and a name, a name other than the missing-caption text, a name usable as a
// new event's name, and every number field an integer within its meaning's range. Pickers and the
// weekday combo are not checked here.
bool TfrmAddEdit::IsInputValid() {
  const std::string name = NameEdit->windowText();
  if (CommandComboBox->windowText().empty() || name.empty()) return false;
  // A caption "ERROR" reads back as a missing one; a new event's name must
  // come back from the listing as it was typed.
  if (name == KHVAccess::kMissing) return false;
  // Applies only to new events; when editing, NameEdit is disabled by LoadEvent.
  if (FEventName.empty() && KHVAccess::UnusableEventName(name)) return false;
  for (const ScheduleInput& input : ScheduleInputs(FrequencyComboBox->currentIndex()))
    if (input.Edit && !inRange(input.Edit->windowText(), EventSchedule::Describe(input.Meaning).valid)) return false;
  return true;
}

void TfrmAddEdit::UpdateOKButton() { btnOK->setEnabled(IsInputValid()); }

void TfrmAddEdit::FilterEdit(ui::Edit& Edit, bool DigitsOnly) {
  const Filtered result = filtered(Edit.windowText(), DigitsOnly);
  // Rewrites the text only when something was dropped, so ordinary typing keeps its caret. A
  // change event raised by the rewrite finds nothing left to drop.
  if (result.caret >= 0) {
    Edit.setWindowText(result.text);
    Edit.setCaret(result.caret);
  }
  UpdateOKButton();
}

void TfrmAddEdit::NameEditChange() { FilterEdit(*NameEdit, false); }
void TfrmAddEdit::DateEditChange() { FilterEdit(*DateEdit, true); }
void TfrmAddEdit::TimeEditChange() { FilterEdit(*TimeEdit, true); }
void TfrmAddEdit::CommandComboBoxChange() { UpdateOKButton(); }
void TfrmAddEdit::DatePickerChange() { UpdateOKButton(); }
void TfrmAddEdit::TimePickerChange() { UpdateOKButton(); }

void TfrmAddEdit::FrequencyComboBoxChange() {
  TimeEdit->setWindowText("");
  DateEdit->setWindowText("");
  // After the layout the pickers are reset, so a newly chosen schedule starts at today's date and
  // the current time.
  UpdateScheduleLayout();
  ResetPickersToNow();
}

// --- Loading ----------------------------------------------------------------

void TfrmAddEdit::LoadEvent(const std::string& EventName) {
  using EventSchedule::Meaning;
  // A non-empty FEventName marks the dialog as editing for IsInputValid, btnOKClick and
  // WriteEvent.
  FEventName = EventName;
  // The Read calls below take no node, so they read the tags of the node selected here.
  const KHVAccess::SelectedEvent selected(Keyhive.control(), KHVAccess::EventNode(KHVAccess::Root(Keyhive), EventName));

  NameEdit->setWindowText(KHVAccess::ReadCaption());
  CommandComboBox->setWindowText(KHVAccess::ReadCommand());
  // An unknown stored frequency leaves the combo with no selection (-1).
  const LONG frequency = KHVAccess::ReadFrequency();
  (void)FrequencyComboBox->setCurrentIndex(EventSchedule::Find(frequency) ? frequency : -1);
  EnabledCheckBox->setChecked(KHVAccess::ReadEnabled());

  // The layout runs first because it clears the edits and sets the weekday and day-of-month
  // defaults; the stored values below overwrite them.
  UpdateScheduleLayout();
  // Uses the stored frequency; an unknown one gives no inputs, so no schedule value is read.
  for (const ScheduleInput& input : ScheduleInputs(frequency)) {
    const EventSchedule::Value& value = EventSchedule::Describe(input.Meaning);
    if (input.Meaning == Meaning::Date) {
      (void)DatePicker->setDate(pickerDate(rtl::textToDate(KHVAccess::ReadDate())));
    } else if (input.Meaning == Meaning::TimeOfDay) {
      (void)TimePicker->setTime(pickerTime(rtl::textToTime(KHVAccess::ReadText(value.tag))));
    } else if (input.Meaning == Meaning::DayOfWeek) {
      // A stored weekday outside the valid range leaves the combo with no selection.
      const LONG day = KHVAccess::ReadInteger(value.tag);
      (void)DateComboBox->setCurrentIndex(value.valid.contains(day) ? day - 1 : -1);
    } else if (input.Edit) {
      input.Edit->setWindowText(value.storage == EventSchedule::Storage::Integer
                                    ? rtl::integerToText(KHVAccess::ReadInteger(value.tag))
                                    : KHVAccess::ReadText(value.tag));
    }
  }
  UpdateOKButton();

  // The name is locked while editing, because the node that is replaced is derived from
  // FEventName.
  NameEdit->setEnabled(false);
  ui::Control* schedule[] = {FrequencyComboBox, DatePicker, DateComboBox, DateEdit, TimePicker, TimeEdit};
  FReadOnly = KHVAccess::ReadReadOnly();
  // Read-only locks the command and every schedule control and enables Cancel; OK keeps the state
  // UpdateOKButton gave it.
  if (FReadOnly) {
    btnCancel->setEnabled(true);
    CommandComboBox->setEnabled(false);
    for (ui::Control* c : schedule) c->setEnabled(false);
  }
  FPeriodConfigOnly = KHVAccess::ReadPeriodConfigOnly();
  // This runs after the read-only block, so with both flags set the schedule controls end up
  // enabled. OK is forced on, and its numbers are checked on click instead.
  if (FPeriodConfigOnly) {
    btnOK->setEnabled(true);
    CommandComboBox->setEnabled(false);
    for (ui::Control* c : schedule) c->setEnabled(true);
  }
}

// --- Saving -----------------------------------------------------------------

std::string TfrmAddEdit::SaveRefusal() {
  // Returns the first message to show, or an empty text when saving may go on.
  const std::string name = NameEdit->windowText();
  if (name == KHVAccess::kMissing) return text(IDS_ERROR_CAPTION);
  for (const ScheduleInput& input : ScheduleInputs(FrequencyComboBox->currentIndex())) {
    if (!input.Edit) continue;
    const std::string field = input.Edit->windowText();
    // A field holding no integer, empty included, gets the runtime's invalid-integer message; an
    // integer outside its range gets the out-of-range text.
    if (!number(field)) return rtl::formatMessage(rtl::loadString(rtl::MessageId::invalidInteger), {field});
    if (!inRange(field, EventSchedule::Describe(input.Meaning).valid)) return formatted(IDS_OUT_OF_RANGE, field);
  }
  return {};
}

// Lists every tag in writing order: the fixed tags first, then one per schedule input, then order
// and enabled.
std::vector<TfrmAddEdit::PlannedTag> TfrmAddEdit::PlannedTags() {
  using EventSchedule::Meaning;
  using Kind = PlannedTag::Kind;
  // A field without a number would become 0, but btnOKClick runs SaveRefusal first, which refuses
  // such fields.
  const auto numberOf = [](const std::string& field) { return static_cast<long>(number(field).value_or(0)); };
  const int frequency = FrequencyComboBox->currentIndex();
  std::vector<PlannedTag> tags = {
      {KHVAccess::kCaption, Kind::Text, NameEdit->windowText()},
      {KHVAccess::kCommand, Kind::Text, CommandComboBox->windowText()},
      {KHVAccess::kFrequency, Kind::Integer, {}, frequency},
      {KHVAccess::kReadOnly, Kind::Boolean, {}, FReadOnly},
      {KHVAccess::kPeriodConfigOnly, Kind::Boolean, {}, FPeriodConfigOnly},
  };
  for (const ScheduleInput& input : ScheduleInputs(frequency)) {
    const EventSchedule::Value& value = EventSchedule::Describe(input.Meaning);
    if (input.Meaning == Meaning::Date) {
      const ui::CalendarDate d = DatePicker->date();
      // The date is stored as regional short-date text; WriteDate takes no tag name.
      tags.push_back({value.tag, Kind::Date, rtl::formatShortDate(rtl::encodeDate(d.year, d.month, d.day))});
    } else if (input.Meaning == Meaning::TimeOfDay) {
      const ui::TimeOfDay t = TimePicker->time();
      // The time of day is stored as 24-hour text under its tag.
      tags.push_back({value.tag, Kind::Text, rtl::formatTime24(rtl::encodeTime(t.hour, t.minute, t.second, 0))});
    } else if (input.Meaning == Meaning::DayOfWeek) {
      // The +1 undoes the -1 used when loading, since item 0 is day 1.
      tags.push_back({value.tag, Kind::Integer, {}, DateComboBox->currentIndex() + 1});
    } else if (input.Edit && value.storage == EventSchedule::Storage::Integer) {
      tags.push_back({value.tag, Kind::Integer, {}, numberOf(input.Edit->windowText())});
    } else if (input.Edit) {
      tags.push_back({value.tag, Kind::Text, input.Edit->windowText()});
    }
  }
  tags.push_back({KHVAccess::kOrder, Kind::Integer, {}, FOrder});
  tags.push_back({KHVAccess::kEnabled, Kind::Boolean, {}, EnabledCheckBox->isChecked()});
  return tags;
}

bool TfrmAddEdit::WriteEvent(const std::string& Node, bool Editing, const std::vector<PlannedTag>& Tags) {
  // The old node's removal and the new one with its tags reach the file as
  // one write, or none of them does.
  KHVAccess::OneWrite write(Keyhive);
  // When editing, a failed delete is accepted only if the old event no longer exists; otherwise
  // nothing is added.
  if (Editing && !KHVAccess::DeleteEventNode(Keyhive, Node) && KHVAccess::EventExists(Keyhive, FEventName)) return false;
  if (!KHVAccess::AddEventNode(Keyhive, Node)) return false;
  // Selecting the new node makes the Write calls below target it.
  const KHVAccess::SelectedEvent selected(Keyhive.control(), Node);
  for (const PlannedTag& tag : Tags) {
    bool written = false;
    switch (tag.Type) {
      case PlannedTag::Kind::Text: written = KHVAccess::WriteText(tag.Tag, tag.Text); break;
      case PlannedTag::Kind::Integer: written = KHVAccess::WriteInteger(tag.Tag, static_cast<LONG>(tag.Number)); break;
      case PlannedTag::Kind::Boolean: written = KHVAccess::WriteBoolean(tag.Tag, tag.Number != 0); break;
      case PlannedTag::Kind::Date: written = KHVAccess::WriteDate(tag.Text); break;
    }
    // A failed tag returns before commit, so the write is left uncommitted.
    if (!written) return false;
  }
  return write.commit();
}

void TfrmAddEdit::btnOKClick() {
  try {
    // Without an ini file nothing is saved and the dialog stays open without a message.
    if (KHVAccess::IniFile(Keyhive).empty()) return;
    // The button is enabled exactly when the rule holds, except for a
    // period-configurable-only event, whose numbers are checked below.
    if (!FPeriodConfigOnly && !IsInputValid()) return;
    const std::string name = NameEdit->windowText();
    const bool editing = !FEventName.empty();
    // When editing, the stored event's node is used, so the node being replaced is the original
    // one.
    const std::string node = KHVAccess::EventNode(KHVAccess::Root(Keyhive), editing ? FEventName : name);
    if (const std::string refusal = SaveRefusal(); !refusal.empty()) {
      ui::ShowInformation(hwnd(), refusal);
      return;
    }
    // Both name clashes show the user the same text but raise different errors on the owner.
    if (KHVAccess::CaptionInUse(Keyhive, name, FEventName)) {
      ui::ShowInformation(hwnd(), text(IDS_SAME_NAME));
      FOwner.RaiseError(TTimekeep2X::errCaptionInUse, name);
      return;
    }
    // Only a new event is checked for an existing node of that name; an edit replaces its own
    // node.
    if (!editing && KHVAccess::EventExists(Keyhive, name)) {
      ui::ShowInformation(hwnd(), text(IDS_SAME_NAME));
      FOwner.RaiseError(TTimekeep2X::errEventExists, name);
      return;
    }
    if (!WriteEvent(node, editing, PlannedTags())) {
      // An empty Result records that nothing was saved; the dialog stays open.
      FOutcome = Result{};
      ui::ShowInformation(hwnd(), text(IDS_NOT_WRITTEN));
      return;
    }
    // Success records the name and closes the dialog with OK.
    FOutcome = Result{true, name};
    setModalResult(ui::mrOk);
    close();
  } catch (const std::exception& error) {
    // A control call that failed outright: the dialog stays open.
    FOutcome = Result{};
    ui::ShowInformation(hwnd(), error.what());
  }
}

void TfrmAddEdit::btnCancelClick() {
  // OnCancel runs before the outcome is reset and the dialog closes with Cancel.
  if (OnCancel) OnCancel();
  FOutcome = Result{};
  setModalResult(ui::mrCancel);
  close();
}
