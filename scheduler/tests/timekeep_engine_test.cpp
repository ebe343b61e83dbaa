// The scheduling engine over a test clock: the rows and records a load
// builds, the first and next due times, the two walks (the tests call the
// tick handlers themselves), their re-entrancy, reloads by mode, the list's
// write-back and the destruction order.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/rtl/errors.h"
#include "platform/testing/pausing_writer.h"
#include "platform/ui/list_view.h"
#include "scheduler/tests/engine_test_support.h"

namespace {

using namespace engine_test;
using namespace timekeep2;
using Access = TimekeepEngineAccess;
using Mode = Access::Mode;
using Tags = std::vector<std::pair<std::string, std::string>>;

// An enabled event of a frequency, with more tags (which replace the
// defaults of the same name).
std::string event(const std::string& name, FrequencyEnum frequency, const Tags& more = {}) {
  // Defaults give each event a caption equal to its name, the command "run <name>", its frequency
  // as the enum's integer text, and Enabled=TRUE. The sink's "OnScheduledEvent(Poll, run Poll)"
  // line depends on that default command.
  Tags tags{{"Caption", name}, {"Command", "run " + name}, {"Frequency", std::to_string(frequency)},
            {"Enabled", "TRUE"}};
  // A tag in `more` overwrites a default of the same name in place, so the section keeps one line
  // per tag. For example, {"Enabled","FALSE"} replaces TRUE rather than adding a second Enabled
  // line. A tag with a new name goes after the defaults.
  for (const auto& tag : more) {
    auto same = std::find_if(tags.begin(), tags.end(), [&](const auto& t) { return t.first == tag.first; });
    if (same != tags.end()) same->second = tag.second;
    else tags.push_back(tag);
  }
  // The result is one section's text, so tests build a whole file by concatenating several calls.
  return eventSection(name, tags);
}

// Fields run from year down to milliseconds. Omitted parts are zero, so at(2024, 6, 3, 10) is
// 10:00:00.000 on that day.
ui::LocalDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return {y, mo, d, h, mi, s, ms};
}

// --- Rows.

TEST_F(EngineTest, RowsFollowTheOrderTag) {
  struct Row {
    const char* what;
    std::vector<std::pair<const char*, const char*>> events;  // name, Order ("" for none)
    std::vector<std::string> expected;
  };
  // Tracing the first row in listing order: A gives [A]. B, a zero, goes to the top: [B,A]. C=1
  // goes in front of A=2: [B,C,A]. D, the later zero, goes above B: [D,B,C,A]. E has no order, and
  // the first greater row is D, so E ends up on top.
  const Row table[] = {
      {"zeros go to the top in reverse, a missing order in front of the first greater",
       {{"A", "2"}, {"B", "0"}, {"C", "1"}, {"D", "0"}, {"E", ""}},
       {"E", "D", "B", "C", "A"}},
      {"equal orders keep listing order", {{"X", "3"}, {"Y", "3"}}, {"X", "Y"}},
      {"a negative order goes in front of the first greater", {{"P", "5"}, {"Q", "-1"}, {"R", "2"}}, {"Q", "R", "P"}},
      {"ascending orders append", {{"F", "1"}, {"G", "2"}, {"H", "7"}}, {"F", "G", "H"}},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.what);
    std::string ini;
    for (const auto& [name, order] : row.events)
      ini += event(name, fqDay, *order ? Tags{{"Time", "08:00:00"}, {"Order", order}} : Tags{{"Time", "08:00:00"}});
    // Each row calls load with a complete file of its own. The size checks below require one order
    // entry and one record per listed row.
    load(ini);
    EXPECT_EQ(rows(), row.expected);
    EXPECT_EQ(Access::rowOrders(x()).size(), row.expected.size());
    EXPECT_EQ(Access::records(x()).size(), row.expected.size());
  }
}

TEST_F(EngineTest, RowShowsCaptionCheckBoxAndTexts) {
  // The section names differ from the captions. Column 0 shows the caption, while record() looks
  // the event up by its section name.
  load(eventSection("Backup", {{"Caption", "Nightly backup"}, {"Frequency", "5"}, {"Time", "6:00"}, {"Order", "0"},
                               {"Enabled", "TRUE"}}) +
       eventSection("Idle", {{"Caption", "Idle"}, {"Frequency", "2"}, {"Period", "3"}, {"Order", "1"}}));
  ASSERT_EQ(list().rowCount(), 2);
  EXPECT_EQ(list().itemText(0, 0), "Nightly backup");
  // Frequency "5" reads as fqDay; its text goes to column 1, and the time "6:00" is shown padded
  // in column 2.
  EXPECT_EQ(list().itemText(0, 1), "Every day");
  EXPECT_EQ(list().itemText(0, 2), "Every day at 06:00:00");
  EXPECT_TRUE(list().isChecked(0));
  // Frequency "2" with Period 3 gives the ordinal text "3rd second" in the scheduled column.
  EXPECT_EQ(list().itemText(1, 2), "Every 3rd second");
  EXPECT_FALSE(list().isChecked(1)) << "a missing Enabled reads false";
  const EventRec& backup = record("Backup");
  EXPECT_EQ(backup.Caption, "Nightly backup");
  // The Backup section has no Command tag, and the record holds the literal text ERROR instead.
  // Period and MsCount keep the values the load leaves for a day event, which has no Period tag.
  EXPECT_EQ(backup.Command, "ERROR");
  EXPECT_EQ(backup.Frequency, fqDay);
  EXPECT_EQ(backup.Period, -1);
  EXPECT_EQ(backup.MsCount, -2);
  EXPECT_EQ(backup.Order, 0);
  EXPECT_TRUE(backup.Enabled);
}

TEST_F(EngineTest, IncompleteEventIsRemovedAtLoad) {
  // "Broken" has neither Caption nor Enabled. The load drops it from the rows and the records, and
  // also deletes its section from the file.
  setNow(at(2024, 6, 3, 10));
  load(event("A", fqSecond, {{"Period", "1"}}) + eventSection("Broken", {{"Frequency", "2"}, {"Period", "1"}}) +
       event("C", fqSecond, {{"Period", "1"}}));
  EXPECT_EQ(rows(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(Access::records(x()).size(), 2u);
  EXPECT_EQ(readIni().find("Broken"), std::string::npos);
  // The empty log shows the load itself raised nothing, even though A and C are second events due
  // at once.
  EXPECT_TRUE(sink_->log.empty());
}

// Another process rewrites the file in place under its lock and pauses
// halfway, where the last event has lost its caption. A load meanwhile, by a
// control new to the file or by one with a copy of it from before, takes no
// event for an incomplete one: none leaves the file.
TEST_F(EngineTest, LoadDuringAPausedRewriteElsewhereRemovesNoEvent) {
  setNow(at(2024, 6, 3, 10));
  const std::string whole =
      event("A", fqSecond, {{"Period", "1"}}) +
      eventSection("Last", {{"Frequency", "2"}, {"Period", "1"}, {"Command", "run " + std::string(80, 'x')},
                            {"Caption", "Last"}});
  // "[Events.Last]\n" is 14 characters. These two asserts place Last's whole header in the first
  // half of the file and its Caption line in the second. At the writer's halfway pause, Last
  // therefore exists but has no caption.
  ASSERT_LT(whole.find("[Events.Last]\n") + 14, whole.size() / 2);
  ASSERT_GT(whole.find("Caption=Last"), whole.size() / 2);
  writeIni(whole);
  // The first pass points the control at the path again before reloading. The second reloads
  // through whatever the control already holds from the earlier writeIni.
  for (const bool withCopy : {false, true}) {
    SCOPED_TRACE(withCopy ? "a control with a copy" : "a control new to the file");
    // Long enough for a removal, which waits for the lock, to follow the writer.
    testing_support::PausingWriter writer(iniPath_, whole, 2'500);
    ASSERT_TRUE(writer.waitForHalf());
    if (!withCopy) x().Keyhive.SetIniFile(iniPath_);
    // This reload runs while the writer is paused. A load that removed Last as incomplete would
    // have to wait for the writer's lock and then rewrite the file.
    Access::refresh(x(), Mode::Init, "");
    ASSERT_TRUE(writer.finish());
    // The file still matches `whole` byte for byte after the writer finishes. This shows the
    // reload removed nothing.
    EXPECT_EQ(readIni(), whole);
    // A second reload now sees both sections complete, so both rows come back in listing order.
    Access::refresh(x(), Mode::Init, "");
    EXPECT_EQ(rows(), (std::vector<std::string>{"A", "Last"}));
  }
}

TEST_F(EngineTest, NoIniFileLeavesTheListEmpty) {
  load(event("A", fqSecond));
  // An empty path followed by a full reload must clear the rows and the records. Both tick
  // handlers must then find nothing to raise.
  x().Keyhive.SetIniFile("");
  Access::refresh(x(), Mode::Init, "");
  EXPECT_EQ(list().rowCount(), 0);
  EXPECT_TRUE(Access::records(x()).empty());
  Access::eventTick(x());
  Access::msTick(x());
  EXPECT_TRUE(sink_->log.empty());
}

// --- Due times.

TEST_F(EngineTest, FirstDueTimes) {
  // dayOfWeek and dayOfMonth are -1 where the frequency ignores them. date is day.month.year text,
  // which is only read for once events.
  struct Row {
    const char* what;
    ui::LocalDateTime now;
    FrequencyEnum frequency;
    LONG dayOfWeek, dayOfMonth;
    const char* date;
    const char* time;
    const char* expected;
  };
  // 2 June 2024 is a Sunday.
  const Row table[] = {
      {"second: now", at(2024, 6, 3, 10, 0, 0, 250), fqSecond, -1, -1, "", "ERROR", "2024-06-03 10:00:00.250"},
      {"milli second: now", at(2024, 6, 3, 10, 0, 0, 250), fqMilliSec, -1, -1, "", "", "2024-06-03 10:00:00.250"},
      {"unknown frequency: now", at(2024, 6, 3, 10), static_cast<FrequencyEnum>(-1), -1, -1, "", "",
       "2024-06-03 10:00:00.000"},
      {"minute, offset ahead", at(2024, 6, 3, 10, 15, 10), fqMinute, -1, -1, "", "30", "2024-06-03 10:15:30.000"},
      {"minute, offset passed", at(2024, 6, 3, 10, 15, 40, 120), fqMinute, -1, -1, "", "30",
       "2024-06-03 10:16:30.120"},
      {"minute, at the offset", at(2024, 6, 3, 10, 15, 30), fqMinute, -1, -1, "", "30", "2024-06-03 10:15:30.000"},
      {"hour, minutes passed", at(2024, 6, 3, 9, 20), fqHour, -1, -1, "", "15", "2024-06-03 10:15:00.000"},
      {"hour, minutes ahead", at(2024, 6, 3, 9, 10), fqHour, -1, -1, "", "15", "2024-06-03 09:15:00.000"},
      {"hour, after 23:15", at(2024, 6, 3, 23, 40), fqHour, -1, -1, "", "15", "2024-06-04 00:15:00.000"},
      {"hour, just after midnight", at(2024, 6, 3, 0, 10), fqHour, -1, -1, "", "15", "2024-06-03 00:15:00.000"},
      {"hour, at the year's end", at(2024, 12, 31, 23, 40), fqHour, -1, -1, "", "15", "2025-01-01 00:15:00.000"},
      {"day, at its time exactly", at(2024, 6, 3, 8), fqDay, -1, -1, "", "08:00:00", "2024-06-04 08:00:00.000"},
      {"day, before its time", at(2024, 6, 3, 7, 59, 59), fqDay, -1, -1, "", "08:00:00", "2024-06-03 08:00:00.000"},
      {"day, on new year's eve", at(2024, 12, 31, 9), fqDay, -1, -1, "", "08:00:00", "2025-01-01 08:00:00.000"},
      {"week, its day after its time", at(2024, 6, 2, 13), fqWeek, 7, -1, "", "12:00:00", "2024-06-09 12:00:00.000"},
      {"week, its day before its time", at(2024, 6, 2, 11), fqWeek, 7, -1, "", "12:00:00", "2024-06-02 12:00:00.000"},
      {"week, from a Wednesday", at(2024, 6, 5, 9), fqWeek, 7, -1, "", "12:00:00", "2024-06-09 12:00:00.000"},
      {"week, Monday from a Sunday", at(2024, 6, 2, 9), fqWeek, 1, -1, "", "12:00:00", "2024-06-03 12:00:00.000"},
      {"month, day passed", at(2024, 6, 20, 8), fqMonth, -1, 5, "", "12:00:00", "2024-07-05 12:00:00.000"},
      {"month, at its time exactly", at(2024, 6, 5, 12), fqMonth, -1, 5, "", "12:00:00", "2024-06-05 12:00:00.000"},
      {"month, its day after its time", at(2024, 6, 5, 13), fqMonth, -1, 5, "", "12:00:00", "2024-07-05 12:00:00.000"},
      {"month, December after its day", at(2024, 12, 20, 8), fqMonth, -1, 5, "", "12:00:00",
       "2025-01-05 12:00:00.000"},
      {"month, day 31 in January", at(2024, 1, 10), fqMonth, -1, 31, "", "12:00:00", "2024-01-31 12:00:00.000"},
      {"month, day 31 in April falls on the 30th", at(2024, 4, 10), fqMonth, -1, 31, "", "12:00:00",
       "2024-04-30 12:00:00.000"},
      {"month, day 31 after its time on 31 January", at(2024, 1, 31, 13), fqMonth, -1, 31, "", "12:00:00",
       "2024-02-29 12:00:00.000"},
      {"month, day 31 after its time on 30 April", at(2024, 4, 30, 13), fqMonth, -1, 31, "", "12:00:00",
       "2024-05-31 12:00:00.000"},
      {"once, ahead", at(2024, 6, 3), fqOnce, -1, -1, "05.03.2030", "10:00:00", "2030-03-05 10:00:00.000"},
  };
  // firstDueTime reads the test clock, so each row sets it first. text() renders the result as
  // "YYYY-MM-DD hh:mm:ss.zzz".
  for (const Row& row : table) {
    SCOPED_TRACE(row.what);
    setNow(row.now);
    EXPECT_EQ(text(Access::firstDueTime(row.frequency, row.dayOfWeek, row.dayOfMonth, row.date, row.time)),
              row.expected);
  }
}

TEST_F(EngineTest, FirstDueTimeConversionFailures) {
  struct Row {
    const char* what;
    FrequencyEnum frequency;
    LONG dayOfMonth;
    const char* date;
    const char* time;
    const char* message;
  };
  // Day 31 is accepted (it is clamped), but 0 and 32 fail in date encoding. An hour offset of 60
  // parses as an integer and only then fails in time encoding.
  const Row table[] = {
      {"once without a date", fqOnce, -1, "", "10:00:00", "'' is not a valid date"},
      {"once with a bad time", fqOnce, -1, "05.03.2030", "ERROR", "'ERROR' is not a valid time"},
      {"day without a time", fqDay, -1, "", "ERROR", "'ERROR' is not a valid time"},
      {"minute offset no integer", fqMinute, -1, "", "half", "'half' is not a valid integer value"},
      {"hour offset no integer", fqHour, -1, "", "ERROR", "'ERROR' is not a valid integer value"},
      {"hour offset past 59", fqHour, -1, "", "60", "Invalid argument to time encode"},
      {"month day 0", fqMonth, 0, "", "12:00:00", "Invalid argument to date encode"},
      {"month day 32", fqMonth, 32, "", "12:00:00", "Invalid argument to date encode"},
  };
  setNow(at(2024, 6, 3, 10));
  for (const Row& row : table) {
    SCOPED_TRACE(row.what);
    // Returning normally reaches ADD_FAILURE. An exception of any type other than
    // rtl::ConversionError escapes the catch and fails the test on its own.
    try {
      (void)Access::firstDueTime(row.frequency, -1, row.dayOfMonth, row.date, row.time);
      ADD_FAILURE() << "no failure";
    } catch (const rtl::ConversionError& error) {
      EXPECT_EQ(error.message(), row.message);
    }
  }
}

TEST_F(EngineTest, NextDueTimes) {
  struct Row {
    const char* what;
    FrequencyEnum frequency;
    LONG period;
    ui::LocalDateTime previous;
    const char* expected;
  };
  // The period only scales second, minute and hour steps. For day, week and month, the period 9
  // still moves one day, seven days and one calendar month respectively.
  const Row table[] = {
      {"second: the period on", fqSecond, 5, at(2024, 6, 3, 10, 0, 0, 250), "2024-06-03 10:00:05.250"},
      {"second: a period of 0 stays", fqSecond, 0, at(2024, 6, 3, 10), "2024-06-03 10:00:00.000"},
      {"minute: into the next hour", fqMinute, 2, at(2024, 6, 3, 10, 59, 30), "2024-06-03 11:01:30.000"},
      {"hour: into the next year", fqHour, 3, at(2024, 12, 31, 22), "2025-01-01 01:00:00.000"},
      {"day: into the next year", fqDay, 9, at(2024, 12, 31, 8), "2025-01-01 08:00:00.000"},
      {"week: into the next month", fqWeek, 9, at(2024, 6, 28, 8), "2024-07-05 08:00:00.000"},
      {"month: 31 January to the end of February", fqMonth, 9, at(2024, 1, 31, 12), "2024-02-29 12:00:00.000"},
      {"month: a cut day stays cut", fqMonth, 9, at(2024, 2, 29, 12), "2024-03-29 12:00:00.000"},
      {"month: December to January", fqMonth, 9, at(2024, 12, 15, 12), "2025-01-15 12:00:00.000"},
      {"milli second: now", fqMilliSec, 9, at(2020, 1, 1), "2024-06-03 10:00:00.000"},
      {"unknown frequency: now", static_cast<FrequencyEnum>(8), 9, at(2020, 1, 1), "2024-06-03 10:00:00.000"},
  };
  setNow(at(2024, 6, 3, 10));
  for (const Row& row : table) {
    SCOPED_TRACE(row.what);
    // moment() converts the calendar fields into the engine's time value, which text() formats
    // back.
    EXPECT_EQ(text(Access::nextDueTime(row.frequency, row.period, moment(row.previous))), row.expected);
  }
}

// --- The 500 ms walk.

// The clock times at which OnScheduledEvent named `name`, collected by the sink.
class RaiseTimes {
 public:
  // The lambda captures `out` by reference, so the vector must stay alive as long as the sink can
  // still raise into it. Each entry is the name plus the test clock at the raise.
  RaiseTimes(Sink& sink, std::vector<std::string>& out) {
    onScheduled(sink, [&out](const std::string& name) { out.push_back(name + "@" + text(moment(ui::localNow()))); });
  }
};

TEST_F(EngineTest, SecondEventRaisedOnTheFirstTickThenEveryPeriod) {
  // The event is first due at 10:00:00.250, and the first tick comes 250 ms later at 10:00:00.500.
  setNow(at(2024, 6, 3, 10, 0, 0, 250));
  load(event("Poll", fqSecond, {{"Period", "5"}}));
  std::vector<std::string> raised;
  RaiseTimes times(*sink_, raised);
  advanceMs(250);
  // Ticks run at .500, 1.000 and so on up to 11.000. The raises happen at ticks, but the next due
  // time advances from the due time itself: 0.250, then 5.250, then 10.250. The raise instants
  // therefore stay at .500 and do not drift.
  for (int tick = 0; tick < 22; ++tick, advanceMs(500)) Access::eventTick(x());  // to 10:00:11.000
  EXPECT_EQ(raised, (std::vector<std::string>{"Poll@2024-06-03 10:00:00.500", "Poll@2024-06-03 10:00:05.500",
                                              "Poll@2024-06-03 10:00:10.500"}));
  EXPECT_EQ(sink_->log.front(), "OnScheduledEvent(Poll, run Poll)");
}

TEST_F(EngineTest, FallenBehindIsCaughtUpOneRaisePerTick) {
  setNow(at(2024, 6, 3, 10));
  load(event("Poll", fqSecond, {{"Period", "1"}}) + event("Never", fqSecond, {{"Period", "1"}, {"Enabled", "FALSE"}}));
  // The clock jumps to 10:00:03.200 with Poll due at 10:00:00. Without advancing the clock, each
  // tick raises once and steps the due time one period. Dues 0, 1, 2 and 3 give four raises, and
  // the due time then sits at 4.000, ahead of the clock.
  advanceMs(3200);  // the machine slept
  for (int tick = 0; tick < 6; ++tick) Access::eventTick(x());
  EXPECT_EQ(sink_->scheduled(), std::vector<std::string>(4, "Poll"));
  EXPECT_EQ(text(record("Poll").NextTime), "2024-06-03 10:00:04.000");
  EXPECT_EQ(text(record("Never").NextTime), "2024-06-03 10:00:04.000") << "a disabled event advances unraised";
}

TEST_F(EngineTest, DisabledEventAdvancesAndIsRaisedOnceEnabled) {
  setNow(at(2024, 6, 3, 10));
  load(event("Poll", fqSecond, {{"Period", "1"}, {"Enabled", "FALSE"}}));
  // Ticks run at 0.0 through 2.5. The disabled event's due time steps at 0, 1 and 2 and reaches
  // 3.000 without a raise.
  for (int tick = 0; tick < 6; ++tick, advanceMs(500)) Access::eventTick(x());
  EXPECT_TRUE(sink_->log.empty());
  Access::setRecordEnabledByCaption(x(), "Poll", true);
  // Once enabled, the tick at 3.0 raises once and moves the due time to 4.000, so the tick at 3.5
  // raises nothing.
  for (int tick = 0; tick < 2; ++tick, advanceMs(500)) Access::eventTick(x());
  EXPECT_EQ(sink_->scheduled(), std::vector<std::string>{"Poll"}) << "no backlog from the disabled time";
}

TEST_F(EngineTest, OnceEventRaisedOnceWhenAheadAndNeverWhenPassed) {
  setNow(at(2024, 6, 3, 10));
  // The date comes from separate Year, Month and Day tags. "Past" lies an hour behind the clock at
  // load, and "Soon" is one second ahead.
  load(event("Past", fqOnce, {{"Year", "2024"}, {"Month", "06"}, {"Day", "03"}, {"Time", "09:00:00"}}) +
       event("Soon", fqOnce, {{"Year", "2024"}, {"Month", "06"}, {"Day", "03"}, {"Time", "10:00:01"}}));
  std::vector<std::string> raised;
  RaiseTimes times(*sink_, raised);
  // Ticks run from 10:00:00.000 to 10:00:03.500. Soon is first raised by the third tick, exactly
  // at its moment.
  for (int tick = 0; tick < 8; ++tick, advanceMs(500)) Access::eventTick(x());
  EXPECT_EQ(raised, std::vector<std::string>{"Soon@2024-06-03 10:00:01.000"});
}

// A once event is raised at its moment and never again, and one whose moment
// has passed at load is never raised, however far back the moment lies and
// however far the clock goes on.
TEST_F(EngineTest, OnceEventRaisedAtMostOnceWhateverItsYear) {
  struct Row {
    const char* what;
    ui::LocalDateTime moment;
    std::vector<std::string> expected;
  };
  const Row table[] = {
      {"1 month back", at(2024, 5, 3, 10), {}},
      {"500 months back", at(1982, 10, 3, 10), {}},
      {"1,000 months back", at(1941, 2, 3, 10), {}},
      {"2,000 months back", at(1857, 10, 3, 10), {}},
      {"1 month ahead", at(2024, 7, 3, 10), {"Once@2024-07-03 10:00:00.000"}},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.what);
    // Each row clears the log, resets the clock and loads a fresh file, so a raise from one row
    // cannot count for the next.
    sink_->log.clear();
    setNow(at(2024, 6, 3, 10));
    // Month and Day go in without leading zeros here, for example "5". The other once test writes
    // "06", and both forms load.
    load(event("Once", fqOnce,
               {{"Year", std::to_string(row.moment.year)}, {"Month", std::to_string(row.moment.month)},
                {"Day", std::to_string(row.moment.day)}, {"Time", "10:00:00"}}));
    std::vector<std::string> raised;
    RaiseTimes times(*sink_, raised);
    for (int tick = 0; tick < 4; ++tick, advanceMs(500)) Access::eventTick(x());
    // This jump reaches the "1 month ahead" row's moment exactly, so that row is raised by the
    // first of these ticks.
    setNow(at(2024, 7, 3, 10));
    for (int tick = 0; tick < 4; ++tick, advanceMs(500)) Access::eventTick(x());
    // 1,000 months after the moment, and later still.
    for (const ui::LocalDateTime& later : {at(2107, 11, 3, 10), at(2190, 7, 3, 10), at(9999, 12, 31, 23)}) {
      setNow(later);
      for (int tick = 0; tick < 4; ++tick, advanceMs(500)) Access::eventTick(x());
    }
    EXPECT_EQ(raised, row.expected);
  }
}

TEST_F(EngineTest, MissingFrequencyOrPeriodRaisesOnEveryTick) {
  setNow(at(2024, 6, 3, 10));
  // NoFrequency has no Frequency tag and no command. NoPeriod is a minute event with no Period.
  // Both are raised on all three ticks in listing order, with no period between raises.
  load(eventSection("NoFrequency", {{"Caption", "NoFrequency"}, {"Enabled", "TRUE"}}) +
       event("NoPeriod", fqMinute, {{"Time", "0"}}));
  for (int tick = 0; tick < 3; ++tick, advanceMs(500)) Access::eventTick(x());
  EXPECT_EQ(sink_->scheduled(),
            (std::vector<std::string>{"NoFrequency", "NoPeriod", "NoFrequency", "NoPeriod", "NoFrequency", "NoPeriod"}));
}

TEST_F(EngineTest, BusyKeepsBothWalksIdle) {
  setNow(at(2024, 6, 3, 10));
  load(event("Poll", fqSecond, {{"Period", "1"}}) + event("Fast", fqMilliSec, {{"Period", "1"}}));
  // While busy, neither walk raises anything. The milli second walk does not count either, so
  // Fast's MsCount stays 0.
  Access::setBusy(x(), true);
  Access::eventTick(x());
  Access::msTick(x());
  EXPECT_TRUE(sink_->log.empty());
  EXPECT_EQ(record("Fast").MsCount, 0);
  Access::setBusy(x(), false);
  Access::eventTick(x());
  Access::msTick(x());
  // After busy is cleared, one call of each walk raises its event. The order follows the order of
  // the two calls.
  EXPECT_EQ(sink_->scheduled(), (std::vector<std::string>{"Poll", "Fast"}));
}

// --- The 100 ms walk.

TEST_F(EngineTest, MilliSecondEventCountsTicksAndStandsStillWhileDisabled) {
  setNow(at(2024, 6, 3, 10));
  load(event("Three", fqMilliSec, {{"Period", "3"}}) + event("Every", fqMilliSec));
  // One character per tick: raised (X) or not (.), for Three; Every has no
  // Period and is raised on every tick.
  std::string pattern;
  auto tick = [&] {
    const std::size_t before = sink_->scheduled().size();
    // Only the names added by this tick are inspected, starting at index `before`. "Every" must
    // appear exactly once in that slice.
    Access::msTick(x());
    const std::vector<std::string> names = sink_->scheduled();
    bool three = false;
    for (std::size_t i = before; i < names.size(); ++i) three = three || names[i] == "Three";
    EXPECT_EQ(std::count(names.begin() + static_cast<std::ptrdiff_t>(before), names.end(), "Every"), 1);
    pattern += three ? 'X' : '.';
  };
  for (int i = 0; i < 5; ++i) tick();
  Access::setRecordEnabledByCaption(x(), "Three", false);
  for (int i = 0; i < 4; ++i) tick();
  Access::setRecordEnabledByCaption(x(), "Three", true);
  for (int i = 0; i < 3; ++i) tick();
  // The count resets on a raise and triggers when it reaches the period. Traced: tick 1 raises;
  // ticks 2, 3 and 4 count 1, 2 and 3, so tick 4 raises; tick 5 counts 1. While disabled the count
  // stays at 1. After re-enabling, it counts 2, then 3 (raise), then 1.
  EXPECT_EQ(pattern, "X..X." "...." ".X.");
  Access::eventTick(x());
  // The 1 is the count left by the last milli tick above. eventTick does not touch it.
  EXPECT_EQ(record("Three").MsCount, 1) << "the 500 ms walk leaves milli second events alone";
}

// A period as long as SetScheduledEvent accepts: the count goes on past the
// last whole number a single-precision float holds (16,777,216), and the
// event is raised after exactly that many ticks, not before and not never.
TEST_F(EngineTest, MilliSecondCountHoldsTheLargestAcceptedPeriod) {
  struct Row {
    const char* what;
    LONG period;
    std::int64_t counted;  // ticks since the last raise
    std::string pattern;   // the next ticks: raised (X) or not (.)
  };
  // Counts are set close to LONG's maximum, so the raise depends on reaching exactly the period
  // with no wrap before it.
  const LONG largest = std::numeric_limits<LONG>::max();
  const Row table[] = {
      {"largest period, two ticks short", largest, largest - 2, ".X."},
      {"largest period, one tick short", largest, largest - 1, "X."},
      {"past the float's last whole number", 16777219, 16777215, "...X"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.what);
    setNow(at(2024, 6, 3, 10));
    load(event("Long", fqMilliSec, {{"Period", std::to_string(row.period)}}));
    // The first tick always raises and resets the count. setMsCount then places the count just
    // short of the period.
    Access::msTick(x());
    ASSERT_EQ(sink_->scheduled(), std::vector<std::string>{"Long"}) << "raised on the first tick";
    Access::setMsCount(x(), "Long", row.counted);
    std::string pattern;
    for (std::size_t i = 0; i < row.pattern.size(); ++i) {
      const std::size_t before = sink_->scheduled().size();
      Access::msTick(x());
      // A tick counts as raised if it adds any entry to the scheduled log. "Long" is the only
      // event loaded.
      pattern += sink_->scheduled().size() > before ? 'X' : '.';
    }
    EXPECT_EQ(pattern, row.pattern);
    // Clearing the log lets the next row's "raised on the first tick" assert see only its own
    // entries.
    sink_->log.clear();
  }
}

// --- Handlers that change the records during a walk.

TEST_F(EngineTest, HandlerRemovingRecordsDuringTheWalk) {
  setNow(at(2024, 6, 3, 10));
  load(event("A", fqSecond, {{"Period", "1"}}) + event("B", fqSecond, {{"Period", "1"}}) +
       event("C", fqSecond, {{"Period", "1"}}) + event("D", fqSecond, {{"Period", "1"}}));
  // Only A's raise removes anything. It removes itself and C, a record the walk has not reached
  // yet.
  onScheduled(*sink_, [this](const std::string& name) {
    if (name != "A") return;
    Access::removeEventRec(x(), "A");
    Access::removeEventRec(x(), "C");
  });
  Access::eventTick(x());
  // C is never raised, and B and D still are. Both advance one period to 10:00:01, while the clock
  // stays at 10:00.
  EXPECT_EQ(sink_->scheduled(), (std::vector<std::string>{"A", "B", "D"}));
  ASSERT_EQ(Access::records(x()).size(), 2u);
  EXPECT_EQ(text(record("B").NextTime), "2024-06-03 10:00:01.000");
  EXPECT_EQ(text(record("D").NextTime), "2024-06-03 10:00:01.000");
}

TEST_F(EngineTest, HandlerReloadingDuringTheWalkLeavesTheNewRecordsAlone) {
  setNow(at(2024, 6, 3, 10));
  load(event("A", fqSecond, {{"Period", "1"}}) + event("B", fqSecond, {{"Period", "1"}}) +
       event("Fast", fqMilliSec, {{"Period", "1"}}));
  // `reloaded` limits the reload to A's first raise. Otherwise A's raise in the second tick would
  // reload again.
  bool reloaded = false;
  onScheduled(*sink_, [&](const std::string& name) {
    if (name != "A" || reloaded) return;
    reloaded = true;
    Access::refresh(x(), Mode::Init, "");
  });
  Access::eventTick(x());
  EXPECT_EQ(sink_->scheduled(), (std::vector<std::string>{"A", "B"})) << "B's new record is walked in the same tick";
  // The clock never moves, so the second tick raises A's new record (due 10:00:00) but not B's
  // (due 10:00:01).
  EXPECT_EQ(text(record("A").NextTime), "2024-06-03 10:00:00.000")
      << "A's new record keeps its first due time: A was raised in this tick already";
  EXPECT_EQ(text(record("B").NextTime), "2024-06-03 10:00:01.000");
  Access::eventTick(x());
  EXPECT_EQ(sink_->scheduled(), (std::vector<std::string>{"A", "B", "A"}));

  sink_->log.clear();
  // Fast removes its own record from inside its raise. It is raised once, and only A's and B's
  // records remain.
  onScheduled(*sink_, [&](const std::string&) { Access::removeEventRec(x(), "Fast"); });
  Access::msTick(x());
  EXPECT_EQ(sink_->scheduled(), std::vector<std::string>{"Fast"});
  EXPECT_EQ(Access::records(x()).size(), 2u);
}

// The walk reads the list as it stands after each handler: records added or
// rebuilt meanwhile are walked in the same tick, each record once, each event
// raised at most once.
TEST_F(EngineTest, WalkFollowsTheListAsItNowStands) {
  setNow(at(2024, 6, 3, 10));
  const std::string ini = event("A", fqSecond, {{"Period", "1"}}) + event("B", fqSecond, {{"Period", "1"}}) +
                          event("C", fqSecond, {{"Period", "10"}});
  load(ini);
  int handled = 0;
  onScheduled(*sink_, [&](const std::string& name) {
    // `handled` is never reset between the two parts, so the second part's bound counts from the
    // first part's total.
    if (++handled > 100) return;  // a walk that raises again ends, and fails below
    if (name == "A") {
      writeIni(ini + event("N", fqSecond, {{"Period", "1"}}));
      // After A's handler, the list is [B, N, C, A]. N is appended, C's rebuild moves it to the
      // end, and A's own rebuild moves it behind C.
      Access::refresh(x(), Mode::Event, "N");  // a new record, due at once
      Access::refresh(x(), Mode::Event, "C");  // C's record rebuilt: moves to the end
      Access::refresh(x(), Mode::Event, "A");  // its own record rebuilt
    }
    // B's removal leaves [N, C, A]. The walk goes on with N and C, both due now, and skips A's new
    // record because A was already raised in this tick.
    if (name == "B") Access::removeEventRec(x(), "B");  // the rest moves up
  });
  Access::eventTick(x());
  EXPECT_EQ(sink_->scheduled(), (std::vector<std::string>{"A", "B", "N", "C"}));
  ASSERT_LT(handled, 100);
  EXPECT_EQ(text(record("A").NextTime), "2024-06-03 10:00:00.000") << "A's new record waits for the next tick";
  EXPECT_EQ(text(record("N").NextTime), "2024-06-03 10:00:01.000");
  // C's rebuilt record was raised in the tick that rebuilt it, so its due time moved one period of
  // 10 seconds.
  EXPECT_EQ(text(record("C").NextTime), "2024-06-03 10:00:10.000");

  // A handler that rebuilds its own record on every raise: once per tick.
  sink_->log.clear();
  onScheduled(*sink_, [&](const std::string& name) {
    if (++handled > 100) return;
    Access::refresh(x(), Mode::Event, name);
  });
  // At 10:00:01, N and A are due and C is not. Each rebuild sends the raised record to the end,
  // and the walk skips that new record because its event was already raised in this tick.
  advanceMs(1000);
  Access::eventTick(x());
  EXPECT_EQ(sink_->scheduled(), (std::vector<std::string>{"N", "A"}));
  EXPECT_LT(handled, 100);
}

TEST_F(EngineTest, MilliSecondWalkFollowsTheListAsItNowStands) {
  setNow(at(2024, 6, 3, 10));
  // A (period 1) and B (period 4) are each raised on their first tick. N, added during A's
  // handler, is new and is raised in the same tick.
  const std::string ini = event("A", fqMilliSec, {{"Period", "1"}}) + event("B", fqMilliSec, {{"Period", "4"}});
  load(ini);
  int handled = 0;
  onScheduled(*sink_, [&](const std::string& name) {
    if (++handled > 100) return;
    if (name != "A") return;
    writeIni(ini + event("N", fqMilliSec, {{"Period", "2"}}));
    Access::refresh(x(), Mode::Event, "N");
    Access::refresh(x(), Mode::Event, "A");  // its own record, counting afresh
  });
  Access::msTick(x());
  EXPECT_EQ(sink_->scheduled(), (std::vector<std::string>{"A", "B", "N"}));
  // A's rebuilt record starts at count 0 and is not counted again in this tick. N's count is 0
  // because it was raised.
  EXPECT_EQ(record("A").MsCount, 0) << "rebuilt after its raise: not counted again in this tick";
  EXPECT_EQ(record("N").MsCount, 0);
  EXPECT_LT(handled, 100);
}

// An event whose section vanished outside the control and that is added
// again under the same name has one record, with the new command; a delete
// leaves none.
TEST_F(EngineTest, EventAddedAgainAfterItsSectionVanishedHasOneRecord) {
  setNow(at(2024, 6, 3, 10));
  load("");
  // Empty variants are passed for the two date/time arguments. The arguments after them are period
  // 1 and enabled.
  const auto add = [&](const std::string& command) {
    com::Bstr name("Poll"), cmd(command);
    const com::Variant none;
    VARIANT_BOOL result = VARIANT_FALSE;
    EXPECT_EQ(x().SetScheduledEvent(name.get(), cmd.get(), fqSecond, none.get(), none.get(), 1, VARIANT_TRUE, &result),
              S_OK);
    EXPECT_EQ(result, VARIANT_TRUE);
  };
  add("old");
  // The first raise happens under the command "old" at 10:00:00, before the section is wiped
  // outside the control.
  Access::eventTick(x());
  writeIni("");  // another program removes the section
  add("new");
  const auto raisedOver = [&](int ticks) {
    sink_->log.clear();
    for (int tick = 0; tick < ticks; ++tick, advanceMs(500)) Access::eventTick(x());
    std::vector<std::string> lines;
    for (const std::string& line : sink_->log)
      if (line.rfind("OnScheduledEvent", 0) == 0) lines.push_back(line);
    return lines;
  };
  // The ticks run at 0.0, 0.5, 1.0 and 1.5 seconds. The single "new" record is due at 0.0 and 1.0,
  // and no raise carries the old command.
  EXPECT_EQ(raisedOver(4), (std::vector<std::string>{"OnScheduledEvent(Poll, new)", "OnScheduledEvent(Poll, new)"}));
  EXPECT_EQ(Access::records(x()).size(), 1u);

  writeIni("");
  add("newer");
  VARIANT_BOOL result = VARIANT_FALSE;
  com::Bstr name("Poll");
  // Deleting right after re-adding leaves no record. Six ticks (three seconds) then raise nothing.
  ASSERT_EQ(x().DeleteScheduledEvent(name.get(), &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  EXPECT_TRUE(Access::records(x()).empty());
  EXPECT_TRUE(raisedOver(6).empty());
}

// A handler that runs a nested loop lets further ticks of both timers in.
TEST_F(EngineTest, NestedTicksDuringAHandlerRaiseNothingTwice) {
  setNow(at(2024, 6, 3, 10));
  load(event("A", fqSecond, {{"Period", "1"}}) + event("B", fqSecond, {{"Period", "1"}}) +
       event("Fast", fqMilliSec, {{"Period", "1"}}));
  int nested = 0;
  onScheduled(*sink_, [&](const std::string& name) {
    // Only the outer raise of A runs the nested ticks. The ASSERT_EQ inside the lambda can only
    // return from the lambda itself.
    if (nested++ > 0) return;
    ASSERT_EQ(name, "A");
    // The clock does not move here. The three nested 500 ms ticks raise neither A again nor B, and
    // the nested milli tick raises Fast.
    for (int i = 0; i < 3; ++i) Access::eventTick(x());
    Access::msTick(x());
  });
  Access::eventTick(x());
  // Fast comes before B because the outer walk reaches B only after A's handler returns.
  EXPECT_EQ(sink_->scheduled(), (std::vector<std::string>{"A", "Fast", "B"}));
  EXPECT_EQ(text(record("A").NextTime), "2024-06-03 10:00:01.000");

  sink_->log.clear();
  nested = 0;
  onScheduled(*sink_, [&](const std::string&) {
    // A milli tick nested inside Fast's own handler raises nothing more, so Fast is raised once.
    if (nested++ == 0) Access::msTick(x());
  });
  Access::msTick(x());
  EXPECT_EQ(sink_->scheduled(), std::vector<std::string>{"Fast"});
}

// --- Reloads by mode.

TEST_F(EngineTest, AddEventReloadLeavesOtherRecordsRunning) {
  setNow(at(2024, 6, 3, 10));
  const std::string ini = event("A", fqSecond, {{"Period", "10"}}) + event("M", fqMilliSec, {{"Period", "5"}});
  load(ini);
  Access::eventTick(x());
  Access::msTick(x());
  Access::msTick(x());
  const EventRec* a = &record("A");
  ASSERT_EQ(text(a->NextTime), "2024-06-03 10:00:10.000");
  ASSERT_EQ(record("M").MsCount, 1);

  // Two seconds on, A is not due until 10:00:10, and M has counted one tick since its raise.
  advanceMs(2000);
  writeIni(ini + event("N", fqSecond, {{"Period", "1"}}));
  Access::refresh(x(), Mode::Event, "N");
  EXPECT_EQ(rows(), (std::vector<std::string>{"A", "M", "N"}));
  ASSERT_EQ(Access::records(x()).size(), 3u);
  EXPECT_EQ(&record("A"), a);
  EXPECT_EQ(text(record("A").NextTime), "2024-06-03 10:00:10.000");
  EXPECT_EQ(record("M").MsCount, 1);
  // The new second event's first due time is the clock's now, 10:00:02.
  EXPECT_EQ(text(record("N").NextTime), "2024-06-03 10:00:02.000");

  // "Edit Event" restarts the named event's schedule only.
  Access::refresh(x(), Mode::Event, "A");
  ASSERT_EQ(Access::records(x()).size(), 3u);
  // Rebuilding A drops its 10:00:10 schedule and takes now as its first due time. M's count is
  // untouched.
  EXPECT_EQ(text(record("A").NextTime), "2024-06-03 10:00:02.000");
  EXPECT_EQ(record("M").MsCount, 1);
}

TEST_F(EngineTest, CorruptEventsDoNotStopTheLoad) {
  setNow(at(2024, 6, 3, 10));
  // B's time, D's year and E's day of month 0 are each invalid. B fails first in listing order.
  writeIni(event("A", fqSecond, {{"Period", "1"}}) + event("B", fqDay, {{"Time", "25:99"}}) +
           event("C", fqSecond, {{"Period", "1"}}) +
           event("D", fqOnce, {{"Year", "20x3"}, {"Month", "01"}, {"Day", "01"}, {"Time", "10:00:00"}}) +
           event("E", fqMonth, {{"DayOfMonth", "0"}, {"Time", "10:00:00"}}) + event("F", fqDay, {{"Time", "11:00"}}));
  x().Keyhive.SetIniFile(iniPath_);
  try {
    // The load keeps going past each failure, lists every row, and then rethrows only the first
    // error.
    Access::refresh(x(), Mode::Init, "");
    ADD_FAILURE() << "the failure is reported";
  } catch (const rtl::ConversionError& error) {
    EXPECT_EQ(error.message(), "'25:99' is not a valid time") << "the first failure";
  }
  EXPECT_EQ(rows(), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
  EXPECT_EQ(list().itemText(1, 1), "Every day");
  EXPECT_EQ(list().itemText(1, 2), "") << "the failing column stays empty";
  // E's frequency text is built without trouble. Its failure comes when the due time is computed,
  // so E gets no record, like B and D.
  EXPECT_EQ(list().itemText(4, 2), "Every 0th at 10:00:00") << "E fails in its due time, not its text";
  std::vector<std::string> names;
  for (const auto& r : Access::records(x())) names.push_back(r->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "C", "F"}));
  Access::eventTick(x());
  // F is a day event due at 11:00, so the 10:00 tick raises only A and C.
  EXPECT_EQ(sink_->scheduled(), (std::vector<std::string>{"A", "C"}));
}

TEST_F(EngineTest, RecordLookupsByCaptionAndName) {
  setNow(at(2024, 6, 3, 10));
  // B's caption is "A". The lookups below separate a match by name from a match by caption.
  load(event("A", fqSecond, {{"Period", "1"}}) + event("B", fqSecond, {{"Period", "1"}, {"Caption", "A"}}));
  advanceMs(5000);
  // `records` is a reference into the engine, so it shows every change made after this line.
  const auto& records = Access::records(x());
  // The reload replaces only the record named A, not B with caption A. The new record goes to the
  // end with a first due time of now, 10:00:05.
  Access::refresh(x(), Mode::Event, "A");  // a reload of one event replaces the record of its name
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]->Name, "B");
  EXPECT_EQ(records[1]->Name, "A");
  EXPECT_EQ(text(records[1]->NextTime), "2024-06-03 10:00:05.000");
  Access::setRecordEnabledByCaption(x(), "A", false);
  EXPECT_FALSE(records[0]->Enabled) << "the first with that caption";
  EXPECT_TRUE(records[1]->Enabled);
  // Lowercase "a" matches neither any name nor any caption. The remove and the enable both leave
  // everything as it was.
  Access::removeEventRec(x(), "a");
  Access::setRecordEnabledByCaption(x(), "a", true);
  EXPECT_EQ(records.size(), 2u) << "names and captions compare exactly";
  EXPECT_FALSE(records[0]->Enabled);
  Access::removeEventRec(x(), "A");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]->Name, "B");
}

// --- The list's write-back, the buttons, the destruction.

TEST_F(EngineTest, SaveListOrderWritesOrderAndCheckBoxesFromTheRows) {
  load(event("A", fqDay, {{"Time", "8:00"}, {"Order", "2"}}) + event("B", fqDay, {{"Time", "8:00"}, {"Order", "0"}}) +
       event("C", fqDay, {{"Time", "8:00"}, {"Order", "1"}, {"Enabled", "FALSE"}}));
  // Rows follow Order: B 0, C 1, A 2. Row 1 is C and row 2 is A.
  ASSERT_EQ(rows(), (std::vector<std::string>{"B", "C", "A"}));
  ASSERT_TRUE(list().setChecked(1, true));
  ASSERT_TRUE(list().setChecked(2, false));
  // Order is written as each row's index and Enabled from its check box. A gets FALSE and C gets
  // TRUE, even though C's record stays disabled.
  EXPECT_TRUE(Access::saveListOrder(x()));
  const std::string ini = readIni();
  for (const char* expected : {"[Events.A]", "[Events.B]", "[Events.C]"}) EXPECT_NE(ini.find(expected), std::string::npos);
  struct Row {
    const char* name;
    const char* order;
    const char* enabled;
  };
  for (const Row row : {Row{"A", "2", "FALSE"}, Row{"B", "0", "TRUE"}, Row{"C", "1", "TRUE"}}) {
    SCOPED_TRACE(row.name);
    // "?" is the fallback returned for a missing key, so a key that was never written fails the
    // comparison.
    EXPECT_EQ(x().Keyhive.GetString(std::string("Events.") + row.name + ".Order", "?"), row.order);
    EXPECT_EQ(x().Keyhive.GetString(std::string("Events.") + row.name + ".Enabled", "?"), row.enabled);
  }
  EXPECT_FALSE(record("C").Enabled) << "the records are left alone";

  // Nothing to change: the file is not rewritten.
  struct stat before {}, after {};
  ASSERT_EQ(stat(iniPath_.c_str(), &before), 0);
  EXPECT_TRUE(Access::saveListOrder(x()));
  ASSERT_EQ(stat(iniPath_.c_str(), &after), 0);
  // An unchanged inode shows the file was not replaced by a new one on this second save.
  EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(EngineTest, ReloadDisablesTheSelectionButtons) {
  load(event("A", fqDay, {{"Time", "8:00"}}));
  control::ActiveForm& form = *x().form();
  const char* buttons[] = {"btnAdd", "btnEdit", "btnDelete", "btnUp", "btnDown", "btnExecute"};
  const char* items[] = {"PopUpAdd", "PopUpEdit", "PopUpDelete", "PopUpExecute"};
  // Everything is switched on first, so the reload itself must be what switches all of it off
  // except Add.
  for (const char* name : buttons) form.component(name)->setEnabled(true);
  for (const char* name : items) ASSERT_TRUE(form.setMenuItemEnabled(name, true));
  Access::refresh(x(), Mode::Event, "A");
  for (const char* name : buttons)
    EXPECT_EQ(form.component(name)->isEnabled(), std::string(name) == "btnAdd") << name;
  for (const char* name : items) EXPECT_EQ(form.isMenuItemEnabled(name), std::string(name) == "PopUpAdd") << name;
}

TEST_F(EngineTest, DestructionSavesThenDiscardsThenRaisesOnDestroy) {
  setNow(at(2024, 6, 3, 10));
  load(event("A", fqSecond, {{"Period", "1"}, {"Order", "7"}}));
  ASSERT_TRUE(list().setChecked(0, false));
  // The raw pointer is kept because control_ is reset below and the handler runs while it is being
  // destroyed.
  TTimekeep2X* raw = control_.get();
  std::string seen;
  sink_->onEvent = [&](const std::string& event, const std::vector<std::string>&) {
    if (event != "OnDestroy") return;
    // By the time OnDestroy fires, the file already holds the rows' state. The Order of 7 becomes
    // row index 0, and the unchecked box becomes Enabled=FALSE.
    seen = readIni();
    EXPECT_FALSE(Access::hasRecords(*raw));
    // The records have already been discarded, so neither walk has anything to raise. OnDestroy is
    // the only event logged.
    Access::eventTick(*raw);
    Access::msTick(*raw);
  };
  control_.reset();
  EXPECT_NE(seen.find("Order=0"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Enabled=FALSE"), std::string::npos) << seen;
  EXPECT_EQ(sink_->log, std::vector<std::string>{"OnDestroy()"});
}

TEST_F(EngineTest, FormComponentsAsDesigned) {
  control::ActiveForm& form = *x().form();
  ui::ListView& events = list();
  // These geometry values are the form's fixed layout as given. The test compares them exactly.
  EXPECT_EQ(events.geometry(), QRect(0, 0, 555, 220));
  ASSERT_EQ(events.columnCount(), 3);
  const std::pair<const char*, int> columns[] = {{"Name", 184}, {"Frequency", 183}, {"Scheduled", 183}};
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(events.columnCaption(c), columns[c].first);
    EXPECT_EQ(events.columnWidth(c), columns[c].second);
  }
  EXPECT_TRUE(events.hasCheckBoxes());
  struct Button {
    const char* name;
    const char* caption;
    QRect geometry;
  };
  const Button buttons[] = {{"btnClose", "Close", {564, 0, 70, 22}},     {"btnAdd", "Add", {564, 26, 70, 22}},
                            {"btnEdit", "Edit", {564, 52, 70, 22}},      {"btnDelete", "Delete", {564, 78, 70, 22}},
                            {"btnUp", "Up", {564, 104, 34, 22}},         {"btnDown", "Down", {601, 104, 34, 22}},
                            {"btnExecute", "Execute", {564, 156, 70, 22}}};
  for (const Button& b : buttons) {
    SCOPED_TRACE(b.name);
    ui::Control* button = form.component(b.name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->windowText(), b.caption);
    EXPECT_EQ(button->geometry(), b.geometry);
    // Close is the only button that is hidden, and it is also the only one enabled at start.
    EXPECT_EQ(button->isHidden(), std::string(b.name) == "btnClose");
    EXPECT_EQ(button->isEnabled(), std::string(b.name) == "btnClose");
  }
  std::vector<std::string> items;
  for (const auto& item : form.popupMenu().items()) items.push_back(item.name + ":" + item.text);
  EXPECT_EQ(items, (std::vector<std::string>{"PopUpAdd:Add", "PopUpEdit:Edit", "PopUpDelete:Delete",
                                             "PopUpExecute:Execute"}));
  // Before anything is selected, all four popup items start disabled, Add included.
  for (const char* name : {"PopUpAdd", "PopUpEdit", "PopUpDelete", "PopUpExecute"})
    EXPECT_FALSE(form.isMenuItemEnabled(name)) << name;
}

}  // namespace
