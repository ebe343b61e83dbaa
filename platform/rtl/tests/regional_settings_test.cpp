/*
 * Checks the translation of strftime patterns into regional settings, the reading of the
 * environment's LC_TIME locale with its fallback to C, and installing settings through nested
 * ScopedRegionalSettings that restore what came before.
 */
#include "platform/rtl/regional_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/rtl/tests/sample_settings.h"

namespace rtl {
namespace {

TEST(RtlRegionalSettings, LocalePatternsTranslateIntoFormatLetters) {
  struct Row { const char* name; LocaleTimeInfo info; RegionalSettings expected; };
  const Row rows[] = {
      {"day first with dots", {"%d.%m.%Y", "%H:%M:%S", "", "", ""},
       {"dd/mm/yyyy", ".", ":", "hh:nn:ss", "", ""}},
      {"C locale: two-digit year shown in full", {"%m/%d/%y", "%H:%M:%S", "%I:%M:%S %p", "AM", "PM"},
       {"mm/dd/yyyy", "/", ":", "hh:nn:ss", "AM", "PM"}},
      {"12-hour through %r", {"%m/%d/%Y", "%r", "%I:%M:%S %p", "AM", "PM"},
       {"mm/dd/yyyy", "/", ":", "hh:nn:ss ampm", "AM", "PM"}},
      {"ISO date and %T", {"%F", "%T", "", "", ""}, {"yyyy/mm/dd", "-", ":", "hh:nn:ss", "", ""}},
      {"unpadded fields and a dotted time", {"%-d/%-m/%Y", "%H.%M", "", "", ""},
       {"d/m/yyyy", "/", ".", "hh:nn", "", ""}},
      {"separator with a blank, space-padded day", {"%e. %m. %Y", "%k:%M:%S", "", "", ""},
       {"d/mm/yyyy", ". ", ":", "h:nn:ss", "", ""}},
      {"month name becomes its number", {"%d %b %Y", "%H:%M:%S", "", "", ""},
       {"dd/mm/yyyy", " ", ":", "hh:nn:ss", "", ""}},
      {"no separator at all", {"%Y%m%d", "%H%M%S", "", "", ""},
       {"yyyy/mm/dd", "/", ":", "hh:nn:ss", "", ""}},
      {"marker in front", {"%Y-%m-%d", "%p %I:%M:%S", "", "AM", "PM"},
       {"yyyy/mm/dd", "-", ":", "ampm hh:nn:ss", "AM", "PM"}},
      {"12-hour without markers falls back to 24-hour", {"%d/%m/%Y", "%I:%M:%S %p", "", "", ""},
       {"dd/mm/yyyy", "/", ":", "hh:nn:ss", "", ""}},
      {"a missing year is added", {"%d.%m", "", "", "", ""},
       {"dd/mm/yyyy", ".", ":", "hh:nn:ss", "", ""}},
      {"empty patterns", {"", "", "", "", ""}, {"dd/mm/yyyy", "/", ":", "hh:nn:ss", "", ""}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // %e and %k, space-padded in strftime, become the unpadded d and h, and %F and %T expand to
    // their full patterns before the separator is taken, which is why %F yields "-".
    const RegionalSettings got = translateLocaleTimeInfo(row.info);
    EXPECT_EQ(got.shortDateFormat, row.expected.shortDateFormat);
    EXPECT_EQ(got.dateSeparator, row.expected.dateSeparator);
    EXPECT_EQ(got.timeSeparator, row.expected.timeSeparator);
    EXPECT_EQ(got.longTimeFormat, row.expected.longTimeFormat);
    EXPECT_EQ(got.amString, row.expected.amString);
    EXPECT_EQ(got.pmString, row.expected.pmString);
  }
}

TEST(RtlRegionalSettings, ReadsTheEnvironmentsLocale) {
  const char* original = std::getenv("LC_ALL");
  const std::string saved = original ? original : "";
  // The test changes the process environment, so the previous LC_ALL is saved first and restored,
  // or removed, at the end.
  setenv("LC_ALL", "C", 1);
  const LocaleTimeInfo info = readLocaleTimeInfo();
  EXPECT_EQ(info.dateFormat, "%m/%d/%y");
  EXPECT_EQ(info.timeFormat, "%H:%M:%S");
  EXPECT_EQ(info.amString, "AM");
  // The C locale's two-digit %y still becomes a four-digit yyyy.
  EXPECT_EQ(settingsFromLocale().shortDateFormat, "mm/dd/yyyy");

  // A locale that is not installed gives the C locale's settings.
  setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
  EXPECT_EQ(readLocaleTimeInfo().dateFormat, "%m/%d/%y");
  if (original)
    setenv("LC_ALL", saved.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

TEST(RtlRegionalSettings, InstalledSettingsAreRestoredAndSeparatorsNeverEmpty) {
  // Copied, so the last check compares with the settings in force before the scopes and not with
  // whatever the returned reference names later.
  const RegionalSettings before = regionalSettings();
  {
    ScopedRegionalSettings outer(samples::dayMonthYear());
    EXPECT_EQ(regionalSettings(), samples::dayMonthYear());
    {
      ScopedRegionalSettings inner({"yyyy-mm-dd", "", "", "hh:nn", "", ""});
      EXPECT_EQ(regionalSettings().dateSeparator, "/");
      EXPECT_EQ(regionalSettings().timeSeparator, ":");
    }
    EXPECT_EQ(regionalSettings(), samples::dayMonthYear());
  }
  // After both scopes the settings from before them are back, whether installed or read from the
  // locale.
  EXPECT_EQ(regionalSettings(), before);
}

}  // namespace
}  // namespace rtl
