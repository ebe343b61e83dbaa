// The event members of ITimekeep2X that add, test, read, delete and execute
// one scheduled event, with the schedule test and the caption test.
//
// Each member starts from its initial results (false, empty texts and
// variants, 0), refuses without IniFile with OnError 0 and then runs its own
// tests in order; a refusal returns S_OK with the initial results. A name
// that exists is used in the listing's spelling for the store, the records
// and the reload, while the events raised carry the caller's text. A write
// that the store refuses ends the member with false and raises nothing.
#include <optional>
#include <string>

#include "interfaces/timekeep2/timekeep2_enums.h"
#include "platform/rtl/text_conversion.h"
#include "platform/ui/list_view.h"
#include "scheduler/CheckedTagWriter.h"
#include "scheduler/KHVAccess.h"
#include "scheduler/TimekeepImpl.h"
#include "scheduler/VariantText.h"

using namespace timekeep2;

namespace {

VARIANT_BOOL automationBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

bool isTimeOfDay(const std::string& text) { return rtl::tryTextToTime(text).has_value(); }

}  // namespace

bool TTimekeep2X::ValidateSchedule(LONG Frequency, LONG Period, const std::string& DateText,
                                   const std::string& TimeText) {
  switch (Frequency) {
    case fqOnce: return rtl::tryTextToDate(DateText).has_value() && isTimeOfDay(TimeText);
    case fqMilliSec:
    case fqSecond: return Period >= 0;
    case fqMinute: return rtl::textToInteger(TimeText) >= 0 && Period >= 0;
    case fqHour: {
      // Minutes past the hour above 59 would fail every load.
      const int minutes = rtl::textToInteger(TimeText);
      return minutes >= 0 && minutes <= 59 && Period >= 0;
    }
    case fqDay:
    case fqWeek: return isTimeOfDay(TimeText);
    case fqMonth: {
      // A day that no month has would fail every load.
      const int day = rtl::textToInteger(DateText);
      return day >= 1 && day <= 31 && isTimeOfDay(TimeText);
    }
    default: return true;
  }
}

bool TTimekeep2X::CaptionInUse(const std::string& EventName, const std::string& Caption) {
  if (IniFileMissing()) return false;
  bool inUse = false;
  for (const std::string& name : StoredEventNames()) {
    if (name == EventName) continue;
    SelectEventNode(name);
    if (KHVAccess::ReadCaption() == Caption) inUse = true;
  }
  return inUse;
}

HRESULT TTimekeep2X::IsScheduledEvent(BSTR EventName, VARIANT_BOOL* Result) {
  if (!Result) return E_POINTER;
  *Result = VARIANT_FALSE;
  return guarded([&] {
    if (IniFileMissing()) return;
    *Result = automationBool(EventNodeExists(com::bstrToUtf8(EventName)));
  });
}

HRESULT TTimekeep2X::SetScheduledEvent(BSTR EventName, BSTR Command, FrequencyEnum Frequency, VARIANT Date,
                                       VARIANT Time, LONG Period, VARIANT_BOOL Enabled, VARIANT_BOOL* Result) {
  if (!Result) return E_POINTER;
  *Result = VARIANT_FALSE;
  return guarded([&] {
    const std::string name = com::bstrToUtf8(EventName);
    if (IniFileMissing()) return;
    const std::string iniFile = GetIniFile();
    Keyhive.SetIniFile(iniFile);
    checkKeyhive("setting IniFile");
    if (name.find('.') != std::string::npos) {
      RaiseError(4, name);
      return;
    }
    if (KHVAccess::UnusableEventName(name)) return;
    const std::string dateText = variant_text::VariantToText(Date);
    const std::string timeText = variant_text::VariantToText(Time);
    if (!ValidateSchedule(Frequency, Period, dateText, timeText)) return;
    if (EventNodeExists(name)) {
      RaiseError(1, name);
      return;
    }
    if (CaptionInUse(name, name)) {
      RaiseError(3, name);
      return;
    }
    // A weekday or day of month that does not convert fails here, before
    // anything is written.
    const LONG day = Frequency == fqWeek || Frequency == fqMonth ? variant_text::VariantToInteger(Date) : 0;

    const std::string node = SelectEventNode(name);
    const bool added = Keyhive.AddNode(node);
    checkKeyhive("adding an event");
    if (!added) return;
    CheckedTagWriter write(Keyhive, node);
    bool written = write.text(KHVAccess::kCaption, name) &&
                   write.text(KHVAccess::kCommand, com::bstrToUtf8(Command)) &&
                   write.integer(KHVAccess::kFrequency, Frequency);
    if (written && Frequency == fqOnce) written = write.date(dateText);
    if (written && Frequency == fqWeek) written = write.integer(KHVAccess::kDayOfWeek, day);
    if (written && Frequency == fqMonth) written = write.integer(KHVAccess::kDayOfMonth, day);
    written = written && write.text(KHVAccess::kTime, timeText) && write.integer(KHVAccess::kPeriod, Period) &&
              write.integer(KHVAccess::kOrder, EventsList().rowCount()) &&
              write.boolean(KHVAccess::kEnabled, Enabled != 0);
    if (!written) {
      // No half-written event stays behind.
      (void)Keyhive.DeleteNode(node);
      return;
    }
    *Result = VARIANT_TRUE;
    FireAddedEvent(name);
    RefreshEvents("Add Event", name);
  });
}

HRESULT TTimekeep2X::GetScheduledEvent(BSTR EventName, BSTR* Command, FrequencyEnum* Frequency, VARIANT* Date,
                                       VARIANT* Time, LONG* Period, VARIANT_BOOL* Enabled, VARIANT_BOOL* Result) {
  if (!Command || !Frequency || !Date || !Time || !Period || !Enabled || !Result) return E_POINTER;
  *Command = nullptr;
  *Frequency = fqOnce;
  Date->vt = VT_EMPTY;
  Time->vt = VT_EMPTY;
  *Period = 0;
  *Enabled = VARIANT_FALSE;
  *Result = VARIANT_FALSE;
  return guarded([&] {
    const std::string name = com::bstrToUtf8(EventName);
    if (IniFileMissing()) return;
    const std::optional<std::string> stored = ExistingEvent(name);
    if (!stored) return;
    SelectEventNode(*stored);
    requireForm().setCaption(KHVAccess::ReadCaption());
    const std::string command = KHVAccess::ReadCommand();
    const LONG frequency = KHVAccess::ReadFrequency();
    const std::string date = KHVAccess::ReadDate();
    const std::string time = KHVAccess::ReadTime();
    const LONG period = KHVAccess::ReadPeriod();
    const bool enabled = KHVAccess::ReadEnabled();
    *Command = com::bstrFromUtf8(command);
    *Frequency = static_cast<FrequencyEnum>(frequency);
    *Date = com::Variant::fromString(date).detach();
    *Time = com::Variant::fromString(time).detach();
    *Period = period;
    *Enabled = automationBool(enabled);
    *Result = VARIANT_TRUE;
  });
}

HRESULT TTimekeep2X::DeleteScheduledEvent(BSTR EventName, VARIANT_BOOL* Result) {
  if (!Result) return E_POINTER;
  *Result = VARIANT_FALSE;
  return guarded([&] {
    const std::string name = com::bstrToUtf8(EventName);
    if (IniFileMissing()) return;
    const std::optional<std::string> stored = ExistingEvent(name);
    if (!stored) return;
    const std::string node = SelectEventNode(*stored);
    const bool readOnly = KHVAccess::ReadReadOnly();
    const bool periodConfigOnly = KHVAccess::ReadPeriodConfigOnly();
    if (!readOnly && !periodConfigOnly) {
      const LONG order = KHVAccess::ReadOrder();
      const bool deleted = Keyhive.DeleteNode(node);
      checkKeyhive("deleting an event");
      if (!deleted) return;
      ui::ListView& list = EventsList();
      if (order >= 0 && order < list.rowCount()) list.deleteRow(order);
      RemoveEventRec(*stored);
      RefreshEvents("Delete", *stored);
      SaveListOrder();
      FireDeletedEvent(name);
      *Result = VARIANT_TRUE;
    }
    if (readOnly) RaiseError(6, name);
    if (periodConfigOnly) RaiseError(7, name);
  });
}

HRESULT TTimekeep2X::Execute(BSTR EventName, VARIANT_BOOL* Result) {
  if (!Result) return E_POINTER;
  *Result = VARIANT_FALSE;
  return guarded([&] {
    const std::string caption = com::bstrToUtf8(EventName);
    if (IniFileMissing()) return;
    const std::vector<std::string> names = StoredEventNames();
    for (const std::string& name : names) {
      SelectEventNode(name);
      if (KHVAccess::ReadCaption() != caption || KHVAccess::ReadOrder() != FSelectedIndex) continue;
      const std::string command = KHVAccess::ReadCommand();
      FireScheduledEvent(name, command);
      *Result = VARIANT_TRUE;
    }
    if (names.empty()) RaiseError(2, {});
  });
}
