/*
 * Checks that now, today and currentTimeOfDay follow a clock installed through ScopedClock, that
 * leaving a nested clock's scope brings back the outer one, and that without one the library's
 * time stays within seconds of systemNow, which itself matches the C library's local time.
 */
#include "platform/rtl/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

namespace rtl {
namespace {

TEST(RtlClock, NowTodayAndTimeOfDayComeFromTheInstalledClock) {
  const DateTime moment = combineDateAndTime(encodeDate(2003, 3, 5), encodeTime(10, 15, 40, 250));
  {
    ScopedClock clock([moment] { return moment; });
    EXPECT_EQ(now(), moment);
    EXPECT_EQ(today(), encodeDate(2003, 3, 5));
    EXPECT_EQ(decodeTime(currentTimeOfDay()), (TimeOfDay{10, 15, 40, 250}));
    {
      ScopedClock inner([] { return 1.5; });
      EXPECT_EQ(now(), 1.5);
    }
    EXPECT_EQ(now(), moment);  // the outer clock is back
  }
  // Without a clock of its own the library reads the system's local time.
  const DateTime system = now();
  // Two seconds written in days, the unit DateTime counts in.
  EXPECT_LT(std::fabs(system - systemNow()), 2.0 / 86400);
}

TEST(RtlClock, SystemClockIsLocalTime) {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  const DateTime expected =
      combineDateAndTime(encodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                         encodeTime(local.tm_hour, local.tm_min, local.tm_sec, 0));
  // Three seconds of slack, since systemNow keeps its milliseconds while the expected value rounds
  // them down to zero.
  EXPECT_LT(std::fabs(systemNow() - expected), 3.0 / 86400);
}

}  // namespace
}  // namespace rtl
