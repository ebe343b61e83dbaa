// The local clock as the run-time library sees it: now, today and the time of
// day in the automation date form. "Now" comes from one replaceable clock
// function, so the platform's clock (or a test's) can stand in for the
// system's: ui::Application installs the platform's when a program starts;
// with none installed the system's local time is used.
#pragma once

#include <functional>

#include "platform/rtl/date_time.h"

namespace rtl {

// A clock gives the current local date and time.
using Clock = std::function<DateTime()>;

// The system's local date and time, to the millisecond.
[[nodiscard]] DateTime systemNow();

// Installs the clock that now() reads; an empty function returns to systemNow.
void installClock(Clock clock);

// The current local date and time, from the installed clock.
[[nodiscard]] DateTime now();
// The date part of now(): midnight of the current day.
[[nodiscard]] DateTime today();
// The time-of-day part of now(): a fraction of a day.
[[nodiscard]] DateTime currentTimeOfDay();

// Installs a clock for the lifetime of the object and puts the previous one
// back afterwards.
class ScopedClock {
 public:
  explicit ScopedClock(Clock clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock previous_;
};

}  // namespace rtl
