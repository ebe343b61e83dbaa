/*
 * Implements the clock. It converts between LocalDateTime and a millisecond local_time point,
 * reads the system's local time and steady clock, and keeps a test clock's own time point and tick
 * count. A process-wide pointer names the clock in force. currentClock falls back to one static
 * SystemClock while the pointer is null. Each ClockOverride saves the pointer and restores it when
 * destroyed, so nested overrides unwind in reverse order.
 */
#include "platform/ui/clock.h"

#include <ctime>

namespace ui {
namespace {

using namespace std::chrono;

const Clock* g_clock = nullptr;

const SystemClock& systemClock() {
  static const SystemClock clock;
  return clock;
}

}  // namespace

bool isValid(const LocalDateTime& v) {
  // Ranges are checked first so that the unsigned casts below never see a negative month or day;
  // ok() then rejects days past the month's end, such as 30 February.
  if (v.year < -32767 || v.year > 32767 || v.month < 1 || v.month > 12 || v.day < 1 ||
      v.day > 31 || v.hour < 0 || v.hour > 23 || v.minute < 0 || v.minute > 59 ||
      v.second < 0 || v.second > 59 || v.millisecond < 0 || v.millisecond > 999)
    return false;
  return year_month_day{year{v.year}, month{static_cast<unsigned>(v.month)},
                        day{static_cast<unsigned>(v.day)}}
      .ok();
}

LocalTimePoint toTimePoint(const LocalDateTime& v) {
  const local_days date{year{v.year} / month{static_cast<unsigned>(v.month)} /
                        day{static_cast<unsigned>(v.day)}};
  // No time zone applies: the fields are added as durations to the day's midnight.
  return LocalTimePoint{date.time_since_epoch()} + hours{v.hour} + minutes{v.minute} +
         seconds{v.second} + milliseconds{v.millisecond};
}

LocalDateTime fromTimePoint(LocalTimePoint point) {
  // floor rounds toward earlier days, so for a point before 1970 point - date stays between 0 and
  // one day.
  const local_days date = floor<days>(point);
  const year_month_day ymd{date};
  const hh_mm_ss<milliseconds> time{point - date};
  return LocalDateTime{static_cast<int>(ymd.year()),
                       static_cast<int>(static_cast<unsigned>(ymd.month())),
                       static_cast<int>(static_cast<unsigned>(ymd.day())),
                       static_cast<int>(time.hours().count()),
                       static_cast<int>(time.minutes().count()),
                       static_cast<int>(time.seconds().count()),
                       static_cast<int>(time.subseconds().count())};
}

int isoWeekday(const LocalDateTime& value) {
  return static_cast<int>(weekday{floor<days>(toTimePoint(value))}.iso_encoding());
}

LocalDateTime SystemClock::localNow() const {
  const auto now = system_clock::now();
  const std::time_t whole = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&whole, &local);
  // The milliseconds come from the same reading as the seconds; the remainder is negative for
  // times before 1970, hence the +1000 below.
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour,        local.tm_min,     local.tm_sec < 60 ? local.tm_sec : 59,
                       static_cast<int>(millis < 0 ? millis + 1000 : millis)};
}

std::int64_t SystemClock::tickCount() const {
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TestClock::TestClock(const LocalDateTime& start) {
  // An invalid start leaves the default of 1 January 2000.
  if (isValid(start)) now_ = toTimePoint(start);
}

LocalDateTime TestClock::localNow() const { return fromTimePoint(now_); }

bool TestClock::set(const LocalDateTime& value) {
  if (!isValid(value)) return false;
  now_ = toTimePoint(value);
  return true;
}

bool TestClock::advance(milliseconds step) {
  // A rejected step changes neither now_ nor ticks_, so the tick count never goes back.
  if (step.count() < 0) return false;
  now_ += step;
  ticks_ += step.count();
  return true;
}

const Clock& currentClock() { return g_clock ? *g_clock : systemClock(); }

ClockOverride::ClockOverride(const Clock& clock) : previous_(g_clock) { g_clock = &clock; }

ClockOverride::~ClockOverride() { g_clock = previous_; }

}  // namespace ui
