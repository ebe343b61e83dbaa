// KHVAccess: one scheduled event as tags of a Keyhive control.
//
// Every scheduled event is one child node of the events node (Root followed
// by ".Events", or "Events" when Root is empty), named by the event's name;
// each field is one tag of that node. The unit keeps one selection for the
// whole library: the Keyhive control that reads and writes go to and the
// event node path (the prefix). Each reader and writer of one tag builds the
// tag path prefix + "." + tag name and makes exactly one call of the
// control's dispatch interface, by DISPID. Readers give the read default
// ("ERROR" for texts, -1 for integers, false for booleans) when the tag is
// missing, its text does not convert, or the call fails; the two writers do
// not look at the control's answer.
//
// ReadDate converts the "Day", "Month" and "Year" tags to a date in the
// user's short date format, with one call per tag (three, in that order); its
// conversion errors (rtl::ConversionError) go to the caller. The writers here
// are the two that the list's check boxes and order use; every other write
// goes through CheckedTagWriter, which tells whether the store took it.
//
// The selected control is not owned: an owner that goes calls
// ReleaseTagManager, after which reads give their defaults and writes go
// nowhere until the next selection. Single-threaded: UI thread only.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/types.h"

namespace keyhive {
class KeyhiveWrapper;
}

namespace KHVAccess {

// The tag names.
inline constexpr const char* kCaption = "Caption";
inline constexpr const char* kCommand = "Command";
inline constexpr const char* kFrequency = "Frequency";
inline constexpr const char* kReadOnly = "ReadOnly";
inline constexpr const char* kPeriodConfigOnly = "PeriodConfigOnly";
inline constexpr const char* kDay = "Day";
inline constexpr const char* kMonth = "Month";
inline constexpr const char* kYear = "Year";
inline constexpr const char* kTime = "Time";
inline constexpr const char* kOrder = "Order";
inline constexpr const char* kEnabled = "Enabled";
inline constexpr const char* kPeriod = "Period";
inline constexpr const char* kDayOfWeek = "DayOfWeek";
inline constexpr const char* kDayOfMonth = "DayOfMonth";

// Every tag an event node may hold, in the order an event is written back.
inline constexpr const char* kEventTags[] = {kCaption, kCommand, kFrequency, kReadOnly, kPeriodConfigOnly,
                                             kYear,    kMonth,   kDay,       kTime,     kPeriod,
                                             kDayOfWeek, kDayOfMonth, kOrder, kEnabled};

// The texts of the date tags of a date.
struct DateTags {
  std::string Year;   // decimal, no leading zeros
  std::string Month;  // two digits
  std::string Day;    // two digits
};
// The date tags of a date in the user's short date format; throws
// rtl::ConversionError when the text is no date.
[[nodiscard]] DateTags EncodeDate(std::string_view date);

// The texts a boolean tag is stored as (what the control's SetBool writes).
[[nodiscard]] constexpr const char* StoredBoolean(bool value) { return value ? "TRUE" : "FALSE"; }

// The reserved text that reads as a missing string tag.
inline constexpr const char* kMissing = "ERROR";

// Names that the store could not list back as written: the empty name (its
// node is never listed), the text that reads as a missing caption, and names
// holding the listing's separators ";" and ":".
[[nodiscard]] bool UnusableEventName(std::string_view name);

// The events node of a root, and the event node of a name under it.
[[nodiscard]] std::string EventsNode(std::string_view root);
[[nodiscard]] std::string EventNode(std::string_view root, std::string_view name);

// The event names of an events node's listing: every non-empty run between
// two ";", in listing order; text before the first ";" and after the last
// is no name.
[[nodiscard]] std::vector<std::string> EventNames(std::string_view listing);

// The event store as a Keyhive control answers it, under the control's
// current Root (read first, one call). A call that fails throws com::ComError
// with the control's code ("The Keyhive control failed " and what it was
// doing); the members and the add/edit dialog ask the store only here.
void CheckCall(const keyhive::KeyhiveWrapper& keyhive, const char* what);
// The listing's event names (Browse of the events node).
[[nodiscard]] std::vector<std::string> ListEventNames(keyhive::KeyhiveWrapper& keyhive);
// Exists of the event node (the control compares without regard to case).
[[nodiscard]] bool EventExists(keyhive::KeyhiveWrapper& keyhive, std::string_view name);
// Whether a listed event other than exceptName (exact) has this caption
// (exact); every other listed event's caption is read.
[[nodiscard]] bool CaptionInUse(keyhive::KeyhiveWrapper& keyhive, std::string_view caption,
                                std::string_view exceptName);

// The selection.
void SelectEvent(IDispatch* tagManager, std::string_view prefix);

// Selects an event's tags for as long as it lives and then puts back the
// selection it found, so that whatever runs meanwhile (another event's
// reads, an event raised to the container) cannot change what its owner
// reads. A control released meanwhile is not put back. Scopes nest.
class SelectedEvent {
 public:
  SelectedEvent(IDispatch* tagManager, std::string_view prefix);
  ~SelectedEvent();
  SelectedEvent(const SelectedEvent&) = delete;
  SelectedEvent& operator=(const SelectedEvent&) = delete;

  // The event node path it selects.
  [[nodiscard]] const std::string& node() const { return node_; }

 private:
  friend void ReleaseTagManager(IDispatch* tagManager);
  std::string node_;
  IDispatch* outerTagManager_;
  std::string outerPrefix_;
  SelectedEvent* outer_;
};
[[nodiscard]] IDispatch* CurrentTagManager();
[[nodiscard]] const std::string& CurrentPrefix();
// Forgets the control when it is the selected one.
void ReleaseTagManager(IDispatch* tagManager);

std::string ReadCaption();
std::string ReadCommand();
LONG ReadFrequency();
bool ReadReadOnly();
bool ReadPeriodConfigOnly();
// The short date text of the date tags; empty when any reads "ERROR".
std::string ReadDate();
std::string ReadTime();
LONG ReadOrder();
void WriteOrder(LONG value);
bool ReadEnabled();
void WriteEnabled(bool value);
LONG ReadPeriod();
LONG ReadDayOfWeek();
LONG ReadDayOfMonth();

// The same reads by tag name, for callers that take the tag from the
// schedule description.
std::string ReadText(const char* tag);
LONG ReadInteger(const char* tag);

}  // namespace KHVAccess
