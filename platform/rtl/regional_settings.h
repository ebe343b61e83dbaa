// The user's regional settings for dates and times: the short date format,
// the separators, the long time format and the morning and afternoon markers.
//
// They are read once, at first use, from the POSIX locale's LC_TIME category
// (nl_langinfo's D_FMT, T_FMT, T_FMT_AMPM, AM_STR and PM_STR), translated into
// the format letters of date_format.h. Tests and callers may install settings
// of their own; ScopedRegionalSettings puts the previous ones back.
#pragma once

#include <string>

namespace rtl {

struct RegionalSettings {
  // Format letters of date_format.h; "/" stands for dateSeparator.
  std::string shortDateFormat = "mm/dd/yyyy";
  std::string dateSeparator = "/";
  // ":" stands for timeSeparator.
  std::string timeSeparator = ":";
  std::string longTimeFormat = "hh:nn:ss";
  // The markers; empty when the locale has none (then none are recognised).
  std::string amString = "AM";
  std::string pmString = "PM";
  friend bool operator==(const RegionalSettings&, const RegionalSettings&) = default;
};

// The locale's time information as nl_langinfo gives it.
struct LocaleTimeInfo {
  std::string dateFormat;        // D_FMT, e.g. "%d.%m.%Y"
  std::string timeFormat;        // T_FMT, e.g. "%H:%M:%S" or "%r"
  std::string timeFormatAmPm;    // T_FMT_AMPM, e.g. "%I:%M:%S %p"
  std::string amString;          // AM_STR
  std::string pmString;          // PM_STR
};

// Translates the locale's strftime patterns into settings. The date format
// keeps the order of its day, month and year fields, joined by "/" with the
// text between the locale's first two fields as the date separator ("/" when
// there is none); month names become the month number and every year is shown
// with four digits, so that a formatted date always reads back as the same
// date. The time format keeps its hour (24- or 12-hour), minute and second
// fields joined by ":" and its marker, with the text between its first two
// fields as the time separator (":" when there is none).
[[nodiscard]] RegionalSettings translateLocaleTimeInfo(const LocaleTimeInfo& info);

// The time information of the locale that the environment selects for
// LC_TIME (LC_ALL, LC_TIME, LANG), or of the "C" locale when that one is not
// installed. The process's global locale is not changed.
[[nodiscard]] LocaleTimeInfo readLocaleTimeInfo();

// translateLocaleTimeInfo(readLocaleTimeInfo()).
[[nodiscard]] RegionalSettings settingsFromLocale();

// The settings in force: the installed ones, else those of the locale.
[[nodiscard]] const RegionalSettings& regionalSettings();

// Installs settings. An empty separator is replaced by "/" (dates) or ":"
// (times), since a date or time without one cannot be read back.
void installRegionalSettings(RegionalSettings settings);

// Installs settings for the lifetime of the object and puts the previous ones
// back afterwards.
class ScopedRegionalSettings {
 public:
  explicit ScopedRegionalSettings(RegionalSettings settings);
  ~ScopedRegionalSettings();
  ScopedRegionalSettings(const ScopedRegionalSettings&) = delete;
  ScopedRegionalSettings& operator=(const ScopedRegionalSettings&) = delete;

 private:
  RegionalSettings previous_;
};

}  // namespace rtl
