/*
 * Checks conversion of text to integers, dates and times. Integers are driven by one table of
 * accepted and rejected text; dates and times run once per sample setting, with each row checked
 * first through the try form and then the throwing form, whose message must quote the input
 * exactly. A separate table pins down the window for two-digit years, which depends on the year
 * the installed clock reports.
 */
#include "platform/rtl/text_conversion.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/rtl/clock.h"
#include "platform/rtl/errors.h"
#include "platform/rtl/tests/sample_settings.h"

namespace rtl {
namespace {

TEST(RtlTextToInteger, DecimalIntegersOnly) {
  struct Row { const char* text; std::optional<int> value; };
  // Accepted: leading blanks, one sign, leading zeros and the whole 32-bit range. Rejected: empty
  // or blank text, trailing blanks, fractions, exponents, hex and currency prefixes, a blank or
  // second sign after the sign, and values one past either end of int.
  const Row rows[] = {
      {"0", 0},
      {"42", 42},
      {"05", 5},
      {"-7", -7},
      {"+7", 7},
      {"  12", 12},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"ab", std::nullopt},
      {"12 ", std::nullopt},
      {"1.5", std::nullopt},
      {"1e3", std::nullopt},
      {"$10", std::nullopt},
      {"0x10", std::nullopt},
      {"- 5", std::nullopt},
      {"--5", std::nullopt},
      {"+", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"\xd9\xa3", std::nullopt},  // a digit of another script
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(tryTextToInteger(row.text), row.value);
    // Text that parses must give the same value through both forms; any other text must throw
    // invalidInteger quoting it.
    if (row.value) {
      EXPECT_EQ(textToInteger(row.text), *row.value);
      continue;
    }
    try {
      (void)textToInteger(row.text);
      ADD_FAILURE() << "no error";
    } catch (const ConversionError& error) {
      EXPECT_EQ(error.id(), MessageId::invalidInteger);
      EXPECT_EQ(error.message(), "'" + std::string(row.text) + "' is not a valid integer value");
    }
  }
  // The lowest int, whose magnitude does not fit in an int.
  EXPECT_EQ(integerToText(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(integerToText(2003), "2003");
}

// One settings case: its name, the settings, and its rows of text and result.
struct DateRow { std::string text; std::optional<CalendarDate> date; };
struct DateCase { std::string name; RegionalSettings settings; std::vector<DateRow> rows; };
// Lets gtest print a case by its name instead of the raw bytes of the struct.
void PrintTo(const DateCase& value, std::ostream* out) { *out << value.name; }

class RtlTextToDate : public ::testing::TestWithParam<DateCase> {};

// The clock stands at 15 June 2025: a missing year is 2025, and two-digit
// years run from 1975 to 2074.
TEST_P(RtlTextToDate, ReadsTheNumbersInTheFormatsOrder) {
  ScopedRegionalSettings settings(GetParam().settings);
  // Noon on 15 June 2025, so a parsed date having a zero time shows the clock's time does not leak
  // into it.
  ScopedClock clock([] { return encodeDate(2025, 6, 15) + 0.5; });
  for (const DateRow& row : GetParam().rows) {
    SCOPED_TRACE("'" + row.text + "'");
    const std::optional<DateTime> parsed = tryTextToDate(row.text);
    if (row.date) {
      ASSERT_TRUE(parsed.has_value());
      EXPECT_EQ(decodeDate(*parsed), *row.date);
      EXPECT_EQ(timePart(*parsed), 0);
      EXPECT_EQ(textToDate(row.text), *parsed);
      continue;
    }
    EXPECT_FALSE(parsed.has_value());
    try {
      (void)textToDate(row.text);
      ADD_FAILURE() << "no error";
    } catch (const ConversionError& error) {
      EXPECT_EQ(error.id(), MessageId::invalidDate);
      EXPECT_EQ(error.message(), "'" + row.text + "' is not a valid date");
    }
  }
}

// Rows every setting fails the same way.
std::vector<DateRow> withCommonFailures(std::vector<DateRow> rows) {
  // Empty or blank text, a lone number, letters and a format sequence fail under every setting.
  for (const char* text : {"", " ", "ERROR", "5", "a.b.c", "%s"}) rows.push_back({text, {}});
  return rows;
}

// The rows show blanks allowed around numbers and separators, a missing year taken from the clock,
// two-digit years windowed, four-digit years taken as written even below 100, and a foreign
// separator, an extra field, trailing text, a sign or a five-digit year rejected; the last lambda
// names each instantiation after its case.
INSTANTIATE_TEST_SUITE_P(
    Settings, RtlTextToDate,
    ::testing::Values(
        DateCase{"DayMonthYear", samples::dayMonthYear(),
                 withCommonFailures({
                     {"5.3.2003", CalendarDate{2003, 3, 5}},
                     {"05.03.2003", CalendarDate{2003, 3, 5}},
                     {" 5 . 3 . 2003 ", CalendarDate{2003, 3, 5}},
                     {"5.3", CalendarDate{2025, 3, 5}},
                     {"5.3.03", CalendarDate{2003, 3, 5}},
                     {"5.3.74", CalendarDate{2074, 3, 5}},
                     {"5.3.75", CalendarDate{1975, 3, 5}},
                     {"5.3.0075", CalendarDate{75, 3, 5}},
                     {"29.2.2004", CalendarDate{2004, 2, 29}},
                     {"29.2.2003", {}},
                     {"31.4.2003", {}},
                     {"5.13.2003", {}},
                     {"0.3.2003", {}},
                     {"5/3/2003", {}},
                     {"5.3.2003.1", {}},
                     {"5.3.2003x", {}},
                     {"5.3.", {}},
                     {"-5.3.2003", {}},
                     {"5.3.12345", {}},
                 })},
        DateCase{"MonthDayYear", samples::monthDayYear(),
                 withCommonFailures({
                     {"3/5/2003", CalendarDate{2003, 3, 5}},
                     {"12/31/99", CalendarDate{1999, 12, 31}},
                     {"3/5", CalendarDate{2025, 3, 5}},
                     {"2/29/2004", CalendarDate{2004, 2, 29}},
                     {"13/5/2003", {}},
                     {"4/31/2003", {}},
                     {"5.3.2003", {}},
                 })},
        DateCase{"YearMonthDay", samples::yearMonthDay(),
                 withCommonFailures({
                     {"2003-3-5", CalendarDate{2003, 3, 5}},
                     {"03-03-05", CalendarDate{2003, 3, 5}},
                     {"3-5", CalendarDate{2025, 3, 5}},
                     {"5-3-2003", {}},
                 })}),
    [](const ::testing::TestParamInfo<DateCase>& info) { return info.param.name; });

// Two-digit years fall in the window from fifty years before to forty-nine after the current year:
// in 2000, 49 is 2049 and 50 is 1950; in 2099, 48 is 2148 and 49 is 2049, and the one-digit year 2
// is windowed too, to 2102.
TEST(RtlTextToDateWindow, TwoDigitYearsFollowTheCurrentYear) {
  ScopedRegionalSettings settings(samples::dayMonthYear());
  struct Row { int currentYear; const char* text; int year; };
  const Row rows[] = {
      {2000, "1.1.49", 2049}, {2000, "1.1.50", 1950}, {2000, "1.1.00", 2000},
      {2025, "1.1.74", 2074}, {2025, "1.1.75", 1975}, {2099, "1.1.48", 2148},
      {2099, "1.1.49", 2049}, {2099, "1.1.2", 2102},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.currentYear) + " " + row.text);
    // 1 July of each year, so only the clock's year matters.
    ScopedClock clock([&] { return encodeDate(row.currentYear, 7, 1); });
    EXPECT_EQ(decodeDate(textToDate(row.text)).year, row.year);
  }
}

struct TimeRow { std::string text; std::optional<TimeOfDay> time; };
struct TimeCase { std::string name; RegionalSettings settings; std::vector<TimeRow> rows; };
void PrintTo(const TimeCase& value, std::ostream* out) { *out << value.name; }

class RtlTextToTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(RtlTextToTime, ReadsHoursMinutesAndOptionalSeconds) {
  ScopedRegionalSettings settings(GetParam().settings);
  for (const TimeRow& row : GetParam().rows) {
    SCOPED_TRACE("'" + row.text + "'");
    const std::optional<DateTime> parsed = tryTextToTime(row.text);
    if (row.time) {
      ASSERT_TRUE(parsed.has_value());
      EXPECT_EQ(decodeTime(*parsed), *row.time);
      // Parsed times carry no date part.
      EXPECT_EQ(datePart(*parsed), 0);
      continue;
    }
    EXPECT_FALSE(parsed.has_value());
    try {
      (void)textToTime(row.text);
      ADD_FAILURE() << "no error";
    } catch (const ConversionError& error) {
      EXPECT_EQ(error.id(), MessageId::invalidTime);
      EXPECT_EQ(error.message(), "'" + row.text + "' is not a valid time");
    }
  }
}

std::vector<TimeRow> withCommonTimeFailures(std::vector<TimeRow> rows) {
  // A lone number is never a time, because a minute field is needed.
  for (const char* text : {"", "ERROR", "8", "abc", "30", "%s"}) rows.push_back({text, {}});
  return rows;
}

// 24-hour rows allow blanks around fields and single-digit fields, and reject hour 24, minute or
// second 60, a trailing separator, three-digit hours, milliseconds, a sign, the wrong separator
// and any marker when the settings have none. 12-hour rows take markers in either case, attached
// or in front, map 12 AM to 0 and 12 PM to 12, still read a 24-hour time without a marker, and
// reject 13 or 0 with a marker, a second marker and an unknown one.
INSTANTIATE_TEST_SUITE_P(
    Settings, RtlTextToTime,
    ::testing::Values(
        TimeCase{"TwentyFourHour", samples::dayMonthYear(),
                 withCommonTimeFailures({
                     {"8:05", TimeOfDay{8, 5, 0, 0}},
                     {"08:05:30", TimeOfDay{8, 5, 30, 0}},
                     {"8:5:0", TimeOfDay{8, 5, 0, 0}},
                     {" 8 : 05 ", TimeOfDay{8, 5, 0, 0}},
                     {"0:00", TimeOfDay{0, 0, 0, 0}},
                     {"23:59:59", TimeOfDay{23, 59, 59, 0}},
                     {"24:00", {}},
                     {"8:60", {}},
                     {"8:05:60", {}},
                     {"8:05:", {}},
                     {"123:00", {}},
                     {"8.05", {}},
                     {"8:05 PM", {}},
                     {"8:05:00.000", {}},
                     {"-8:05", {}},
                 })},
        TimeCase{"TwelveHour", samples::monthDayYear(),
                 withCommonTimeFailures({
                     {"8:05 PM", TimeOfDay{20, 5, 0, 0}},
                     {"8:05pm", TimeOfDay{20, 5, 0, 0}},
                     {"8:05:09 am", TimeOfDay{8, 5, 9, 0}},
                     {"12:00 AM", TimeOfDay{0, 0, 0, 0}},
                     {"12:30 PM", TimeOfDay{12, 30, 0, 0}},
                     {"PM 8:05", TimeOfDay{20, 5, 0, 0}},
                     {"20:00:00", TimeOfDay{20, 0, 0, 0}},
                     {"13:00 PM", {}},
                     {"0:30 AM", {}},
                     {"8:05 PM PM", {}},
                     {"AM 8:05 PM", {}},
                     {"8:05 XM", {}},
                 })},
        TimeCase{"DotSeparated", samples::yearMonthDay(),
                 withCommonTimeFailures({
                     {"8.05", TimeOfDay{8, 5, 0, 0}},
                     {"20.15.30", TimeOfDay{20, 15, 30, 0}},
                     {"8:05", {}},
                 })}),
    [](const ::testing::TestParamInfo<TimeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace rtl
