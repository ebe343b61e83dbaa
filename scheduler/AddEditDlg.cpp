#include "scheduler/AddEditDlg.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <optional>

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
#include "platform/ui/check_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/date_time_picker.h"
#include "platform/ui/edit.h"
#include "platform/ui/message_box.h"
#include "platform/ui/push_button.h"
#include "platform/ui/static_text.h"
#include "scheduler/AddEditForm.h"
#include "scheduler/CheckedTagWriter.h"
#include "scheduler/KHVAccess.h"
#include "scheduler/TimekeepImpl.h"
#include "scheduler/TimekeepResources.h"

using namespace timekeep2;

namespace {

// The dialog's texts in the string table.
constexpr UINT kDayOfMonthLabel = 65248;
constexpr UINT kSameNameMessage = 65273;
constexpr UINT kDateLabel = 65274;
constexpr UINT kTimeLabel = 65275;
constexpr UINT kPeriodLabel = 65276;
constexpr UINT kSecondsLabel = 65277;
constexpr UINT kMinutesLabel = 65278;
constexpr UINT kDayOfWeekLabel = 65279;
constexpr UINT kOutOfRange = 65312;
constexpr UINT kErrorCaption = 65313;
constexpr UINT kNotWritten = 65314;

std::string text(UINT id) { return timekeep_resources::LoadText(id); }

std::string formatted(UINT id, const std::string& argument) { return rtl::formatMessage(text(id), {argument}); }

// The length of the UTF-8 sequence that starts with this byte.
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

struct Filtered {
  std::string text;
  int caret = -1;  // characters before the last removal; -1: nothing removed
};

// Drops "." (names) or every character but the digits 0 to 9 (numbers),
// counting characters as the edit does (code points).
Filtered filtered(const std::string& input, bool digitsOnly) {
  Filtered out;
  int kept = 0;
  for (std::size_t i = 0; i < input.size();) {
    const std::size_t length = std::min(sequenceLength(static_cast<unsigned char>(input[i])), input.size() - i);
    const bool single = length == 1;
    const bool keep = digitsOnly ? single && input[i] >= '0' && input[i] <= '9' : !(single && input[i] == '.');
    if (keep) {
      out.text.append(input, i, length);
      ++kept;
    } else {
      out.caret = kept;
    }
    i += length;
  }
  return out;
}

// A number field as a 32-bit signed integer; nothing when it holds none.
std::optional<int> number(const std::string& field) {
  if (field.empty()) return std::nullopt;
  return rtl::tryTextToInteger(field);
}

bool inRange(const std::string& field, int low, int high) {
  const std::optional<int> value = number(field);
  return value && *value >= low && *value <= high;
}

ui::CalendarDate pickerDate(rtl::DateTime value) {
  const rtl::CalendarDate d = rtl::decodeDate(value);
  return {d.year, d.month, d.day};
}

ui::TimeOfDay pickerTime(rtl::DateTime value) {
  const rtl::TimeOfDay t = rtl::decodeTime(value);
  return {t.hour, t.minute, t.second};
}

// The tags an edited event may hold, for putting it back after a refused
// save.
constexpr const char* kEventTags[] = {
    KHVAccess::kCaption, KHVAccess::kCommand, KHVAccess::kFrequency,  KHVAccess::kReadOnly,
    KHVAccess::kPeriodConfigOnly, KHVAccess::kYear, KHVAccess::kMonth, KHVAccess::kDay,
    KHVAccess::kTime,    KHVAccess::kPeriod,  KHVAccess::kDayOfWeek,  KHVAccess::kDayOfMonth,
    KHVAccess::kOrder,   KHVAccess::kEnabled};

// Stands for a missing tag when the old event is read.
constexpr const char* kAbsent = "\x01" "absent" "\x01";

}  // namespace

TfrmAddEdit::TfrmAddEdit(TTimekeep2X& Owner) : ui::Form(nullptr), FOwner(Owner) {
  CreateKeyhive();
  BindHandlers();
  (void)create(timekeep_resources::AddEditForm(), nullptr);
}

TfrmAddEdit::~TfrmAddEdit() {
  // The tag access must not keep pointing at the control that goes now.
  if (Keyhive.control()) KHVAccess::ReleaseTagManager(Keyhive.control());
}

bool& TfrmAddEdit::OwnerDialogAccepted() { return FOwner.FDialogAccepted; }
std::string& TfrmAddEdit::OwnerDialogEventName() { return FOwner.FDialogEventName; }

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
  const auto bind = [this](const char* name, void (TfrmAddEdit::*handler)()) {
    setHandler(name, [this, handler](const ui::FormEvent&) {
      if (FBuilt) (this->*handler)();
    });
  };
  setHandler("FormCreate", [this](const ui::FormEvent&) { FormCreate(); });
  bind("NameEditChange", &TfrmAddEdit::NameEditChange);
  bind("CommandComboBoxChange", &TfrmAddEdit::CommandComboBoxChange);
  bind("DateEditChange", &TfrmAddEdit::DateEditChange);
  bind("TimeEditChange", &TfrmAddEdit::TimeEditChange);
  bind("DatePickerChange", &TfrmAddEdit::DatePickerChange);
  bind("TimePickerChange", &TfrmAddEdit::TimePickerChange);
  bind("FrequencyComboBoxChange", &TfrmAddEdit::FrequencyComboBoxChange);
  bind("btnOKClick", &TfrmAddEdit::btnOKClick);
  bind("btnCancelClick", &TfrmAddEdit::btnCancelClick);
}

void TfrmAddEdit::FindComponents() {
  NameEdit = componentAs<ui::Edit>("NameEdit");
  CommandComboBox = componentAs<ui::ComboBox>("CommandComboBox");
  EnabledCheckBox = componentAs<ui::CheckBox>("EnabledCheckBox");
  FrequencyComboBox = componentAs<ui::ComboBox>("FrequencyComboBox");
  DateLabel = componentAs<ui::StaticText>("DateLabel");
  TimeLabel = componentAs<ui::StaticText>("TimeLabel");
  DateEdit = componentAs<ui::Edit>("DateEdit");
  DateComboBox = componentAs<ui::ComboBox>("DateComboBox");
  DatePicker = componentAs<ui::DatePicker>("DatePicker");
  TimePicker = componentAs<ui::TimePicker>("TimePicker");
  TimeEdit = componentAs<ui::Edit>("TimeEdit");
  btnOK = componentAs<ui::PushButton>("btnOK");
  btnCancel = componentAs<ui::PushButton>("btnCancel");
}

void TfrmAddEdit::FormCreate() {
  FindComponents();
  const rtl::RegionalSettings& settings = rtl::regionalSettings();
  DatePicker->setDisplayFormat(settings.shortDateFormat, settings.dateSeparator);
  TimePicker->setDisplayFormat(settings.longTimeFormat, settings.timeSeparator);
  FBuilt = true;
  (void)FrequencyComboBox->setCurrentIndex(fqOnce);
  UpdateScheduleLayout();
}

void TfrmAddEdit::SetIniFileAndRoot(const std::string& IniFile, const std::string& Root) {
  Keyhive.SetIniFile(IniFile);
  Keyhive.SetRoot(Root);
}

void TfrmAddEdit::ResetPickersToNow() {
  (void)DatePicker->setDate(pickerDate(rtl::today()));
  (void)TimePicker->setTime(pickerTime(rtl::currentTimeOfDay()));
}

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

void TfrmAddEdit::UpdateScheduleLayout() {
  TimeEdit->setWindowText("");
  DateEdit->setWindowText("");
  const int frequency = FrequencyComboBox->currentIndex();
  if (frequency >= fqOnce && frequency <= fqMonth) {
    ui::Control* dateRow[] = {DateEdit, DateComboBox, DatePicker};
    ui::Control* timeRow[] = {TimePicker, TimeEdit};
    ui::Control* dateInput = nullptr;
    ui::Control* timeInput = nullptr;
    UINT dateLabel = 0;
    UINT timeLabel = kTimeLabel;
    switch (frequency) {
      case fqOnce: dateLabel = kDateLabel, dateInput = DatePicker, timeInput = TimePicker; break;
      case fqMilliSec:
      case fqSecond: timeLabel = kPeriodLabel, timeInput = TimeEdit; break;
      case fqMinute: dateLabel = kPeriodLabel, dateInput = DateEdit, timeLabel = kSecondsLabel, timeInput = TimeEdit; break;
      case fqHour: dateLabel = kPeriodLabel, dateInput = DateEdit, timeLabel = kMinutesLabel, timeInput = TimeEdit; break;
      case fqDay: timeInput = TimePicker; break;
      case fqWeek: dateLabel = kDayOfWeekLabel, dateInput = DateComboBox, timeInput = TimePicker; break;
      default: dateLabel = kDayOfMonthLabel, dateInput = DateEdit, timeInput = TimePicker; break;
    }
    for (ui::Control* c : dateRow) c->setVisible(c == dateInput);
    for (ui::Control* c : timeRow) c->setVisible(c == timeInput);
    // Without a date row the time row moves up into its place.
    const int timeTop = dateInput ? 64 : 40;
    DateLabel->setVisible(dateLabel != 0);
    if (dateLabel != 0) {
      DateLabel->setWindowText(text(dateLabel));
      DateLabel->move(6, 44);
      dateInput->move(88, 40);
    }
    TimeLabel->setWindowText(text(timeLabel));
    TimeLabel->move(6, timeTop + 4);
    TimeLabel->setVisible(true);
    timeInput->move(88, timeTop);

    if (frequency == fqWeek) (void)DateComboBox->setCurrentIndex(rtl::dayOfTheWeek(rtl::today()) - 1);
    if (frequency == fqMonth) DateEdit->setWindowText(rtl::integerToText(rtl::decodeDate(rtl::today()).day));
  }
  UpdateOKButton();
}

bool TfrmAddEdit::IsInputValid() {
  const std::string name = NameEdit->windowText();
  if (CommandComboBox->windowText().empty() || name.empty()) return false;
  // A caption "ERROR" reads back as a missing one; a new event's name must
  // come back from the listing as it was typed.
  if (name == KHVAccess::kMissing) return false;
  if (FEventName.empty() && KHVAccess::UnusableEventName(name)) return false;
  const std::string period = FrequencyComboBox->currentIndex() == fqMinute || FrequencyComboBox->currentIndex() == fqHour
                                 ? DateEdit->windowText()
                                 : TimeEdit->windowText();
  switch (FrequencyComboBox->currentIndex()) {
    case fqMilliSec:
    case fqSecond: return number(period).has_value();
    case fqMinute:
    case fqHour: return inRange(TimeEdit->windowText(), 0, 59) && number(period).has_value();
    case fqMonth: return inRange(DateEdit->windowText(), 1, 31);
    default: return true;
  }
}

void TfrmAddEdit::UpdateOKButton() { btnOK->setEnabled(IsInputValid()); }

void TfrmAddEdit::FilterEdit(ui::Edit& Edit, bool DigitsOnly) {
  const Filtered result = filtered(Edit.windowText(), DigitsOnly);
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
  UpdateScheduleLayout();
  ResetPickersToNow();
}

// --- Loading ----------------------------------------------------------------

void TfrmAddEdit::LoadEvent(const std::string& EventName) {
  const std::string node = KHVAccess::EventNode(Keyhive.Root(), EventName);
  FEventName = EventName;
  KHVAccess::SelectEvent(Keyhive.control(), node);

  NameEdit->setWindowText(KHVAccess::ReadCaption());
  CommandComboBox->setWindowText(KHVAccess::ReadCommand());
  const LONG frequency = KHVAccess::ReadFrequency();
  (void)FrequencyComboBox->setCurrentIndex(frequency >= fqOnce && frequency <= fqMonth ? frequency : -1);
  EnabledCheckBox->setChecked(KHVAccess::ReadEnabled());

  UpdateScheduleLayout();
  const auto timeOfDay = [this] { (void)TimePicker->setTime(pickerTime(rtl::textToTime(KHVAccess::ReadTime()))); };
  switch (frequency) {
    case fqOnce:
      (void)DatePicker->setDate(pickerDate(rtl::textToDate(KHVAccess::ReadDate())));
      timeOfDay();
      break;
    case fqMilliSec:
    case fqSecond: TimeEdit->setWindowText(rtl::integerToText(KHVAccess::ReadPeriod())); break;
    case fqMinute:
    case fqHour:
      DateEdit->setWindowText(rtl::integerToText(KHVAccess::ReadPeriod()));
      TimeEdit->setWindowText(KHVAccess::ReadTime());
      break;
    case fqDay: timeOfDay(); break;
    case fqWeek: {
      const LONG day = KHVAccess::ReadDayOfWeek();
      (void)DateComboBox->setCurrentIndex(day >= 1 && day <= 7 ? day - 1 : -1);
      timeOfDay();
      break;
    }
    case fqMonth:
      DateEdit->setWindowText(rtl::integerToText(KHVAccess::ReadDayOfMonth()));
      timeOfDay();
      break;
    default: break;
  }
  UpdateOKButton();

  NameEdit->setEnabled(false);
  ui::Control* schedule[] = {FrequencyComboBox, DatePicker, DateComboBox, DateEdit, TimePicker, TimeEdit};
  FReadOnly = KHVAccess::ReadReadOnly();
  if (FReadOnly) {
    btnCancel->setEnabled(true);
    CommandComboBox->setEnabled(false);
    for (ui::Control* c : schedule) c->setEnabled(false);
  }
  FPeriodConfigOnly = KHVAccess::ReadPeriodConfigOnly();
  if (FPeriodConfigOnly) {
    btnOK->setEnabled(true);
    CommandComboBox->setEnabled(false);
    for (ui::Control* c : schedule) c->setEnabled(true);
  }
}

// --- The stored events ------------------------------------------------------

bool TfrmAddEdit::CaptionInUse(const std::string& Caption, const std::string& ExceptName) {
  if (Keyhive.IniFile().empty()) return false;
  const std::string root = Keyhive.Root();
  bool inUse = false;
  for (const std::string& name : KHVAccess::EventNames(Keyhive.Browse(KHVAccess::EventsNode(root)))) {
    KHVAccess::SelectEvent(Keyhive.control(), KHVAccess::EventNode(root, name));
    if (KHVAccess::ReadCaption() == Caption && name != ExceptName) inUse = true;
  }
  return inUse;
}

bool TfrmAddEdit::EventExists(const std::string& EventName) {
  if (Keyhive.IniFile().empty()) return false;
  return Keyhive.Exists(KHVAccess::EventNode(Keyhive.Root(), EventName));
}

// --- Saving -----------------------------------------------------------------

std::string TfrmAddEdit::SaveRefusal() {
  const std::string name = NameEdit->windowText();
  if (name == KHVAccess::kMissing) return text(kErrorCaption);
  const auto whole = [](const std::string& field) -> std::string {
    return number(field) ? std::string() : rtl::formatMessage(rtl::loadString(rtl::MessageId::invalidInteger), {field});
  };
  const auto within = [&](const std::string& field, int low, int high) -> std::string {
    if (std::string refusal = whole(field); !refusal.empty()) return refusal;
    return inRange(field, low, high) ? std::string() : formatted(kOutOfRange, field);
  };
  switch (FrequencyComboBox->currentIndex()) {
    case fqMilliSec:
    case fqSecond: return whole(TimeEdit->windowText());
    case fqMinute:
    case fqHour: {
      std::string refusal = whole(DateEdit->windowText());
      return refusal.empty() ? within(TimeEdit->windowText(), 0, 59) : refusal;
    }
    case fqMonth: return within(DateEdit->windowText(), 1, 31);
    default: return {};
  }
}

std::vector<TfrmAddEdit::PlannedTag> TfrmAddEdit::PlannedTags() {
  using Kind = PlannedTag::Kind;
  const auto numberOf = [](const std::string& field) { return static_cast<long>(number(field).value_or(0)); };
  const int frequency = FrequencyComboBox->currentIndex();
  std::vector<PlannedTag> tags = {
      {KHVAccess::kCaption, Kind::Text, NameEdit->windowText()},
      {KHVAccess::kCommand, Kind::Text, CommandComboBox->windowText()},
      {KHVAccess::kFrequency, Kind::Integer, {}, frequency},
      {KHVAccess::kReadOnly, Kind::Boolean, {}, FReadOnly},
      {KHVAccess::kPeriodConfigOnly, Kind::Boolean, {}, FPeriodConfigOnly},
  };
  const ui::TimeOfDay t = TimePicker->time();
  const PlannedTag time{KHVAccess::kTime, Kind::Text,
                        rtl::formatTime24(rtl::encodeTime(t.hour, t.minute, t.second, 0))};
  switch (frequency) {
    case fqOnce: {
      const ui::CalendarDate d = DatePicker->date();
      tags.push_back({"date", Kind::Date, rtl::formatShortDate(rtl::encodeDate(d.year, d.month, d.day))});
      tags.push_back(time);
      break;
    }
    case fqMilliSec:
    case fqSecond: tags.push_back({KHVAccess::kPeriod, Kind::Integer, {}, numberOf(TimeEdit->windowText())}); break;
    case fqMinute:
    case fqHour:
      tags.push_back({KHVAccess::kPeriod, Kind::Integer, {}, numberOf(DateEdit->windowText())});
      tags.push_back({KHVAccess::kTime, Kind::Text, TimeEdit->windowText()});
      break;
    case fqDay: tags.push_back(time); break;
    case fqWeek:
      tags.push_back({KHVAccess::kDayOfWeek, Kind::Integer, {}, DateComboBox->currentIndex() + 1});
      tags.push_back(time);
      break;
    case fqMonth:
      tags.push_back({KHVAccess::kDayOfMonth, Kind::Integer, {}, numberOf(DateEdit->windowText())});
      tags.push_back(time);
      break;
    default: break;
  }
  tags.push_back({KHVAccess::kOrder, Kind::Integer, {}, FOrder});
  tags.push_back({KHVAccess::kEnabled, Kind::Boolean, {}, EnabledCheckBox->isChecked()});
  return tags;
}

bool TfrmAddEdit::WriteEvent(const std::string& Node, bool Editing, const std::vector<PlannedTag>& Tags) {
  CheckedTagWriter write(Keyhive, Node);
  std::vector<std::pair<const char*, std::string>> old;
  if (Editing) {
    // The store must take a write before the old node goes: the caption is
    // written over with the value the save writes anyway.
    if (!write.text(KHVAccess::kCaption, NameEdit->windowText())) return false;
    for (const char* tag : kEventTags) {
      std::string value = Keyhive.GetString(Node + "." + tag, kAbsent);
      if (value != kAbsent) old.emplace_back(tag, std::move(value));
    }
    if (!Keyhive.DeleteNode(Node) && Keyhive.Exists(Node)) return false;
  }
  // No half-written event stays: the new node goes, the old event comes back
  // as far as the store takes it.
  const auto rollBack = [&] {
    (void)Keyhive.DeleteNode(Node);
    if (Editing && Keyhive.AddNode(Node))
      for (const auto& [tag, value] : old) (void)Keyhive.SetString(Node + "." + tag, value);
  };
  bool written = false;
  try {
    written = Keyhive.AddNode(Node);
    KHVAccess::SelectEvent(Keyhive.control(), Node);
    for (const PlannedTag& tag : Tags) {
      if (!written) break;
      switch (tag.Type) {
        case PlannedTag::Kind::Text: written = write.text(tag.Tag, tag.Text); break;
        case PlannedTag::Kind::Integer: written = write.integer(tag.Tag, static_cast<LONG>(tag.Number)); break;
        case PlannedTag::Kind::Boolean: written = write.boolean(tag.Tag, tag.Number != 0); break;
        case PlannedTag::Kind::Date: written = write.date(tag.Text); break;
      }
    }
  } catch (...) {
    rollBack();
    throw;
  }
  if (written) return true;
  rollBack();
  return false;
}

void TfrmAddEdit::btnOKClick() {
  try {
    if (Keyhive.IniFile().empty()) return;
    // The button is enabled exactly when the rule holds, except for a
    // period-configurable-only event, whose numbers are checked below.
    if (!FPeriodConfigOnly && !IsInputValid()) return;
    const std::string name = NameEdit->windowText();
    const bool editing = !FEventName.empty();
    const std::string node = KHVAccess::EventNode(Keyhive.Root(), editing ? FEventName : name);
    if (const std::string refusal = SaveRefusal(); !refusal.empty()) {
      ui::ShowInformation(hwnd(), refusal);
      return;
    }
    if (CaptionInUse(name, FEventName)) {
      ui::ShowInformation(hwnd(), text(kSameNameMessage));
      FOwner.FireError(3, name, text(timekeep_resources::IDS_CAPTION_ALREADY_EXISTS));
      return;
    }
    if (!editing && EventExists(name)) {
      ui::ShowInformation(hwnd(), text(kSameNameMessage));
      FOwner.FireError(1, name, text(timekeep_resources::IDS_EVENT_ALREADY_EXISTS));
      return;
    }
    if (!WriteEvent(node, editing, PlannedTags())) {
      FOwner.FDialogAccepted = false;
      ui::ShowInformation(hwnd(), text(kNotWritten));
      return;
    }
    FOwner.FDialogEventName = name;
    FOwner.FDialogAccepted = true;
    setModalResult(ui::mrOk);
    close();
  } catch (const std::exception& error) {
    // A control call that failed outright: the dialog stays open.
    FOwner.FDialogAccepted = false;
    ui::ShowInformation(hwnd(), error.what());
  }
}

void TfrmAddEdit::btnCancelClick() {
  FOwner.DisableSelectionButtons();
  FOwner.FDialogAccepted = false;
  setModalResult(ui::mrCancel);
  close();
}
