/*
 * Holds the library's string table and its toolbox clock bitmap as compile-time data, and serves
 * them by id. kStrings pairs each numeric id with its text, and a static_assert rejects the build
 * unless ids rise strictly. LoadString is the single lookup. LoadText turns a missing id into an
 * empty string. InstallRuntimeStrings hands the same lookup to the run-time library and reports a
 * missing id as no value.
 */
#include "scheduler/LibraryResources.h"

#include <iterator>
#include <optional>
#include <string>

#include "platform/rtl/messages.h"

namespace timekeep_resources {
namespace {

// One table row: a numeric id and a string literal, which has static storage and so outlives every
// caller.
struct Entry {
  UINT id;
  const char* text;
};

// Sorted by id.
constexpr Entry kStrings[] = {
    {IDS_DAY_OF_MONTH_LABEL, "Day of month:"},
    {IDS_EVERY_TWO_SECONDS, "Every two seconds"},
    {IDS_EVERY_SMALL, "Every"},
    {IDS_EVERY_DAY_AT, "Every day"},
    {IDS_EVERY_LARGE, "Every"},
    {IDS_AT, "at"},
    {IDS_SECOND_PAST_THE_MINUTE, "second past the minute"},
    {IDS_MINUTE_PAST_THE_HOUR, "minute past the hour"},
    {IDS_ADD_EVENT, "Add Event"},
    {IDS_EDIT_EVENT, "Edit Event"},
    {IDS_SAME_NAME, "Two events with same name is not allowed"},
    {IDS_DATE_LABEL, "Date:"},
    {IDS_TIME_LABEL, "Time:"},
    {IDS_PERIOD_LABEL, "Period:"},
    {IDS_SECONDS_LABEL, "Seconds:"},
    {IDS_MINUTES_LABEL, "Minutes:"},
    {IDS_DAY_OF_WEEK_LABEL, "Day of week:"},
    {IDS_FREQUENCY_MILLISECOND, "Every N 100 ms"},
    {IDS_FREQUENCY_SECOND, "Every Nth second"},
    {IDS_FREQUENCY_MINUTE, "Every Nth minute"},
    {IDS_FREQUENCY_HOUR, "Every Nth hour"},
    {IDS_FREQUENCY_DAY, "Every day"},
    {IDS_FREQUENCY_WEEK, "Every week"},
    {IDS_FREQUENCY_MONTH, "Every month"},
    {IDS_UNIT_MILLISECOND, "milli second"},
    {IDS_UNIT_SECOND, "second"},
    {IDS_UNIT_MINUTE, "minute"},
    {IDS_UNIT_HOUR, "hour"},
    {IDS_SUFFIX_ST, "st"},
    {IDS_SUFFIX_ND, "nd"},
    {IDS_SUFFIX_RD, "rd"},
    {IDS_SUFFIX_TH, "th"},
    {IDS_EVERY_SECOND, "Every second"},
    {IDS_TUESDAY, "Tuesday"},
    {IDS_WEDNESDAY, "Wednesday"},
    {IDS_THURSDAY, "Thursday"},
    {IDS_FRIDAY, "Friday"},
    {IDS_SATURDAY, "Saturday"},
    {IDS_SUNDAY, "Sunday"},
    {IDS_NO_INI_FILE, "No .ini file is defined"},
    {IDS_EVENT_READ_ONLY, "Event is ReadOnly"},
    {IDS_EVENT_PERIOD_CONFIG_ONLY, "Event is PeriodConfigurableOnly"},
    {IDS_EVENT_DOES_NOT_EXIST, "Event does not exist"},
    {IDS_EVENT_ALREADY_EXISTS, "Event already exist"},
    {IDS_CAPTION_ALREADY_EXISTS, "Caption already exist"},
    {IDS_REALLY_DELETE, "Really delete "},
    {IDS_DOT_IN_EVENT_NAME, "\".\" in EventName is not allowed"},
    {IDS_DOT_IN_CAPTION, "\".\" in Caption is not allowed"},
    {IDS_FREQUENCY_ONCE, "Once"},
    {IDS_OUT_OF_RANGE, "'%s' is out of range"},
    {IDS_ERROR_CAPTION, "\"ERROR\" is not allowed as a caption"},
    {IDS_NOT_WRITTEN, "The event could not be written to the INI file"},
    {IDS_ABOUT_VERSION, "Versjon %d.%d oppdatering %d bygg %d"},
    {IDS_ABOUT_PRODUCT_VERSION, "Produktversjon %d.%d oppdatering %d"},
    {IDS_ABOUT_PROJECT, "Prosjekt %s"},
    {IDS_MONDAY, "Monday"},
    // The run-time library's messages.
    {static_cast<UINT>(rtl::MessageId::invalidVariantConversion), "Invalid variant type conversion"},
    {static_cast<UINT>(rtl::MessageId::invalidInteger), "'%s' is not a valid integer value"},
    {static_cast<UINT>(rtl::MessageId::invalidDate), "'%s' is not a valid date"},
    {static_cast<UINT>(rtl::MessageId::invalidTime), "'%s' is not a valid time"},
    {static_cast<UINT>(rtl::MessageId::timeEncode), "Invalid argument to time encode"},
    {static_cast<UINT>(rtl::MessageId::dateEncode), "Invalid argument to date encode"},
};

// Each id must be strictly greater than the one before, which rejects both a row out of order and
// a repeated id. For example, ids 65248, 65264, 65264 fail at the second pair. LoadString scans
// linearly, so the order only serves this check.
constexpr bool sortedById() {
  for (std::size_t i = 1; i < std::size(kStrings); ++i)
    if (kStrings[i - 1].id >= kStrings[i].id) return false;
  return true;
}
static_assert(sortedById(), "kStrings is sorted by id, each id once");

// A clock face with its hands pointing at 12 and 3 (three o'clock), on the
// button face.
const char* const kToolboxBitmap[] = {
    "16 15 4 1",
    ". c None",
    "o c #000080",
    "w c #FFFFFF",
    "h c #800000",
    ".....ooooooo....",
    "...oowwwwwwwoo..",
    "..owwwwwowwwwwo.",
    ".owwwwwwhwwwwwwo",
    ".owwwwwwhwwwwwwo",
    "owwwwwwwhwwwwwwo",
    "owwwwwwwhwwwwwwo",
    "owwowwwwhhhhwowo",
    "owwwwwwwwwwwwwwo",
    "owwwwwwwwwwwwwwo",
    ".owwwwwwwwwwwwwo",
    ".owwwwwwwwwwwwo.",
    "..owwwwwowwwwwo.",
    "...oowwwwwwwoo..",
    ".....ooooooo....",
};

}  // namespace

// The pointer refers to static rows: the XPM header, four colour lines, then fifteen pixel rows.
// It stays valid for the program's lifetime and must not be freed.
const char* const* ToolboxBitmapXpm() { return kToolboxBitmap; }

// Linear scan where the first match wins, and ids are unique, so at most one matches. An id absent
// from kStrings yields null, for example a StringId added to the header but not to the table.
const char* LoadString(UINT id) {
  for (const Entry& e : kStrings)
    if (e.id == id) return e.text;
  return nullptr;
}

std::string LoadText(StringId id) {
  const char* text = LoadString(id);
  // Null becomes an empty string, so a caller cannot tell a missing entry from an empty text.
  return text ? text : "";
}

void InstallRuntimeStrings() {
  // Returning nullopt rather than an empty string lets the run-time library tell an unknown id
  // from a found text. The found text is copied into the std::string.
  rtl::installStringTable([](unsigned id) -> std::optional<std::string> {
    if (const char* text = LoadString(id)) return std::string(text);
    return std::nullopt;
  });
}

}  // namespace timekeep_resources
