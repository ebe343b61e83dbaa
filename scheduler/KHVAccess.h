// KHVAccess: the scheduler's one way to its event store, a Keyhive control.
//
// Every scheduled event is one child node of the events node (Root followed
// by ".Events", or "Events" when Root is empty), named by the event's name;
// each field is one tag of that node. The unit keeps one selection for the
// whole library: the Keyhive control that reads and writes go to and the
// event node path (the prefix). Each reader and writer of one tag builds the
// tag path prefix + "." + tag name and makes exactly one call of the
// control's dispatch interface, by DISPID. Readers give the read default
// ("ERROR" for texts, -1 for integers, false for booleans) when the tag is
// missing or its text does not convert; writers tell whether the store took
// the write (a read-only or unwritable INI file refuses it).
//
// The control's properties, the listing of the events, the existence test
// and the creation and removal of event nodes are here too, on a control
// given by the caller. Every question and write that the control, the engine,
// the list and the add/edit dialog put to their store goes through this
// unit, and every one is checked: a call of the control that fails outright
// (not a refusal of the store) throws com::ComError with the control's code
// ("The Keyhive control failed " and what it was doing).
//
// ReadDate converts the "Day", "Month" and "Year" tags to a date in the
// user's short date format, with one call per tag in that order, up to the
// first that reads "ERROR" (the date is then empty); its conversion errors (rtl::ConversionError) go to the caller, as do those of
// WriteDate, which come before anything is written.
//
// The selected control is not owned: an owner that goes calls
// ReleaseTagManager, after which reads give their defaults and writes go
// nowhere (false) until the next selection. Single-threaded: UI thread only.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/types.h"
#include "platform/profile/profile.h"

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

// The event store as a Keyhive control answers it.
// Throws com::ComError when the control's last call failed.
void CheckCall(const keyhive::KeyhiveWrapper& keyhive, const char* what);
// The control's IniFile and Root properties.
[[nodiscard]] std::string IniFile(keyhive::KeyhiveWrapper& keyhive);
void SetIniFile(keyhive::KeyhiveWrapper& keyhive, std::string_view value);
[[nodiscard]] std::string Root(keyhive::KeyhiveWrapper& keyhive);
void SetRoot(keyhive::KeyhiveWrapper& keyhive, std::string_view value);
// The listing of the events node (Browse) under the control's current Root
// (read first, one call).
[[nodiscard]] std::string EventsListing(keyhive::KeyhiveWrapper& keyhive);
// The listing's event names.
[[nodiscard]] std::vector<std::string> ListEventNames(keyhive::KeyhiveWrapper& keyhive);
// Exists of the event node (the control compares without regard to case).
[[nodiscard]] bool EventExists(keyhive::KeyhiveWrapper& keyhive, std::string_view name);
// AddNode and DeleteNode of an event node path: whether the store made or
// removed it.
[[nodiscard]] bool AddEventNode(keyhive::KeyhiveWrapper& keyhive, std::string_view node);
[[nodiscard]] bool DeleteEventNode(keyhive::KeyhiveWrapper& keyhive, std::string_view node);
// While one lives, every write of the control's INI file in this process
// (by any control on it) edits the process's copy, which reads see, and the
// writes reach the file as one: all of them in one rewrite at commit(), or
// none when it goes uncommitted, the file then as it was. A process killed
// meanwhile leaves the file as it was before or after. Nests: an inner one
// joins the one open, and only the outermost commit writes. Without an
// IniFile there is nothing to group and commit() says true.
class OneWrite {
 public:
  explicit OneWrite(keyhive::KeyhiveWrapper& keyhive);
  // Whether the file holds the writes now (true when there were none); false
  // when the rewrite failed, the file untouched.
  [[nodiscard]] bool commit();

 private:
  std::optional<profile::WriteGroup> group_;
};

// Whether a listed event other than exceptName (exact) has this caption
// (exact); every other listed event's caption is read, the listing once.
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
// The schedule tags of the event selected now, each read at its first use
// and remembered after, for a caller that needs one in several places (the
// list texts and the run-time record of a load). The selection must not
// change while it is used.
class ScheduleTags {
 public:
  LONG Period();
  // ReadDate's text; its conversion errors are thrown at every use.
  std::string Date();
  std::string Time();
  LONG DayOfWeek();
  LONG DayOfMonth();

 private:
  std::optional<LONG> period_;
  std::optional<std::string> date_;
  std::optional<std::string> time_;
  std::optional<LONG> dayOfWeek_;
  std::optional<LONG> dayOfMonth_;
};

[[nodiscard]] IDispatch* CurrentTagManager();
[[nodiscard]] const std::string& CurrentPrefix();
// Forgets the control when it is the selected one.
void ReleaseTagManager(IDispatch* tagManager);

std::string ReadCaption();
[[nodiscard]] bool WriteCaption(std::string_view value);
std::string ReadCommand();
[[nodiscard]] bool WriteCommand(std::string_view value);
LONG ReadFrequency();
[[nodiscard]] bool WriteFrequency(LONG value);
bool ReadReadOnly();
[[nodiscard]] bool WriteReadOnly(bool value);
bool ReadPeriodConfigOnly();
[[nodiscard]] bool WritePeriodConfigOnly(bool value);
// The short date text of the date tags; empty when any reads "ERROR".
std::string ReadDate();
// "Year", "Month" and "Day" of a date in the user's short date format, in
// that order; false at the first write the store refuses.
[[nodiscard]] bool WriteDate(std::string_view value);
std::string ReadTime();
[[nodiscard]] bool WriteTime(std::string_view value);
LONG ReadOrder();
[[nodiscard]] bool WriteOrder(LONG value);
bool ReadEnabled();
[[nodiscard]] bool WriteEnabled(bool value);
LONG ReadPeriod();
[[nodiscard]] bool WritePeriod(LONG value);
LONG ReadDayOfWeek();
[[nodiscard]] bool WriteDayOfWeek(LONG value);
LONG ReadDayOfMonth();
[[nodiscard]] bool WriteDayOfMonth(LONG value);

// The same reads and writes by tag name, for callers that take the tag from
// the schedule description.
std::string ReadText(const char* tag);
LONG ReadInteger(const char* tag);
[[nodiscard]] bool WriteText(const char* tag, std::string_view value);
[[nodiscard]] bool WriteInteger(const char* tag, LONG value);
[[nodiscard]] bool WriteBoolean(const char* tag, bool value);

}  // namespace KHVAccess
