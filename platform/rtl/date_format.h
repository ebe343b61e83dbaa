// Formatting of dates and times with the format letters of the regional
// settings. Letters are matched without regard to case:
//   d, dd        day of month, without or with a leading zero
//   m, mm        month number, without or with a leading zero
//   yy, yyyy     year in two or four digits (one or two letters give two
//                digits, three or four letters four)
//   h, hh        hour, without or with a leading zero (12-hour when the
//                format holds a marker below, else 24-hour)
//   n, nn        minute     s, ss   second     z, zzz   millisecond
//   ampm         the settings' morning or afternoon marker
//   am/pm, a/p   "am"/"pm" or "a"/"p", in the case written
//   /            the date separator        :   the time separator
//   c            the short date and, unless the time is midnight, a space and
//                the long time
//   "x" or 'x'   the quoted text as it is
// Any other character, and a run of a letter longer than listed (such as a
// day name "ddd", which is not supported), is copied as it is.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/date_time.h"
#include "platform/rtl/regional_settings.h"

namespace rtl {

// The moment formatted with a format, using the given settings for the
// separators, markers and "c". Throws the date encode error for a value
// outside the date range (date_time.h).
[[nodiscard]] std::string formatDateTime(std::string_view format, DateTime value,
                                         const RegionalSettings& settings);
// The same with the settings in force.
[[nodiscard]] std::string formatDateTime(std::string_view format, DateTime value);

// The date in the short date format (no time part).
[[nodiscard]] std::string formatShortDate(DateTime value);
// The time of day in the long time format.
[[nodiscard]] std::string formatLongTime(DateTime value);
// The time of day as "hh:nn:ss": 24-hour clock, two digits each, joined by
// the time separator.
[[nodiscard]] std::string formatTime24(DateTime value);
// The short date, and when the time of day is not midnight a space and the
// long time (the form a date value takes as text).
[[nodiscard]] std::string dateTimeToText(DateTime value);

}  // namespace rtl
