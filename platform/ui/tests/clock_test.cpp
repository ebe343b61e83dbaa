/*
 * Checks the clock layer. TestClock::advance carries milliseconds through the calendar, and the
 * tick count grows by exactly the step. set and advance refuse invalid input and leave the clock
 * as it was. ClockOverride objects nest and restore the clock in use. SystemClock agrees with the
 * C library's local time and never ticks backwards. isoWeekday numbers the days of the week.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "platform/ui/clock.h"

using namespace std::chrono_literals;
using ui::LocalDateTime;

// Each row advances a fresh clock by one step and checks two things: the calendar result, and that
// tickCount grows by the step in milliseconds. For example, 10:00:00.750 plus 500 ms gives
// 10:00:01.250.
TEST(TestClock, AdvanceCarriesThroughTheCalendar) {
  struct Row {
    const char* name;
    LocalDateTime start;
    std::chrono::milliseconds step;
    LocalDateTime expected;
  };
  const Row rows[] = {
      {"milliseconds into the next second", {2024, 5, 6, 10, 0, 0, 750}, 500ms, {2024, 5, 6, 10, 0, 1, 250}},
      {"past midnight", {2024, 5, 6, 23, 59, 59, 900}, 200ms, {2024, 5, 7, 0, 0, 0, 100}},
      {"into a leap day", {2024, 2, 28, 12, 0, 0, 0}, 24h, {2024, 2, 29, 12, 0, 0, 0}},
      {"over a common year's February", {2023, 2, 28, 12, 0, 0, 0}, 24h, {2023, 3, 1, 12, 0, 0, 0}},
      {"into the next year", {1999, 12, 31, 23, 30, 0, 0}, 1h, {2000, 1, 1, 0, 30, 0, 0}},
      {"zero step", {2024, 5, 6, 10, 0, 0, 0}, 0ms, {2024, 5, 6, 10, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    // All rows run inside one test, so the trace names the failing row.
    SCOPED_TRACE(row.name);
    ui::TestClock clock(row.start);
    const auto ticks = clock.tickCount();
    EXPECT_TRUE(clock.advance(row.step));
    EXPECT_EQ(clock.localNow(), row.expected);
    EXPECT_EQ(clock.tickCount() - ticks, row.step.count());
  }
}

TEST(TestClock, SetRefusesInvalidTimesAndKeepsTheClock) {
  const LocalDateTime start{2024, 5, 6, 10, 0, 0, 0};
  // Each value breaks one field: 29 February in a common year, 31 April, month 13 or 0, day 0,
  // hour 24 or -1, minute or second 60, millisecond 1000, or the year 40000.
  const LocalDateTime invalid[] = {
      {2023, 2, 29, 0, 0, 0, 0}, {2024, 4, 31, 0, 0, 0, 0}, {2024, 13, 1, 0, 0, 0, 0},
      {2024, 0, 1, 0, 0, 0, 0},  {2024, 1, 0, 0, 0, 0, 0},  {2024, 1, 1, 24, 0, 0, 0},
      {2024, 1, 1, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, 1000},
      {2024, 1, 1, -1, 0, 0, 0}, {40000, 1, 1, 0, 0, 0, 0},
  };
  ui::TestClock clock(start);
  for (const LocalDateTime& value : invalid) {
    EXPECT_FALSE(ui::isValid(value));
    EXPECT_FALSE(clock.set(value));
    EXPECT_EQ(clock.localNow(), start);
  }
  // A negative step is refused in the same way as an invalid set, and the time stays at start.
  EXPECT_FALSE(clock.advance(-1ms));
  EXPECT_EQ(clock.localNow(), start);

  // Setting moves the local time only, also backwards; ticks never go back.
  ASSERT_TRUE(clock.advance(5s));
  EXPECT_TRUE(clock.set({2020, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(clock.localNow(), (LocalDateTime{2020, 1, 1, 0, 0, 0, 0}));
  // The 5000 comes from the 5 s advance alone; the jump back to 2020 adds nothing to the ticks.
  EXPECT_EQ(clock.tickCount(), 5000);
}

// Overrides act as a stack. While the inner one lives it hides the outer, and the global tickCount
// reads the inner clock's 250 ms. Once both end, the current clock is no longer the outer test
// clock.
TEST(Clock, OverridesNestAndRestoreTheSystemClock) {
  ui::TestClock outer({2001, 1, 1, 0, 0, 0, 0});
  ui::TestClock inner({2002, 2, 2, 0, 0, 0, 0});
  {
    ui::ClockOverride first(outer);
    EXPECT_EQ(ui::localNow().year, 2001);
    {
      ui::ClockOverride second(inner);
      EXPECT_EQ(ui::localNow().year, 2002);
      ASSERT_TRUE(inner.advance(250ms));
      EXPECT_EQ(ui::tickCount(), 250);
    }
    EXPECT_EQ(ui::localNow().year, 2001);
  }
  EXPECT_NE(&ui::currentClock(), &outer);
  EXPECT_NE(ui::localNow().year, 2001);
}

TEST(SystemClock, GivesTheLocalTimeAndMonotonicTicks) {
  // Reading std::time before and after the call brackets it. Year, hour and minute only need to
  // match one of the two instants, which tolerates a rollover in between.
  const std::time_t before = std::time(nullptr);
  const LocalDateTime now = ui::SystemClock().localNow();
  const std::time_t after = std::time(nullptr);
  ASSERT_TRUE(ui::isValid(now));
  std::tm expected{};
  localtime_r(&before, &expected);
  std::tm later{};
  localtime_r(&after, &later);
  EXPECT_TRUE(now.year == expected.tm_year + 1900 || now.year == later.tm_year + 1900);
  EXPECT_TRUE(now.hour == expected.tm_hour || now.hour == later.tm_hour);
  EXPECT_TRUE(now.minute == expected.tm_min || now.minute == later.tm_min);

  ui::SystemClock clock;
  auto last = clock.tickCount();
  // A thousand reads in a row must never decrease.
  for (int i = 0; i < 1000; ++i) {
    const auto tick = clock.tickCount();
    EXPECT_GE(tick, last);
    last = tick;
  }
}

// Monday is 1 and Sunday is 7.
TEST(Clock, IsoWeekday) {
  EXPECT_EQ(ui::isoWeekday({2000, 1, 1, 0, 0, 0, 0}), 6);   // Saturday
  EXPECT_EQ(ui::isoWeekday({2024, 3, 17, 0, 0, 0, 0}), 7);  // Sunday
  // A time just before midnight does not move the weekday.
  EXPECT_EQ(ui::isoWeekday({2024, 3, 18, 23, 59, 59, 999}), 1);
  EXPECT_EQ(ui::isoWeekday({1899, 12, 30, 0, 0, 0, 0}), 6);
}
