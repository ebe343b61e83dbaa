// Conversions between text and integers, dates and times of day, in the
// regional settings in force (regional_settings.h).
//
// The throwing forms raise ConversionError with the text as the argument of
// the message: "'%s' is not a valid integer value", "'%s' is not a valid
// date", "'%s' is not a valid time". The try forms give nothing instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/rtl/date_time.h"

namespace rtl {

// A decimal 32-bit signed integer: leading spaces, an optional "+" or "-",
// then one or more digits 0 to 9 and nothing after them (no trailing blanks,
// no hexadecimal, no decimal point). A value outside -2147483648 to
// 2147483647 is no integer.
[[nodiscard]] int textToInteger(std::string_view text);
[[nodiscard]] std::optional<int> tryTextToInteger(std::string_view text);

// The integer in decimal, with a "-" when negative.
[[nodiscard]] std::string integerToText(int value);

// A year given by at most two digits (0 to 99), placed within fifty years of
// currentYear: from 50 years before it to 49 after (in 2026, 76 is 1976 and
// 75 is 2075).
[[nodiscard]] int windowedYear(int year, int currentYear);

// A date in the short date format: two or three numbers of one to four
// digits, in the order of the day, month and year letters of the format,
// separated by the date separator; blanks may stand around the numbers.
// With two numbers the year is missing and is the current year. A year of
// at most two digits lies within fifty years of the current year (from 50
// years before it to 49 after). A date that does not exist is no date.
// The result is a whole-day value.
[[nodiscard]] DateTime textToDate(std::string_view text);
[[nodiscard]] std::optional<DateTime> tryTextToDate(std::string_view text);

// A time of day: hours and minutes, optionally seconds, of one or two digits
// each, separated by the time separator, with blanks allowed around them.
// When the settings have morning and afternoon markers, one of them may
// stand before or after the numbers (compared without regard to the case of
// A to Z); the hours are then 1 to 12, 12 being the first hour of its half
// day. Without a marker the hours are 0 to 23. The result is a fraction of
// a day.
[[nodiscard]] DateTime textToTime(std::string_view text);
[[nodiscard]] std::optional<DateTime> tryTextToTime(std::string_view text);

}  // namespace rtl
