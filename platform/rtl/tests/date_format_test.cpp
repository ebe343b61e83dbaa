/*
 * Checks formatting against the regional settings: the short date, the 24-hour and long time, and
 * the combined text under each sample setting; that formatted dates and times parse back to the
 * same serial; the letters formatDateTime understands, with quoted text and unknown letters; that
 * a composite letter inside the settings is not expanded again; and that serials outside the date
 * range raise ConversionError.
 */
#include "platform/rtl/date_format.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/clock.h"
#include "platform/rtl/errors.h"
#include "platform/rtl/tests/sample_settings.h"
#include "platform/rtl/text_conversion.h"

namespace rtl {
namespace {

// Builds a serial from calendar and clock fields; the time defaults to midnight, so at(2003, 12,
// 31) has a zero time part.
DateTime at(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0) {
  return combineDateAndTime(encodeDate(y, m, d), encodeTime(h, n, s, ms));
}

TEST(RtlDateFormat, ShortDateAndTimesUnderEachSetting) {
  struct Row {
    const char* name;
    RegionalSettings settings;
    DateTime value;
    const char* shortDate;
    const char* time24;
    const char* longTime;
    const char* asText;
  };
  // The midnight row shows dateTimeToText dropping a zero time, the 12-hour rows write 0:00:01 as
  // 12:00:01 AM and noon as 12:00:00 PM, and the year-first row pads year 987 to four digits.
  const Row rows[] = {
      {"day first, morning", samples::dayMonthYear(), at(2003, 3, 5, 8, 5, 0), "05.03.2003",
       "08:05:00", "08:05:00", "05.03.2003 08:05:00"},
      {"day first, midnight", samples::dayMonthYear(), at(2003, 12, 31), "31.12.2003", "00:00:00",
       "00:00:00", "31.12.2003"},
      {"month first, evening", samples::monthDayYear(), at(2003, 3, 5, 20, 5, 9), "3/5/2003",
       "20:05:09", "8:05:09 PM", "3/5/2003 8:05:09 PM"},
      {"month first, just after midnight", samples::monthDayYear(), at(2003, 11, 25, 0, 0, 1),
       "11/25/2003", "00:00:01", "12:00:01 AM", "11/25/2003 12:00:01 AM"},
      {"month first, noon", samples::monthDayYear(), at(2003, 1, 1, 12, 0, 0), "1/1/2003",
       "12:00:00", "12:00:00 PM", "1/1/2003 12:00:00 PM"},
      {"year first, dots in times", samples::yearMonthDay(), at(987, 6, 7, 23, 59, 59),
       "0987-06-07", "23.59.59", "23.59.59", "0987-06-07 23.59.59"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Installed per row and removed at the end of each iteration, so each row sees only its own
    // settings.
    ScopedRegionalSettings settings(row.settings);
    EXPECT_EQ(formatShortDate(row.value), row.shortDate);
    EXPECT_EQ(formatTime24(row.value), row.time24);
    EXPECT_EQ(formatLongTime(row.value), row.longTime);
    EXPECT_EQ(dateTimeToText(row.value), row.asText);
  }
}

TEST(RtlDateFormat, FormattedDatesAndTimesReadBackUnchanged) {
  const RegionalSettings settings[] = {samples::dayMonthYear(), samples::monthDayYear(),
                                       samples::yearMonthDay()};
  const DateTime dates[] = {encodeDate(1, 1, 1), encodeDate(1899, 12, 30),
                            encodeDate(2003, 3, 5), encodeDate(2004, 2, 29),
                            encodeDate(9999, 12, 31)};
  // No milliseconds here, as the time formats used carry none and could not read them back.
  const DateTime times[] = {encodeTime(0, 0, 0, 0), encodeTime(8, 5, 0, 0),
                            encodeTime(12, 0, 0, 0), encodeTime(23, 59, 59, 0)};
  for (const RegionalSettings& setting : settings) {
    SCOPED_TRACE(setting.shortDateFormat);
    ScopedRegionalSettings installed(setting);
    for (DateTime date : dates) EXPECT_EQ(textToDate(formatShortDate(date)), date);
    for (DateTime time : times) {
      EXPECT_EQ(textToTime(formatTime24(time)), time);
      EXPECT_EQ(textToTime(formatLongTime(time)), time);
    }
  }
}

TEST(RtlDateFormat, FormatLetters) {
  const RegionalSettings settings = samples::dayMonthYear();
  const DateTime value = at(2003, 3, 5, 14, 7, 9, 45);
  struct Row { const char* format; const char* text; };
  // Letters match in either case, zzz gives three-digit milliseconds, am/pm and A/P keep the case
  // written in the format, quoted text is copied as it stands, ddd and mmmm stay literal, and an
  // unclosed quote runs to the end.
  const Row rows[] = {
      {"d/m/yy", "5.3.03"},
      {"DD-MM-YYYY", "05-03-2003"},
      {"h:n:s.zzz", "14:7:9.045"},
      {"hh:nn am/pm", "02:07 pm"},
      {"h A/P", "2 P"},
      {"\"day\" d 'of' m", "day 5 of 3"},
      {"ddd mmmm", "ddd mmmm"},
      {"\"unclosed", "unclosed"},
  };
  for (const Row& row : rows) EXPECT_EQ(formatDateTime(row.format, value, settings), row.text) << row.format;
}

TEST(RtlDateFormat, ACompositeInsideTheSettingsDoesNotRecurse) {
  RegionalSettings settings = samples::dayMonthYear();
  settings.shortDateFormat = "c dd";
  // c expands to the short date then the time, while the c inside shortDateFormat is copied as a
  // plain letter.
  EXPECT_EQ(formatDateTime("c", at(2003, 3, 5, 1, 2, 3), settings), "c 05 01:02:03");
}

TEST(RtlDateFormat, ValuesOutsideTheDateRangeRaise) {
  try {
    (void)formatShortDate(1e12);
    ADD_FAILURE() << "no error";
  } catch (const ConversionError& error) {
    EXPECT_EQ(error.message(), "Invalid argument to date encode");
  }
}

}  // namespace
}  // namespace rtl
