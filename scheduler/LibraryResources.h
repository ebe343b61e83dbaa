// The resources of the scheduler library Tmkp_2 as C++ data: its string
// table (the scheduler's own texts, ids 65248 to 65327, and the run-time
// library's messages, 65519 to 65524), the toolbox bitmap's id and the form
// resource of TTimekeep2X.
#pragma once
#include <string>

#include "platform/com/types.h"
#include "platform/control/active_form/active_form_frame.h"

namespace timekeep_resources {

// The toolbox bitmap resource named in the registration.
inline constexpr int IDB_TIMEKEEP2X = 1;

// The scheduler's string ids, each named once with its number: the code
// asks for its texts by these names, and the table (LibraryResources.cpp)
// is keyed by them. The run-time library's messages are keyed by
// rtl::MessageId.
#define TIMEKEEP_STRING_IDS(X) \
  X(IDS_DAY_OF_MONTH_LABEL, 65248) \
  X(IDS_EVERY_TWO_SECONDS, 65264) \
  X(IDS_EVERY_SMALL, 65265) /* first word of the milli second, second and minute texts */ \
  X(IDS_EVERY_DAY_AT, 65266) /* "Every day", the schedule text */ \
  X(IDS_EVERY_LARGE, 65267) /* first word of the hour, week and month texts */ \
  X(IDS_AT, 65268) \
  X(IDS_SECOND_PAST_THE_MINUTE, 65269) \
  X(IDS_MINUTE_PAST_THE_HOUR, 65270) \
  X(IDS_ADD_EVENT, 65271) \
  X(IDS_EDIT_EVENT, 65272) \
  X(IDS_SAME_NAME, 65273) \
  X(IDS_DATE_LABEL, 65274) \
  X(IDS_TIME_LABEL, 65275) \
  X(IDS_PERIOD_LABEL, 65276) \
  X(IDS_SECONDS_LABEL, 65277) \
  X(IDS_MINUTES_LABEL, 65278) \
  X(IDS_DAY_OF_WEEK_LABEL, 65279) \
  X(IDS_FREQUENCY_MILLISECOND, 65280) \
  X(IDS_FREQUENCY_SECOND, 65281) \
  X(IDS_FREQUENCY_MINUTE, 65282) \
  X(IDS_FREQUENCY_HOUR, 65283) \
  X(IDS_FREQUENCY_DAY, 65284) \
  X(IDS_FREQUENCY_WEEK, 65285) \
  X(IDS_FREQUENCY_MONTH, 65286) \
  X(IDS_UNIT_MILLISECOND, 65287) \
  X(IDS_UNIT_SECOND, 65288) \
  X(IDS_UNIT_MINUTE, 65289) \
  X(IDS_UNIT_HOUR, 65290) \
  X(IDS_SUFFIX_ST, 65291) \
  X(IDS_SUFFIX_ND, 65292) \
  X(IDS_SUFFIX_RD, 65293) \
  X(IDS_SUFFIX_TH, 65294) \
  X(IDS_EVERY_SECOND, 65295) \
  X(IDS_TUESDAY, 65296) \
  X(IDS_WEDNESDAY, 65297) \
  X(IDS_THURSDAY, 65298) \
  X(IDS_FRIDAY, 65299) \
  X(IDS_SATURDAY, 65300) \
  X(IDS_SUNDAY, 65301) \
  X(IDS_NO_INI_FILE, 65302) \
  X(IDS_EVENT_READ_ONLY, 65303) \
  X(IDS_EVENT_PERIOD_CONFIG_ONLY, 65304) \
  X(IDS_EVENT_DOES_NOT_EXIST, 65305) \
  X(IDS_EVENT_ALREADY_EXISTS, 65306) \
  X(IDS_CAPTION_ALREADY_EXISTS, 65307) \
  X(IDS_REALLY_DELETE, 65308) \
  X(IDS_DOT_IN_EVENT_NAME, 65309) \
  X(IDS_DOT_IN_CAPTION, 65310) \
  X(IDS_FREQUENCY_ONCE, 65311) \
  X(IDS_OUT_OF_RANGE, 65312) \
  X(IDS_ERROR_CAPTION, 65313) \
  X(IDS_NOT_WRITTEN, 65314) \
  X(IDS_ABOUT_VERSION, 65324) \
  X(IDS_ABOUT_PRODUCT_VERSION, 65325) \
  X(IDS_ABOUT_PROJECT, 65326) \
  X(IDS_MONDAY, 65327) 

enum StringId : UINT {
#define TIMEKEEP_STRING_ID(name, number) name = number,
  TIMEKEEP_STRING_IDS(TIMEKEEP_STRING_ID)
#undef TIMEKEEP_STRING_ID
};

// Every named id, in number order.
inline constexpr StringId kStringIds[] = {
#define TIMEKEEP_STRING_ID(name, number) name,
    TIMEKEEP_STRING_IDS(TIMEKEEP_STRING_ID)
#undef TIMEKEEP_STRING_ID
};

// Toolbox bitmap 1: a 16 by 15 picture of a clock face, as XPM data.
[[nodiscard]] const char* const* ToolboxBitmapXpm();

// The text of a string id; null when the table has none.
[[nodiscard]] const char* LoadString(UINT id);
// The text of a named id.
[[nodiscard]] std::string LoadText(StringId id);

// Makes the table the run-time library's string table (its messages are
// looked up there from now on); the library does so when it starts
// (Tmkp_2.cpp).
void InstallRuntimeStrings();

// The form resource of TTimekeep2X.
[[nodiscard]] control::ActiveFormResource Timekeep2XForm();

}  // namespace timekeep_resources
