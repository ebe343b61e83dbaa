/*
 * Checks the serial date arithmetic, in which a DateTime counts days from 30 December 1899 and
 * holds the time of day as the fraction, over years 1 to 9999. The tests cover encoding and
 * decoding of dates and times, the errors for impossible fields and out-of-range serials, negative
 * serials whose time still counts forward, rounding up to the next midnight, month addition and
 * weekday numbers. expectError drives every error case and checks both the message id and its
 * text.
 */
#include "platform/rtl/date_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/rtl/errors.h"

namespace rtl {
namespace {

// The call must throw ConversionError; returning normally is recorded as a failure, and an
// exception of any other type escapes and fails the test.
template <typename Call>
void expectError(Call call, MessageId id, const std::string& message) {
  try {
    (void)call();
    ADD_FAILURE() << "no error, expected: " << message;
  } catch (const ConversionError& error) {
    EXPECT_EQ(error.id(), id);
    EXPECT_EQ(error.message(), message);
  }
}

TEST(RtlDateTime, EncodeAndDecodeDatesRoundTrip) {
  struct Row { const char* name; int y, m, d; double serial; };
  // 1900 gets no 29 February, so 1 March 1900 is 61; dates before day zero go negative, down to
  // -693593 for 1 January of year 1.
  const Row rows[] = {
      {"day zero", 1899, 12, 30, 0},
      {"first day of 1900", 1900, 1, 1, 2},
      {"1900 is no leap year", 1900, 3, 1, 61},
      {"a plain date", 2003, 3, 5, 37685},
      {"leap day 2000", 2000, 2, 29, 36585},
      {"day before day zero", 1899, 12, 29, -1},
      {"first supported date", 1, 1, 1, -693593},
      {"last supported date", 9999, 12, 31, 2958465},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(encodeDate(row.y, row.m, row.d), row.serial);
    EXPECT_EQ(decodeDate(row.serial), (CalendarDate{row.y, row.m, row.d}));
  }
}

TEST(RtlDateTime, ImpossibleDatesRaiseTheDateEncodeError) {
  struct Row { const char* name; int y, m, d; };
  const Row rows[] = {
      {"month 0", 2003, 0, 1},      {"month 13", 2003, 13, 1},  {"day 0", 2003, 3, 0},
      {"31 April", 2003, 4, 31},    {"30 February", 2004, 2, 30},
      {"29 February of a common year", 1900, 2, 29},           {"year 0", 0, 1, 1},
      {"year 10000", 10000, 1, 1},  {"negative day", 2003, 3, -5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    expectError([&] { return encodeDate(row.y, row.m, row.d); }, MessageId::dateEncode,
                "Invalid argument to date encode");
    // Seeded with 7 to show that a failing tryEncodeDate leaves its output as it was.
    DateTime untouched = 7;
    EXPECT_FALSE(tryEncodeDate(row.y, row.m, row.d, untouched));
    EXPECT_EQ(untouched, 7);
  }
}

TEST(RtlDateTime, EncodeAndDecodeTimes) {
  EXPECT_EQ(encodeTime(0, 0, 0, 0), 0);
  // A whole day is 1.0, so noon is 0.5 and 6:00 a quarter.
  EXPECT_EQ(encodeTime(12, 0, 0, 0), 0.5);
  EXPECT_EQ(encodeTime(6, 0, 0, 0), 0.25);
  EXPECT_EQ(decodeTime(encodeTime(23, 59, 59, 999)), (TimeOfDay{23, 59, 59, 999}));
  EXPECT_EQ(decodeTime(encodeTime(8, 5, 0, 0)), (TimeOfDay{8, 5, 0, 0}));

  struct Row { const char* name; int h, n, s, ms; };
  const Row bad[] = {{"hour 24", 24, 0, 0, 0}, {"minute 60", 10, 60, 0, 0},
                     {"second 60", 10, 0, 60, 0}, {"millisecond 1000", 10, 0, 0, 1000},
                     {"negative minute", 10, -1, 0, 0}};
  for (const Row& row : bad) {
    SCOPED_TRACE(row.name);
    expectError([&] { return encodeTime(row.h, row.n, row.s, row.ms); }, MessageId::timeEncode,
                "Invalid argument to time encode");
  }
}

TEST(RtlDateTime, NegativeDatesKeepTheTimeOfDayCountingForward) {
  const DateTime moment = combineDateAndTime(encodeDate(1899, 12, 29), encodeTime(6, 0, 0, 0));
  // The date part counts backwards but the time is added to its magnitude: day -1 with 6:00 gives
  // -1 - 0.25 = -1.25, while timePart still reads 0.25.
  EXPECT_EQ(moment, -1.25);
  EXPECT_EQ(decodeDate(moment), (CalendarDate{1899, 12, 29}));
  EXPECT_EQ(decodeTime(moment), (TimeOfDay{6, 0, 0, 0}));
  EXPECT_EQ(datePart(moment), -1);
  EXPECT_EQ(timePart(moment), 0.25);
  EXPECT_EQ(dayOfTheWeek(moment), 5);  // a Friday
}

TEST(RtlDateTime, ATimeThatRoundsToMidnightBelongsToTheNextDay) {
  // 86,399,999.6 ms is 0.4 ms short of a day; rounding to whole milliseconds reaches 86,400,000,
  // which both decoders carry into 00:00:00.000 of 1 January 2004.
  const DateTime almost = encodeDate(2003, 12, 31) + (86'399'999.6 / 86'400'000.0);
  EXPECT_EQ(decodeDate(almost), (CalendarDate{2004, 1, 1}));
  EXPECT_EQ(decodeTime(almost), (TimeOfDay{}));
}

TEST(RtlDateTime, ValuesOutsideTheDateRangeRaiseInsteadOfDecoding) {
  const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(), 1e18, -693594.0, 2958466.0};
  for (double value : values) {
    SCOPED_TRACE(value);
    expectError([&] { return decodeDate(value); }, MessageId::dateEncode,
                "Invalid argument to date encode");
    expectError([&] { return dayOfTheWeek(value); }, MessageId::dateEncode,
                "Invalid argument to date encode");
  }
}

TEST(RtlDateTime, AddMonthsCutsTheDayToTheMonthsLastDay) {
  struct Row { const char* name; CalendarDate from; int months; CalendarDate to; };
  const Row rows[] = {
      {"31 January to February of a common year", {2003, 1, 31}, 1, {2003, 2, 28}},
      {"31 January to February of a leap year", {2004, 1, 31}, 1, {2004, 2, 29}},
      {"2000 is a leap year", {2000, 1, 31}, 1, {2000, 2, 29}},
      {"2100 is not", {2100, 1, 31}, 1, {2100, 2, 28}},
      {"29 February a year on", {2004, 2, 29}, 12, {2005, 2, 28}},
      {"31 March to April", {2003, 3, 31}, 1, {2003, 4, 30}},
      {"December carries into the year", {2003, 12, 15}, 1, {2004, 1, 15}},
      {"backwards over the year", {2003, 1, 31}, -2, {2002, 11, 30}},
      {"zero months", {2003, 5, 31}, 0, {2003, 5, 31}},
      {"a thousand months", {2003, 3, 5}, 1000, {2086, 7, 5}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const DateTime time = encodeTime(13, 45, 10, 500);
    const DateTime moved =
        addMonths(combineDateAndTime(encodeDate(row.from.year, row.from.month, row.from.day), time),
                  row.months);
    EXPECT_EQ(decodeDate(moved), row.to);
    EXPECT_EQ(decodeTime(moved), (TimeOfDay{13, 45, 10, 500}));
  }
  // A cut day stays cut: 31 January, then February's last day, then the 28th.
  DateTime monthly = encodeDate(2003, 1, 31);
  monthly = addMonths(monthly, 1);
  monthly = addMonths(monthly, 1);
  EXPECT_EQ(decodeDate(monthly), (CalendarDate{2003, 3, 28}));

  // Moving past 31 December 9999 or before 1 January 1 raises the date encode error instead of
  // wrapping.
  expectError([] { return addMonths(encodeDate(9999, 12, 1), 1); }, MessageId::dateEncode,
              "Invalid argument to date encode");
  expectError([] { return addMonths(encodeDate(1, 1, 1), -1); }, MessageId::dateEncode,
              "Invalid argument to date encode");
}

TEST(RtlDateTime, WeekdayRunsFromMondayOneToSundaySeven) {
  struct Row { CalendarDate date; int weekday; };
  // Monday is 1 and Sunday 7; day zero, 30 December 1899, is a Saturday and 1 January of year 1 a
  // Monday.
  const Row rows[] = {
      {{2003, 3, 3}, 1}, {{2003, 3, 5}, 3}, {{2003, 3, 8}, 6}, {{2003, 3, 9}, 7},
      {{1899, 12, 30}, 6}, {{1899, 12, 24}, 7}, {{1, 1, 1}, 1}, {{2024, 2, 29}, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.date.year * 10000 + row.date.month * 100 + row.date.day);
    const DateTime day = encodeDate(row.date.year, row.date.month, row.date.day);
    EXPECT_EQ(dayOfTheWeek(day), row.weekday);
    // A time just before midnight must not push the weekday onto the next day.
    EXPECT_EQ(dayOfTheWeek(combineDateAndTime(day, encodeTime(23, 59, 59, 0))), row.weekday);
  }
}

}  // namespace
}  // namespace rtl
