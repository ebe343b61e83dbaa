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
// missing, its text does not convert, or the call fails; writers do not look
// at the control's answer.
//
// ReadDate and WriteDate convert between the "Day", "Month" and "Year" tags
// and a date in the user's short date format, with one call per tag (three:
// ReadDate reads "Day", "Month", "Year"; WriteDate writes "Year", "Month",
// "Day"); their conversion errors (rtl::ConversionError) go to the caller.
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

// The same read from a Keyhive control: Browse of the events node of its
// current Root (two calls: Root, then Browse).
[[nodiscard]] std::vector<std::string> ListEventNames(IDispatch* keyhive);

// Exists of the event node (the control compares without regard to case).
[[nodiscard]] bool EventExists(IDispatch* keyhive, std::string_view name);

// The selection.
void SelectEvent(IDispatch* tagManager, std::string_view prefix);
[[nodiscard]] IDispatch* CurrentTagManager();
[[nodiscard]] const std::string& CurrentPrefix();
// Forgets the control when it is the selected one.
void ReleaseTagManager(IDispatch* tagManager);

std::string ReadCaption();
void WriteCaption(std::string_view value);
std::string ReadCommand();
void WriteCommand(std::string_view value);
LONG ReadFrequency();
void WriteFrequency(LONG value);
bool ReadReadOnly();
void WriteReadOnly(bool value);
bool ReadPeriodConfigOnly();
void WritePeriodConfigOnly(bool value);
// The short date text of the date tags; empty when any reads "ERROR".
std::string ReadDate();
// Writes "Year", "Month" and "Day" of a short date text; nothing is
// written when the text is no date.
void WriteDate(std::string_view date);
std::string ReadTime();
void WriteTime(std::string_view value);
LONG ReadOrder();
void WriteOrder(LONG value);
bool ReadEnabled();
void WriteEnabled(bool value);
LONG ReadPeriod();
void WritePeriod(LONG value);
LONG ReadDayOfWeek();
void WriteDayOfWeek(LONG value);
LONG ReadDayOfMonth();
void WriteDayOfMonth(LONG value);

}  // namespace KHVAccess
