/*
 * Converts between the automation date double and calendar fields through a day count from
 * 1970-01-01. daysFromCivil and civilFromDays do the proleptic Gregorian arithmetic, and epochDays
 * shifts that count so that 30 December 1899 is day 0. decodeDate, decodeTime, addMonths and
 * dayOfTheWeek all go through split, which checks the range, separates whole days from the
 * fraction's rounded milliseconds, and carries a rounding to 24:00 into the next day.
 * combineDateAndTime applies the sign rule, so the fraction counts forward from midnight even on
 * negative days.
 */
#include "platform/rtl/date_time.h"

#include <cmath>
#include <cstdint>

#include "platform/rtl/errors.h"

namespace rtl {
namespace {

constexpr std::int64_t millisecondsPerDay = 86'400'000;

// Day number of a proleptic Gregorian date, counted from 1970-01-01.
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Counts years from March so that the leap day ends a year: January and February belong to the
  // previous year, and (153 * m' + 2) / 5 gives a month's start within a March-based year. The era
  // is floored by hand because division truncates toward zero. For 1970-01-01: y becomes 1969, era
  // 4 contributes 584,388 days and day of era is 135,080, which sums to 719,468, so the result is
  // 0.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(y - era * 400);
  const unsigned dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// Inverts daysFromCivil. The 4-, 100- and 400-year corrections recover the year of era, and mp
// counts months from March (0 is March, 11 is February). Day 0 traces to a day of era of 135,080,
// year of era 369, day of year 306 and mp 10, which gives 1970-01-01.
CalendarDate civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(z - era * 146097);
  const unsigned yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned mp = (5 * dayOfYear + 2) / 153;
  const unsigned d = dayOfYear - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = static_cast<std::int64_t>(yearOfEra) + era * 400 + (m <= 2 ? 1 : 0);
  return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

// Constant, so that callers running during static initialisation see them.
constexpr std::int64_t epochDays = daysFromCivil(1899, 12, 30);
// The range bounds as automation day numbers: the 1970-based counts of 0001-01-01 and 9999-12-31,
// minus the offset of 1899-12-30. tryEncodeDate subtracts the same offset.
constexpr std::int64_t firstDay = daysFromCivil(1, 1, 1) - epochDays;
constexpr std::int64_t lastDay = daysFromCivil(9999, 12, 31) - epochDays;
// Fails the build if the epoch arithmetic moves either bound.
static_assert(firstDay == -693593 && lastDay == 2958465);

// A moment as its calendar day number and the milliseconds into that day.
struct SplitMoment {
  std::int64_t day;
  // From 0 to 86,399,999 once split has carried a rounding to midnight.
  std::int64_t millisecond;
};

// Truncates toward zero and takes the fraction's magnitude, matching the sign rule: -1.25 gives
// day -1 and 21,600,000 ms (06:00). NaN and infinities are rejected before the range comparison,
// which could not catch NaN.
SplitMoment split(DateTime value) {
  if (!std::isfinite(value)) throw ConversionError(MessageId::dateEncode);
  const double whole = std::trunc(value);
  if (whole < static_cast<double>(firstDay) || whole > static_cast<double>(lastDay))
    throw ConversionError(MessageId::dateEncode);
  SplitMoment moment{static_cast<std::int64_t>(whole),
                     std::llround(std::fabs(value - whole) * millisecondsPerDay)};
  // Example: 0.9999999999 rounds to 86,400,000 ms, so day 0 becomes day 1 at 0 ms. On 9999-12-31
  // this carry leaves the range.
  if (moment.millisecond >= millisecondsPerDay) {
    // Rounded up to midnight: that is the start of the next calendar day.
    moment.millisecond -= millisecondsPerDay;
    ++moment.day;
    if (moment.day > lastDay) throw ConversionError(MessageId::dateEncode);
  }
  return moment;
}

}  // namespace

// Gregorian rule: 1900 is no leap year, 2000 is one.
bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int daysInMonth(int year, int month) {
  static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Rejects the month before it can index the table out of bounds.
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : lengths[month - 1];
}

bool tryEncodeDate(int year, int month, int day, DateTime& result) {
  // An invalid month also fails the day test, because daysInMonth then returns 0 and every day of
  // 1 or more exceeds it.
  if (year < 1 || year > 9999 || day < 1 || day > daysInMonth(year, month)) return false;
  result = static_cast<DateTime>(daysFromCivil(year, static_cast<unsigned>(month),
                                               static_cast<unsigned>(day)) -
                                 epochDays);
  return true;
}

DateTime encodeDate(int year, int month, int day) {
  DateTime result = 0;
  if (!tryEncodeDate(year, month, day, result)) throw ConversionError(MessageId::dateEncode);
  return result;
}

bool tryEncodeTime(int hour, int minute, int second, int millisecond, DateTime& result) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999)
    return false;
  const std::int64_t total =
      ((static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
  // The fraction is milliseconds over 86,400,000: 12:00:00.000 is 43,200,000 ms, which gives 0.5.
  result = static_cast<DateTime>(total) / static_cast<DateTime>(millisecondsPerDay);
  return true;
}

DateTime encodeTime(int hour, int minute, int second, int millisecond) {
  DateTime result = 0;
  if (!tryEncodeTime(hour, minute, second, millisecond, result))
    throw ConversionError(MessageId::timeEncode);
  return result;
}

DateTime combineDateAndTime(DateTime date, DateTime time) {
  // Only the whole part of date and the magnitude of time's fraction are used. The fraction is
  // subtracted on negative days, so date -1 and time 0.25 give -1.25, which is 06:00.
  const DateTime day = std::trunc(date);
  const DateTime fraction = std::fabs(time - std::trunc(time));
  return day < 0 ? day - fraction : day + fraction;
}

// Toward zero, so -1.25 gives -1, its day under the sign rule.
DateTime datePart(DateTime value) { return std::trunc(value); }

// The magnitude of the fraction, so -1.25 gives 0.25, which is 06:00.
DateTime timePart(DateTime value) { return std::fabs(value - std::trunc(value)); }

// Adds epochDays back, giving the 1970-based count that civilFromDays expects.
CalendarDate decodeDate(DateTime value) { return civilFromDays(split(value).day + epochDays); }

TimeOfDay decodeTime(DateTime value) {
  std::int64_t ms = split(value).millisecond;
  TimeOfDay time;
  // Peels units off the rounded count. Because split keeps the count below one day, the hour stays
  // within 0 to 23.
  time.millisecond = static_cast<int>(ms % 1000);
  ms /= 1000;
  time.second = static_cast<int>(ms % 60);
  ms /= 60;
  time.minute = static_cast<int>(ms % 60);
  time.hour = static_cast<int>(ms / 60);
  return time;
}

DateTime addMonths(DateTime value, int months) {
  const SplitMoment moment = split(value);
  const CalendarDate date = civilFromDays(moment.day + epochDays);
  // Numbers months from January of year 0, so that the addition and the carry are one integer sum.
  // January 2024 (24,288) plus -1 gives 24,287, which is year 2023, month 12.
  const std::int64_t index = static_cast<std::int64_t>(date.year) * 12 + (date.month - 1) + months;
  // Floors a negative index, since division truncates toward zero.
  const std::int64_t year = index >= 0 ? index / 12 : (index - 11) / 12;
  const int month = static_cast<int>(index - year * 12) + 1;
  if (year < 1 || year > 9999) throw ConversionError(MessageId::dateEncode);
  const int y = static_cast<int>(year);
  // Clamps the day to the target month: 31 January plus one month gives 29 February in a leap
  // year.
  const int day = date.day < daysInMonth(y, month) ? date.day : daysInMonth(y, month);
  return combineDateAndTime(encodeDate(y, month, day),
                            static_cast<DateTime>(moment.millisecond) /
                                static_cast<DateTime>(millisecondsPerDay));
}

int dayOfTheWeek(DateTime value) {
  // Day 0, 30 December 1899, was a Saturday (6).
  const std::int64_t day = split(value).day;
  // Day 0 is Saturday (6 on this scale), so adding 5 and later 1 maps it there. A negative
  // remainder is moved into 0 to 6: day -6 gives -1, then 6, then 7, which is Sunday, 24 December
  // 1899.
  const std::int64_t shifted = (day + 5) % 7;
  return static_cast<int>(shifted < 0 ? shifted + 7 : shifted) + 1;
}

}  // namespace rtl
