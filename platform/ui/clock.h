// The platform clock: the local date and time now and a monotonic tick count.
// The local date and time of the system are read here: the run-time
// library's now() (which ui::Application points here when a program starts)
// and the time stamps of the log pane, so a test can install a TestClock and
// set or advance the time by hand. Qt's timers and the profile layer's file
// times and lock patience run on the system's own clocks.
//
// The clock in force is a process-wide setting for the UI thread; a
// ClockOverride installs one for its lifetime.
#pragma once
#include <chrono>
#include <cstdint>

namespace ui {

// A local calendar date and time of day, to the millisecond.
struct LocalDateTime {
  int year = 2000;       // -32767 to 32767
  int month = 1;        // 1 to 12
  int day = 1;          // 1 to the month's length
  int hour = 0;         // 0 to 23
  int minute = 0;       // 0 to 59
  int second = 0;       // 0 to 59
  int millisecond = 0;  // 0 to 999

  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

using LocalTimePoint = std::chrono::local_time<std::chrono::milliseconds>;

// True when every field is in range and the day exists in its month.
[[nodiscard]] bool isValid(const LocalDateTime& value);
// The time point of a valid value (local time, no time zone applied).
[[nodiscard]] LocalTimePoint toTimePoint(const LocalDateTime& value);
[[nodiscard]] LocalDateTime fromTimePoint(LocalTimePoint point);
// Weekday of a valid value: 1 Monday through 7 Sunday.
[[nodiscard]] int isoWeekday(const LocalDateTime& value);

class Clock {
 public:
  virtual ~Clock() = default;
  // The local date and time now.
  [[nodiscard]] virtual LocalDateTime localNow() const = 0;
  // Milliseconds from a fixed start; never goes back.
  [[nodiscard]] virtual std::int64_t tickCount() const = 0;
};

// The machine's clock: local time from the system's time zone, ticks from the
// monotonic clock.
class SystemClock final : public Clock {
 public:
  [[nodiscard]] LocalDateTime localNow() const override;
  [[nodiscard]] std::int64_t tickCount() const override;
};

// A clock that stands still until it is set or advanced.
class TestClock final : public Clock {
 public:
  // Starts at 1 January 2000, 00:00:00.000 (or at start, when it is valid),
  // tick count 0.
  TestClock() = default;
  explicit TestClock(const LocalDateTime& start);

  [[nodiscard]] LocalDateTime localNow() const override;
  [[nodiscard]] std::int64_t tickCount() const override { return ticks_; }

  // Sets the local time (the tick count stays); false, and nothing changed,
  // for a value that is not a valid date and time.
  [[nodiscard]] bool set(const LocalDateTime& value);
  // Moves the local time and the tick count on; false, and nothing changed,
  // for a negative step (set() moves the local time back).
  bool advance(std::chrono::milliseconds step);

 private:
  LocalTimePoint now_ = toTimePoint(LocalDateTime{});
  std::int64_t ticks_ = 0;
};

// The clock in force (the system clock unless an override is installed).
[[nodiscard]] const Clock& currentClock();
[[nodiscard]] inline LocalDateTime localNow() { return currentClock().localNow(); }
[[nodiscard]] inline std::int64_t tickCount() { return currentClock().tickCount(); }

// Installs a clock for this object's lifetime and then restores the one that
// was in force before. Overrides nest; the clock must outlive the override.
class ClockOverride {
 public:
  explicit ClockOverride(const Clock& clock);
  ~ClockOverride();
  ClockOverride(const ClockOverride&) = delete;
  ClockOverride& operator=(const ClockOverride&) = delete;

 private:
  const Clock* previous_;
};

}  // namespace ui
