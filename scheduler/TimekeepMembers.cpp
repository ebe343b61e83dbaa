// The event members of ITimekeep2X that add, test, read, delete and execute
// one scheduled event, with the schedule test and the caption test.
//
// Each member starts from its initial results (false, empty texts and
// variants, 0), refuses without IniFile with OnError 0 and then runs its own
// tests in order; a refusal returns S_OK with the initial results. A name
// that exists is used in the listing's spelling for the store, the records
// and the reload, while the events raised carry the caller's text. An add
// and a delete with its renumbering are one write of the INI file, whole or
// not at all: a write that the store refuses, or a rewrite of the file that
// fails, ends the member with false, raises nothing and leaves the file as
// it was.
#include <optional>
#include <string>

#include "interfaces/timekeep2/timekeep2_enums.h"
#include "platform/rtl/text_conversion.h"
#include "platform/ui/list_view.h"
#include "scheduler/EventSchedule.h"
#include "scheduler/KHVAccess.h"
#include "scheduler/TimekeepImpl.h"
#include "scheduler/VariantText.h"

using namespace timekeep2;

namespace {

bool isTimeOfDay(const std::string& text) { return rtl::tryTextToTime(text).has_value(); }

}  // namespace

bool TTimekeep2X::ValidateSchedule(LONG Frequency, LONG Period, const std::string& DateText,
                                   const std::string& TimeText) {
  const EventSchedule::Frequency* schedule = EventSchedule::Find(Frequency);
  if (!schedule) return true;
  const auto accepts = [&](EventSchedule::Meaning meaning) {
    using EventSchedule::Meaning;
    const EventSchedule::Value& value = EventSchedule::Describe(meaning);
    const std::string& text = value.input == EventSchedule::Input::Date ? DateText : TimeText;
    if (meaning == Meaning::Date) return rtl::tryTextToDate(text).has_value();
    if (meaning == Meaning::TimeOfDay) return isTimeOfDay(text);
    if (!value.accepted) return true;
    return value.accepted->contains(value.input == EventSchedule::Input::Period ? Period : rtl::textToInteger(text));
  };
  // Every tag is tested, so that a text that is no integer fails the member
  // whatever the other tags say.
  bool valid = true;
  for (EventSchedule::Meaning meaning : schedule->schedule()) valid = accepts(meaning) && valid;
  return valid;
}

bool TTimekeep2X::CaptionInUse(const std::string& EventName, const std::string& Caption) {
  if (IniFileMissing()) return false;
  return KHVAccess::CaptionInUse(Keyhive, Caption, EventName);
}

HRESULT TTimekeep2X::IsScheduledEvent(BSTR EventName, VARIANT_BOOL* Result) {
  return Answer(Result, VARIANT_FALSE, [&] {
    if (IniFileMissing()) return;
    *Result = automationBool(EventNodeExists(com::bstrToUtf8(EventName)));
  });
}

HRESULT TTimekeep2X::SetScheduledEvent(BSTR EventName, BSTR Command, FrequencyEnum Frequency, VARIANT Date,
                                       VARIANT Time, LONG Period, VARIANT_BOOL Enabled, VARIANT_BOOL* Result) {
  return Answer(Result, VARIANT_FALSE, [&] {
    const std::string name = com::bstrToUtf8(EventName);
    if (IniFileMissing()) return;
    KHVAccess::SetIniFile(Keyhive, GetIniFile());
    if (name.find('.') != std::string::npos) {
      RaiseError(errDotInName, name);
      return;
    }
    if (KHVAccess::UnusableEventName(name)) return;
    const std::string dateText = variant_text::VariantToText(Date);
    const std::string timeText = variant_text::VariantToText(Time);
    if (!ValidateSchedule(Frequency, Period, dateText, timeText)) return;
    if (EventNodeExists(name)) {
      RaiseError(errEventExists, name);
      return;
    }
    if (CaptionInUse(name, name)) {
      RaiseError(errCaptionInUse, name);
      return;
    }
    // A weekday or day of month that does not convert fails here, before
    // anything is written.
    const auto* schedule = EventSchedule::Find(Frequency);
    const std::optional<EventSchedule::Meaning> dated =
        schedule ? schedule->carriedBy(EventSchedule::Input::Date) : std::nullopt;
    const EventSchedule::Value* day = dated ? &EventSchedule::Describe(*dated) : nullptr;
    const LONG dayNumber =
        day && day->storage == EventSchedule::Storage::Integer ? variant_text::VariantToInteger(Date) : 0;

    const auto selected = SelectEventNode(name);
    KHVAccess::OneWrite write(Keyhive);
    if (!KHVAccess::AddEventNode(Keyhive, selected.node())) return;
    bool written = KHVAccess::WriteCaption(name) && KHVAccess::WriteCommand(com::bstrToUtf8(Command)) &&
                   KHVAccess::WriteFrequency(Frequency);
    if (written && day)
      written = day->storage == EventSchedule::Storage::Date ? KHVAccess::WriteDate(dateText)
                                                             : KHVAccess::WriteInteger(day->tag, dayNumber);
    written = written && KHVAccess::WriteTime(timeText) && KHVAccess::WritePeriod(Period) &&
              KHVAccess::WriteOrder(EventsList().rowCount()) && KHVAccess::WriteEnabled(Enabled != 0);
    if (!written || !write.commit()) return;
    *Result = VARIANT_TRUE;
    FireAddedEvent(name);
    RefreshEvents(ReloadMode::Event, name);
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
    OnExistingEvent(EventName, [&](const std::string&, const std::string&, const std::string&) {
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
  });
}

HRESULT TTimekeep2X::DeleteScheduledEvent(BSTR EventName, VARIANT_BOOL* Result) {
  return Answer(Result, VARIANT_FALSE, [&] {
    OnExistingEvent(EventName, [&](const std::string& name, const std::string& stored, const std::string& node) {
      const bool readOnly = KHVAccess::ReadReadOnly();
      const bool periodConfigOnly = KHVAccess::ReadPeriodConfigOnly();
      if (!readOnly && !periodConfigOnly) {
        const LONG order = KHVAccess::ReadOrder();
        bool deleted = false;
        {
          KHVAccess::OneWrite write(Keyhive);
          if (!KHVAccess::DeleteEventNode(Keyhive, node)) return;
          ui::ListView& list = EventsList();
          if (order >= 0 && order < list.rowCount()) list.deleteRow(order);
          RefreshEvents(ReloadMode::Event, stored);
          deleted = SaveListOrder() && write.commit();
        }
        if (!deleted) {
          // The event is still stored: its row and record come back.
          RefreshEvents(ReloadMode::Event, stored);
          return;
        }
        FireDeletedEvent(name);
        *Result = VARIANT_TRUE;
      }
      if (readOnly) RaiseError(errReadOnly, name);
      if (periodConfigOnly) RaiseError(errPeriodConfigOnly, name);
    });
  });
}

HRESULT TTimekeep2X::Execute(BSTR EventName, VARIANT_BOOL* Result) {
  return Answer(Result, VARIANT_FALSE, [&] {
    const std::string caption = com::bstrToUtf8(EventName);
    if (IniFileMissing()) return;
    const std::size_t listed = ForEachEventOfRow(caption, FSelectedIndex, [&](const std::string& name) {
      const std::string command = KHVAccess::ReadCommand();
      FireScheduledEvent(name, command);
      *Result = VARIANT_TRUE;
    });
    if (listed == 0) RaiseError(errNoSuchEvent, {});
  });
}
