// The Frequency and Scheduled texts of the event list, read from stored
// events (dates dd.mm.yyyy, times with ":").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/errors.h"
#include "scheduler/tests/engine_test_support.h"

namespace {

using namespace engine_test;
using Access = TimekeepEngineAccess;
using Tags = std::vector<std::pair<std::string, std::string>>;

// TextsTest adds nothing to EngineTest. Its tests use the base's x(), iniPath_, writeIni and
// eventSection.
class TextsTest : public EngineTest {};

// Every row's tags go into one INI file as a section named "E" plus the row's index. The file is
// loaded once, then both texts are checked row by row. A row therefore finds its stored event only
// through its position in the table.
TEST_F(TextsTest, FrequencyAndScheduleTexts) {
  // frequency is the code passed to both text functions. scheduleText holds the expected text, or
  // the ConversionError message when fails is set.
  struct Row {
    const char* what;
    LONG frequency;
    Tags tags;
    const char* frequencyText;
    const char* scheduleText;  // or the conversion failure's message
    bool fails = false;
  };
  // The ordinal rows pin the suffix rule. 1, 21 and 101 take "st"; 2 and 22 take "nd"; 3 and 23
  // take "rd". 11 to 13, 111, 112, 0 and negatives take "th". Periods 1 and 2 of the second
  // frequency read "Every second" and "Every two seconds". A missing integer tag reads as -1 and a
  // missing time as "ERROR". The milli second period is scaled by 100, so 5 gives 500 and a
  // missing one gives -100. Codes -1 and 8 give empty texts.
  const Row table[] = {
      {"once: the date, and the time as stored", 0, {{"Year", "2003"}, {"Month", "03"}, {"Day", "05"}, {"Time", "8:5"}},
       "Once", "05.03.2003 at 8:5"},
      {"once without a day", 0, {{"Year", "2003"}, {"Month", "03"}, {"Time", "10:00:00"}}, "Once", " at 10:00:00"},
      {"once on 31 April", 0, {{"Year", "2003"}, {"Month", "04"}, {"Day", "31"}, {"Time", "1:00"}}, "Once",
       "Invalid argument to date encode", true},
      {"once with a day of letters", 0, {{"Year", "2003"}, {"Month", "04"}, {"Day", "xy"}}, "Once",
       "'xy' is not a valid integer value", true},
      {"milli second 5", 1, {{"Period", "5"}}, "Every N 100 ms", "Every 500th milli second"},
      {"milli second 1 takes th", 1, {{"Period", "1"}}, "Every N 100 ms", "Every 100th milli second"},
      {"milli second 2 takes th", 1, {{"Period", "2"}}, "Every N 100 ms", "Every 200th milli second"},
      {"milli second without a period", 1, {}, "Every N 100 ms", "Every -100th milli second"},
      {"second 1", 2, {{"Period", "1"}}, "Every Nth second", "Every second"},
      {"second 2", 2, {{"Period", "2"}}, "Every Nth second", "Every two seconds"},
      {"second 3", 2, {{"Period", "3"}}, "Every Nth second", "Every 3rd second"},
      {"second 4", 2, {{"Period", "4"}}, "Every Nth second", "Every 4th second"},
      {"second 11", 2, {{"Period", "11"}}, "Every Nth second", "Every 11th second"},
      {"second 12", 2, {{"Period", "12"}}, "Every Nth second", "Every 12th second"},
      {"second 13", 2, {{"Period", "13"}}, "Every Nth second", "Every 13th second"},
      {"second 21", 2, {{"Period", "21"}}, "Every Nth second", "Every 21st second"},
      {"second 22", 2, {{"Period", "22"}}, "Every Nth second", "Every 22nd second"},
      {"second 23", 2, {{"Period", "23"}}, "Every Nth second", "Every 23rd second"},
      {"second 101", 2, {{"Period", "101"}}, "Every Nth second", "Every 101st second"},
      {"second 111", 2, {{"Period", "111"}}, "Every Nth second", "Every 111th second"},
      {"second 112", 2, {{"Period", "112"}}, "Every Nth second", "Every 112th second"},
      {"second 0", 2, {{"Period", "0"}}, "Every Nth second", "Every 0th second"},
      {"second -21 takes th", 2, {{"Period", "-21"}}, "Every Nth second", "Every -21th second"},
      {"second without a period", 2, {}, "Every Nth second", "Every -1th second"},
      {"minute 1", 3, {{"Period", "1"}, {"Time", "30"}}, "Every Nth minute", "Every minute, 30 second past the minute"},
      {"minute 2 without a time", 3, {{"Period", "2"}}, "Every Nth minute",
       "Every 2nd minute, ERROR second past the minute"},
      {"hour 2", 4, {{"Period", "2"}, {"Time", "15"}}, "Every Nth hour", "Every 2nd hour, 15 minute past the hour"},
      {"hour 1, the offset as stored", 4, {{"Period", "1"}, {"Time", "07"}}, "Every Nth hour",
       "Every hour, 07 minute past the hour"},
      {"day at six", 5, {{"Time", "6:00"}}, "Every day", "Every day at 06:00:00"},
      {"day, two digits each", 5, {{"Time", "8:5:0"}}, "Every day", "Every day at 08:05:00"},
      {"day without a time", 5, {}, "Every day", "'ERROR' is not a valid time", true},
      {"week 1", 6, {{"DayOfWeek", "1"}, {"Time", "8:30"}}, "Every week", "Every Monday at 08:30:00"},
      {"week 2", 6, {{"DayOfWeek", "2"}, {"Time", "8:30"}}, "Every week", "Every Tuesday at 08:30:00"},
      {"week 3", 6, {{"DayOfWeek", "3"}, {"Time", "8:30"}}, "Every week", "Every Wednesday at 08:30:00"},
      {"week 4", 6, {{"DayOfWeek", "4"}, {"Time", "8:30"}}, "Every week", "Every Thursday at 08:30:00"},
      {"week 5", 6, {{"DayOfWeek", "5"}, {"Time", "8:30"}}, "Every week", "Every Friday at 08:30:00"},
      {"week 6", 6, {{"DayOfWeek", "6"}, {"Time", "8:30"}}, "Every week", "Every Saturday at 08:30:00"},
      {"week 7", 6, {{"DayOfWeek", "7"}, {"Time", "8:30"}}, "Every week", "Every Sunday at 08:30:00"},
      {"week 0 has no name", 6, {{"DayOfWeek", "0"}, {"Time", "8:30"}}, "Every week", "Every  at 08:30:00"},
      {"week 8 has no name", 6, {{"DayOfWeek", "8"}, {"Time", "8:30"}}, "Every week", "Every  at 08:30:00"},
      {"week with a bad time", 6, {{"DayOfWeek", "1"}, {"Time", "noon"}}, "Every week", "'noon' is not a valid time",
       true},
      {"month 1", 7, {{"DayOfMonth", "1"}, {"Time", "23:59"}}, "Every month", "Every 1st at 23:59:00"},
      {"month 2", 7, {{"DayOfMonth", "2"}, {"Time", "23:59"}}, "Every month", "Every 2nd at 23:59:00"},
      {"month 3", 7, {{"DayOfMonth", "3"}, {"Time", "23:59"}}, "Every month", "Every 3rd at 23:59:00"},
      {"month 4", 7, {{"DayOfMonth", "4"}, {"Time", "23:59"}}, "Every month", "Every 4th at 23:59:00"},
      {"month 11", 7, {{"DayOfMonth", "11"}, {"Time", "23:59"}}, "Every month", "Every 11th at 23:59:00"},
      {"month 12", 7, {{"DayOfMonth", "12"}, {"Time", "23:59"}}, "Every month", "Every 12th at 23:59:00"},
      {"month 13", 7, {{"DayOfMonth", "13"}, {"Time", "23:59"}}, "Every month", "Every 13th at 23:59:00"},
      {"month 21", 7, {{"DayOfMonth", "21"}, {"Time", "23:59"}}, "Every month", "Every 21st at 23:59:00"},
      {"month 22", 7, {{"DayOfMonth", "22"}, {"Time", "23:59"}}, "Every month", "Every 22nd at 23:59:00"},
      {"month 23", 7, {{"DayOfMonth", "23"}, {"Time", "23:59"}}, "Every month", "Every 23rd at 23:59:00"},
      {"month 31", 7, {{"DayOfMonth", "31"}, {"Time", "23:59"}}, "Every month", "Every 31st at 23:59:00"},
      {"month 0", 7, {{"DayOfMonth", "0"}, {"Time", "23:59"}}, "Every month", "Every 0th at 23:59:00"},
      {"month without a day", 7, {{"Time", "23:59"}}, "Every month", "Every -1th at 23:59:00"},
      {"frequency missing", -1, {{"Period", "3"}, {"Time", "8:00"}}, "", ""},
      {"frequency 8", 8, {{"Period", "3"}, {"Time", "8:00"}}, "", ""},
  };
  // The sections are concatenated so that writeIni writes the whole file in one call.
  std::string ini;
  for (std::size_t i = 0; i < std::size(table); ++i) {
    // Caption comes first, then the row's own tags, so each section's caption equals its name.
    Tags tags{{"Caption", "E" + std::to_string(i)}};
    tags.insert(tags.end(), table[i].tags.begin(), table[i].tags.end());
    ini += eventSection("E" + std::to_string(i), tags);
  }
  writeIni(ini);
  // Points the Keyhive at the file only after every section is written, since scheduleText reads
  // the events through it.
  x().Keyhive.SetIniFile(iniPath_);
  for (std::size_t i = 0; i < std::size(table); ++i) {
    const Row& row = table[i];
    SCOPED_TRACE(row.what);
    // frequencyText takes only the code, so it must match even for rows whose stored event makes
    // the schedule text fail.
    EXPECT_EQ(Access::frequencyText(row.frequency), row.frequencyText);
    std::string schedule;
    // A ConversionError is caught and its message compared in place of the text. A failing row
    // passes only when fails is set and the message matches exactly.
    try {
      schedule = Access::scheduleText(x(), "E" + std::to_string(i), row.frequency);
      EXPECT_FALSE(row.fails) << "no failure";
    } catch (const rtl::ConversionError& error) {
      EXPECT_TRUE(row.fails) << error.message();
      schedule = error.message();
    }
    EXPECT_EQ(schedule, row.scheduleText);
  }
}

// The path follows Root: Root + ".Events." + name.
TEST_F(TextsTest, ScheduleTextReadsTheEventUnderRoot) {
  // The same event name sits under "Plant" with period 3 and at the top level with period 5. The
  // resulting text therefore shows which section was read.
  writeIni("[Plant.Events.Poll]\nPeriod=3\n[Events.Poll]\nPeriod=5\n");
  x().Keyhive.SetIniFile(iniPath_);
  x().Keyhive.SetRoot("Plant");
  EXPECT_EQ(Access::scheduleText(x(), "Poll", 2), "Every 3rd second");
  // With an empty root the path becomes "Events.Poll" with no leading dot, which reads the
  // period-5 section.
  x().Keyhive.SetRoot("");
  EXPECT_EQ(Access::scheduleText(x(), "Poll", 2), "Every 5th second");
}

}  // namespace
