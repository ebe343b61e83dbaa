// The event members of ITimekeep2X that switch an event on or off, protect
// it, read those flags back, rename its caption, count the events and find
// one by its stored order. They start and refuse as the other event members
// do (TimekeepMembers.cpp).
#include <stdexcept>
#include <optional>
#include <string>

#include "scheduler/KHVAccess.h"
#include "scheduler/TimekeepImpl.h"

namespace {

// Every enumerator returns its tag from the switch, so the throw is reached only by a value
// outside the three enumerators.
const char* tagOf(TTimekeep2X::EventFlag flag) {
  switch (flag) {
    case TTimekeep2X::EventFlag::Enabled: return KHVAccess::kEnabled;
    case TTimekeep2X::EventFlag::ReadOnly: return KHVAccess::kReadOnly;
    case TTimekeep2X::EventFlag::PeriodConfigOnly: return KHVAccess::kPeriodConfigOnly;
  }
  throw std::logic_error("An event flag without a tag.");
}

// Reads from whichever event's tags are selected at the time. GetEventFlag calls it inside
// OnExistingEvent, which has selected the named event first.
bool readFlag(TTimekeep2X::EventFlag flag) {
  switch (flag) {
    case TTimekeep2X::EventFlag::Enabled: return KHVAccess::ReadEnabled();
    case TTimekeep2X::EventFlag::ReadOnly: return KHVAccess::ReadReadOnly();
    case TTimekeep2X::EventFlag::PeriodConfigOnly: return KHVAccess::ReadPeriodConfigOnly();
  }
  throw std::logic_error("An event flag without a tag.");
}

}  // namespace

// Shared body of the three setters. Result starts at VARIANT_FALSE and turns VARIANT_TRUE only
// after the store accepts the tag write. A refused write ends the member with false and raises no
// OnChangeEvent.
HRESULT TTimekeep2X::SetEventFlag(EventFlag Flag, BSTR EventName, VARIANT_BOOL Value, VARIANT_BOOL* Result) {
  return Answer(Result, VARIANT_FALSE, [&] {
    OnExistingEvent(EventName, [&](const std::string& name, const std::string& stored, const std::string&) {
      // Any nonzero VARIANT_BOOL counts as true, so 1 switches the flag on just as VARIANT_TRUE
      // (-1) does.
      const bool value = Value != 0;
      if (!KHVAccess::WriteBoolean(tagOf(Flag), value)) return;
      if (Flag == EventFlag::Enabled) {
        // Raised before the reload: a handler still sees the old row.
        FireChangeEvent(name);
        *Result = VARIANT_TRUE;
        // Enabled reloads in Event mode, which discards and rebuilds the records of the stored
        // spelling and their rows. That is why this branch patches no record.
        RefreshEvents(ReloadMode::Event, stored);
        return;
      }
      *Result = VARIANT_TRUE;
      // ReadOnly and PeriodConfigOnly are patched into the records in place, without a reload.
      // OnChangeEvent follows the patch, so a handler already sees the new value in the records.
      const bool readOnly = Flag == EventFlag::ReadOnly;
      PatchRecords(stored, [&](EventRec& record) { (readOnly ? record.ReadOnly : record.PeriodConfigOnly) = value; });
      FireChangeEvent(name);
    });
  });
}

// The value comes from the stored tag, not from the run-time records. A missing event or a missing
// IniFile leaves VARIANT_FALSE.
HRESULT TTimekeep2X::GetEventFlag(EventFlag Flag, BSTR EventName, VARIANT_BOOL* Value) {
  return Answer(Value, VARIANT_FALSE, [&] {
    OnExistingEvent(EventName, [&](const std::string&, const std::string&, const std::string&) {
      *Value = automationBool(readFlag(Flag));
    });
  });
}

HRESULT TTimekeep2X::SetEnable(BSTR EventName, VARIANT_BOOL Enable, VARIANT_BOOL* Result) {
  return SetEventFlag(EventFlag::Enabled, EventName, Enable, Result);
}

HRESULT TTimekeep2X::SetReadOnly(BSTR EventName, VARIANT_BOOL Value, VARIANT_BOOL* Result) {
  return SetEventFlag(EventFlag::ReadOnly, EventName, Value, Result);
}

HRESULT TTimekeep2X::SetPeriodConfigurableOnly(BSTR EventName, VARIANT_BOOL Value, VARIANT_BOOL* Result) {
  return SetEventFlag(EventFlag::PeriodConfigOnly, EventName, Value, Result);
}

HRESULT TTimekeep2X::GetReadOnly(BSTR EventName, VARIANT_BOOL* Value) {
  return GetEventFlag(EventFlag::ReadOnly, EventName, Value);
}

HRESULT TTimekeep2X::GetPeriodConfigurableOnly(BSTR EventName, VARIANT_BOOL* Value) {
  return GetEventFlag(EventFlag::PeriodConfigOnly, EventName, Value);
}

HRESULT TTimekeep2X::GetEnable(BSTR EventName, VARIANT_BOOL* Value) {
  return GetEventFlag(EventFlag::Enabled, EventName, Value);
}

LONG TTimekeep2X::GetNoOfEvents() {
  // IniFileMissing raises OnError 0 itself, so without an IniFile the count is 0 after that error.
  if (IniFileMissing()) return 0;
  const std::string listing = KHVAccess::EventsListing(Keyhive);
  // Every child name is followed by a ";"; the one that opens the children
  // part is the last character of a listing without children.
  LONG count = 0;
  // The bound stops before the last character. The ";" that ends a listing without children is
  // therefore not counted, and an empty listing gives 0 without size() - 1 wrapping around.
  for (std::size_t i = 0; i + 1 < listing.size(); ++i)
    if (listing[i] == ';') ++count;
  return count;
}

// Finds the event whose stored "Order" tag equals Index, not the event at position Index in the
// listing. The first existing event with that order wins.
HRESULT TTimekeep2X::GetEventNo(LONG Index, BSTR* EventName, VARIANT_BOOL* Result) {
  if (!EventName || !Result) return E_POINTER;
  *EventName = nullptr;
  *Result = VARIANT_FALSE;
  return guarded([&] {
    if (IniFileMissing()) return;
    const LONG count = GetNoOfEvents();
    // An Index at or beyond the count still returns S_OK, with Result false and EventName null. A
    // negative Index passes this test and matches only an event stored with that order.
    if (count == 0 || Index >= count) return;
    for (const std::string& name : StoredEventNames()) {
      // A name the listing shows without an existing node is skipped rather than selected.
      if (!EventNodeExists(name)) continue;
      // The selection lasts while `selected` lives, so ReadOrder on the next line reads this
      // event's tag.
      const auto selected = SelectEventNode(name);
      if (KHVAccess::ReadOrder() != Index) continue;
      *EventName = com::bstrFromUtf8(name);
      *Result = VARIANT_TRUE;
      return;
    }
  });
}

HRESULT TTimekeep2X::SetCaption(BSTR EventName, BSTR Caption, VARIANT_BOOL* Result) {
  return Answer(Result, VARIANT_FALSE, [&] {
    const std::string name = com::bstrToUtf8(EventName);
    const std::string caption = com::bstrToUtf8(Caption);
    const std::optional<std::string> stored = OpenEvent(name, [&] {
      // OpenEvent runs these checks after the IniFile test and before the existence test. A
      // caption with a dot raises OnError 5 even for an event that does not exist.
      if (caption.find('.') != std::string::npos) {
        RaiseError(errDotInCaption, caption);
        return false;
      }
      // The text that reads as a missing caption: the next load would
      // delete the event.
      return caption != KHVAccess::kMissing;
    });
    if (!stored) return;
    // CaptionInUse skips the event's own stored name, so setting an event's current caption again
    // is accepted.
    if (CaptionInUse(*stored, caption)) {
      RaiseError(errCaptionInUse, caption);
      return;
    }
    const auto selected = SelectEventNode(*stored);
    if (!KHVAccess::WriteCaption(caption)) return;
    *Result = VARIANT_TRUE;
    PatchRecords(*stored, [&](EventRec& record) { record.Caption = caption; });
    // As in SetEventFlag for Enabled, OnChangeEvent is raised before the reload, after the records
    // were patched.
    FireChangeEvent(name);
    RefreshEvents(ReloadMode::Event, *stored);
  });
}

HRESULT TTimekeep2X::GetCaption(BSTR EventName, BSTR* Caption) {
  // Caption starts null, and stays null when the IniFile is missing or the event does not exist.
  return Answer(Caption, nullptr, [&] {
    OnExistingEvent(EventName, [&](const std::string&, const std::string&, const std::string&) {
      *Caption = com::bstrFromUtf8(KHVAccess::ReadCaption());
    });
  });
}
