// The automation date form and calendar arithmetic on it.
//
// A DateTime is a double: the whole days since 30 December 1899 (day 0), and
// as the fraction the time of day. Before day 0 the whole part counts back
// (-1 is 29 December 1899) while the fraction still counts forward from
// midnight, so -1.25 is 29 December 1899 at 06:00. Dates run from
// 1 January 0001 to 31 December 9999 of the proleptic Gregorian calendar.
//
// Decoding rounds to the nearest millisecond (a time that rounds to 24:00 is
// midnight of the next day). Invalid arguments raise ConversionError with
// "Invalid argument to date encode" or "... time encode"; a value outside the
// date range, or not a number, raises the date encode error when decoded.
#pragma once

namespace rtl {

using DateTime = double;

struct CalendarDate {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

struct TimeOfDay {
  int hour = 0;         // 0 to 23
  int minute = 0;       // 0 to 59
  int second = 0;       // 0 to 59
  int millisecond = 0;  // 0 to 999
  friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

[[nodiscard]] bool isLeapYear(int year);
// Days of the month, 0 for a month outside 1 to 12.
[[nodiscard]] int daysInMonth(int year, int month);

// The whole-day value of a date; throws the date encode error when the year
// is outside 1 to 9999, the month outside 1 to 12 or the day not in the month.
[[nodiscard]] DateTime encodeDate(int year, int month, int day);
// As encodeDate, false instead of the error.
[[nodiscard]] bool tryEncodeDate(int year, int month, int day, DateTime& result);

// The fraction of a day; throws the time encode error unless hour is 0 to 23,
// minute and second 0 to 59 and millisecond 0 to 999.
[[nodiscard]] DateTime encodeTime(int hour, int minute, int second, int millisecond);
[[nodiscard]] bool tryEncodeTime(int hour, int minute, int second, int millisecond,
                                 DateTime& result);

// A whole-day date and a time of day (a fraction) joined into one moment,
// following the sign rule above.
[[nodiscard]] DateTime combineDateAndTime(DateTime date, DateTime time);

// The date part (whole days, toward zero) and the time of day (the fraction,
// 0 to below 1) of a moment.
[[nodiscard]] DateTime datePart(DateTime value);
[[nodiscard]] DateTime timePart(DateTime value);

[[nodiscard]] CalendarDate decodeDate(DateTime value);
[[nodiscard]] TimeOfDay decodeTime(DateTime value);

// The moment moved on by a number of calendar months (negative moves back),
// carrying into the year; a day past the end of the target month becomes its
// last day; the time of day stays. Throws the date encode error when the
// result leaves the date range.
[[nodiscard]] DateTime addMonths(DateTime value, int months);

// The weekday of a moment: 1 Monday through 7 Sunday.
[[nodiscard]] int dayOfTheWeek(DateTime value);

}  // namespace rtl
