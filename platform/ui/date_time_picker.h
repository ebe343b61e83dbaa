// Date and time-of-day pickers, shown in the formats the caller gives (the
// format letters of the regional settings: d dd m mm yy yyyy for dates,
// h hh n nn s ss and ampm for times, "/" and ":" for the separators, quoted
// text as it is). A change by the user sends WM_NOTIFY DTN_DATETIMECHANGE;
// values set from code send nothing. The date picker opens a calendar.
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
