#include "scheduler/LibraryResources.h"

#include <optional>
#include <string>

#include "platform/rtl/messages.h"

namespace timekeep_resources {
namespace {

struct Entry {
  UINT id;
  const char* text;
};

// Sorted by id.
constexpr Entry kStrings[] = {
    {65248, "Day of month:"},
    {65264, "Every two seconds"},
    {65265, "Every"},
    {65266, "Every day"},
    {65267, "Every"},
    {65268, "at"},
    {65269, "second past the minute"},
    {65270, "minute past the hour"},
    {65271, "Add Event"},
    {65272, "Edit Event"},
    {65273, "Two events with same name is not allowed"},
    {65274, "Date:"},
    {65275, "Time:"},
    {65276, "Period:"},
    {65277, "Seconds:"},
    {65278, "Minutes:"},
    {65279, "Day of week:"},
    {65280, "Every N 100 ms"},
    {65281, "Every Nth second"},
    {65282, "Every Nth minute"},
    {65283, "Every Nth hour"},
    {65284, "Every day"},
    {65285, "Every week"},
    {65286, "Every month"},
    {65287, "milli second"},
    {65288, "second"},
    {65289, "minute"},
    {65290, "hour"},
    {65291, "st"},
    {65292, "nd"},
    {65293, "rd"},
    {65294, "th"},
    {65295, "Every second"},
    {65296, "Tuesday"},
    {65297, "Wednesday"},
    {65298, "Thursday"},
    {65299, "Friday"},
    {65300, "Saturday"},
    {65301, "Sunday"},
    {65302, "No .ini file is defined"},
    {65303, "Event is ReadOnly"},
    {65304, "Event is PeriodConfigurableOnly"},
    {65305, "Event does not exist"},
    {65306, "Event already exist"},
    {65307, "Caption already exist"},
    {65308, "Really delete "},
    {65309, "\".\" in EventName is not allowed"},
    {65310, "\".\" in Caption is not allowed"},
    {65311, "Once"},
    {65312, "'%s' is out of range"},
    {65313, "\"ERROR\" is not allowed as a caption"},
    {65314, "The event could not be written to the INI file"},
    {65324, "Versjon %d.%d oppdatering %d bygg %d"},
    {65325, "Produktversjon %d.%d oppdatering %d"},
    {65326, "Prosjekt %s"},
    {65327, "Monday"},
    // The run-time library's messages.
    {65519, "Invalid variant type conversion"},
    {65520, "'%s' is not a valid integer value"},
    {65521, "'%s' is not a valid date"},
    {65522, "'%s' is not a valid time"},
    {65523, "Invalid argument to time encode"},
    {65524, "Invalid argument to date encode"},
};

// A clock face with its hands at ten past two, on the button face.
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

const char* const* ToolboxBitmapXpm() { return kToolboxBitmap; }

const char* LoadString(UINT id) {
  for (const Entry& e : kStrings)
    if (e.id == id) return e.text;
  return nullptr;
}

std::string LoadText(UINT id) {
  const char* text = LoadString(id);
  return text ? text : "";
}

void InstallRuntimeStrings() {
  rtl::installStringTable([](unsigned id) -> std::optional<std::string> {
    if (const char* text = LoadString(id)) return std::string(text);
    return std::nullopt;
  });
}

}  // namespace timekeep_resources
