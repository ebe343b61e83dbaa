// Date and time-of-day pickers, shown in the formats the caller gives (the
// format letters of the regional settings: d dd m mm yy yyyy for dates,
// h hh n nn s ss and ampm for times, "/" and ":" for the separators, quoted
// text as it is). A change by the user sends WM_NOTIFY DTN_DATETIMECHANGE;
// values set from code send nothing. The date picker opens a calendar.
//
// The user edits one field at a time (month, day, year, hour, minute,
// second, marker), the selected one shown selected:
// - A click selects the field under it (the nearest one beside a
//   separator); Tab into the picker selects the first field, Shift+Tab the
//   last; Left and Right move to the field before and after, and Tab and
//   Shift+Tab leave the picker from any field.
// - Digits fill the selected field, shown as typed (with leading zeros to
//   the field's width). A field of two digits
//   (d dd m mm h hh n nn s ss yy) is complete with its second digit, or at
//   once with a first digit that no two-digit value of the field starts
//   with ("4" in a month gives 04, "7" in a minute 07, "3" in a 24-hour
//   hour 03); "yyyy" is complete with its fourth digit. A complete field
//   takes the value and selects the next field (the last one stays).
// - A year of one or two digits typed into "yyyy" is taken, when the field
//   is left, as the year within fifty years of the current one (from 50
//   years before it to 49 after: in 2026, 27 is 2027, 75 is 2075 and 76 is
//   1976), the window the short date texts are read with; three or four
//   digits are the year as typed. "yy" keeps the century shown.
// - An impossible value (month 13, day 32, hour 24, minute 60, a year
//   outside 100 to 9999) is not taken: the old value stays and the field
//   stays selected for another try. Once a field is left it shows the value
//   the picker holds.
// - A separator of the format (any character of the text between the
//   fields) ends the field typed into: its digits are taken when possible
//   and the next field is selected. Typed before any digit went into the
//   field, as right after a complete field moved on, it is passed over, so
//   "12/04/2026" and "1/4/2026" both fill a month/day/year picker.
// - Leaving a field (arrows, a click, the focus going, Enter) takes its
//   digits when they make a value.
// - Up and Down (and the spin buttons and the wheel) step the field round its
//   range without carrying (minute 59 goes to 00 in the same hour; the day
//   goes round the month's days; the hour steps the 24 hours also on a 12-hour
//   clock); the year stops at 100 and 9999; on the marker they swap morning
//   and afternoon, as does typing the first letter of either.
// - A day is any of 1 to 31; a month too short for it shows its last day,
//   and a later month or year gives the day back (31 typed in June shows
//   30 June, and then 12 for the month gives 31 December).
// - Other printable keys and Backspace, Delete, Home, End and the page keys
//   do nothing; Tab, Enter, Escape, the function keys and keys with Ctrl or
//   Alt keep their usual meaning.
#pragma once
#include <string>
#include <string_view>

#include "platform/ui/control.h"

class QDateEdit;
class QTimeEdit;

namespace ui {

struct CalendarDate {
  int year = 2000;
  int month = 1;
  int day = 1;
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
  friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// A format in those letters as a Qt date-time display format. Hours are of
// the 12-hour clock when the format holds a marker (ampm, am/pm, a/p), else
// of the 24-hour clock; runs longer than listed and all other characters are
// shown as they are.
[[nodiscard]] QString qtDisplayFormat(std::string_view format, std::string_view dateSeparator,
                                      std::string_view timeSeparator);

class DatePicker : public Control {
 public:
  explicit DatePicker(QWidget* parent = nullptr);

  // E.g. the short date format and the date separator.
  void setDisplayFormat(std::string_view format, std::string_view dateSeparator);

  [[nodiscard]] CalendarDate date() const;
  // False, and nothing changed, for a date that does not exist or lies
  // outside 1 January 100 to 31 December 9999.
  bool setDate(const CalendarDate& date);

  // The date as shown.
  [[nodiscard]] std::string windowText() const override;

  [[nodiscard]] QDateEdit* dateEdit() const;

 private:
  bool fromCode_ = false;
};

class TimePicker : public Control {
 public:
  explicit TimePicker(QWidget* parent = nullptr);

  // E.g. the long time format and the time separator.
  void setDisplayFormat(std::string_view format, std::string_view timeSeparator);

  [[nodiscard]] TimeOfDay time() const;
  // False, and nothing changed, for a time outside 00:00:00 to 23:59:59.
  bool setTime(const TimeOfDay& time);

  [[nodiscard]] std::string windowText() const override;

  [[nodiscard]] QTimeEdit* timeEdit() const;

 private:
  bool fromCode_ = false;
};

}  // namespace ui
