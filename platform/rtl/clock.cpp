/*
 * Keeps one process-wide clock function in a function-local static. now() calls that function when
 * it is set and otherwise reads the system's local time, and today and currentTimeOfDay each split
 * one such reading. ScopedClock copies the installed clock when built and reinstalls the copy when
 * destroyed, so nested scopes must end in reverse order.
 */
#include "platform/rtl/clock.h"

#include <ctime>
#include <utility>

namespace rtl {
namespace {

Clock& installedClock() {
  static Clock clock;
  return clock;
}

}  // namespace

DateTime systemNow() {
  timespec spec{};
  clock_gettime(CLOCK_REALTIME, &spec);
  tm local{};
  localtime_r(&spec.tv_sec, &local);
  // Nanoseconds are truncated, not rounded: 999,999,999 gives 999.
  const int millisecond = static_cast<int>(spec.tv_nsec / 1'000'000);
  const int second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second counts as :59
  return combineDateAndTime(encodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                            encodeTime(local.tm_hour, local.tm_min, second, millisecond));
}

void installClock(Clock clock) { installedClock() = std::move(clock); }

DateTime now() {
  const Clock& clock = installedClock();
  return clock ? clock() : systemNow();
}

DateTime today() { return datePart(now()); }

DateTime currentTimeOfDay() { return timePart(now()); }

ScopedClock::ScopedClock(Clock clock) : previous_(installedClock()) {
  installClock(std::move(clock));
}

ScopedClock::~ScopedClock() { installClock(std::move(previous_)); }

}  // namespace rtl
