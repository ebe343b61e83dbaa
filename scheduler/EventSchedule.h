// EventSchedule: which tags hold the schedule of an event of each frequency,
// what each of them means, which values are valid and how a due time
// follows the previous one. Read by SetScheduledEvent (its schedule test and
// the tags it writes), the due times (which meanings a schedule holds, the
// repeat and its step, the once event's "never"), the list's Scheduled
// column (the unit and the first meaning) and the add/edit dialog (its rows,
// labels, valid values and the tags it loads and saves). The reload reads
// every tag of an event whatever its schedule; the tags that every event has
// ("Caption", "Command", "Frequency", "Order", "Enabled" and the two
// protection flags) are not part of a schedule.
#pragma once
#include <cstdint>
#include <cstddef>
#include <optional>
#include <span>

#include "platform/com/types.h"

namespace EventSchedule {

// What one schedule tag holds.
enum class Meaning {
  Date,            // the date tags: the day of an fqOnce event
  TimeOfDay,       // "Time": a time of day
  Period,          // "Period": the N of every N units
  SecondOfMinute,  // "Time": whole seconds past the minute
  MinuteOfHour,    // "Time": whole minutes past the hour
  DayOfWeek,       // "DayOfWeek": 1 Monday to 7 Sunday
  DayOfMonth,      // "DayOfMonth"
};

// How a value is stored.
enum class Storage {
  Date,     // "Year", "Month" and "Day" (KHVAccess::EncodeDate)
  Text,     // a text tag, written as given
  Integer,  // an integer tag
};

// Which input of SetScheduledEvent carries a value: its Date text, its Time
// text or its Period.
enum class Input { Date, Time, Period };

struct Range {
  LONG low;
  LONG high;
  [[nodiscard]] constexpr bool contains(long long value) const { return value >= low && value <= high; }
};

struct Value {
  Meaning meaning;
  const char* tag;  // null for the date tags
  Storage storage;
  Input input;
  // The values a user may enter in the add/edit dialog.
  Range valid;
  // The values SetScheduledEvent accepts (those that a load can convert);
  // nothing when it does not test them.
  std::optional<Range> accepted;
};

[[nodiscard]] const Value& Describe(Meaning meaning);

// The unit of a Period.
enum class Unit { None, HundredMilliseconds, Second, Minute, Hour };

// How a due time follows the previous one.
enum class Repeat {
  Now,          // the current moment
  PeriodUnits,  // Period units later: `step` units to the day
  Days,         // `step` days later
  Months,       // `step` months later
  Never,        // not again: the once event
};

struct Frequency {
  constexpr Frequency(LONG frequency, std::optional<Meaning> dateRow, Meaning timeRow, Unit unit, Repeat repeat,
                      int step)
      : frequency(frequency),
        dateRow(dateRow),
        timeRow(timeRow),
        unit(unit),
        repeat(repeat),
        step(step),
        tags_{dateRow ? *dateRow : timeRow, timeRow},
        count_(dateRow ? 2 : 1) {}

  LONG frequency;
  // The tags of the add/edit dialog's two schedule rows; a schedule of one
  // tag has no date row.
  std::optional<Meaning> dateRow;
  Meaning timeRow;
  Unit unit;
  Repeat repeat;
  int step;

  // The schedule's tags, in the order they are written: the date row's (if
  // any), then the time row's.
  [[nodiscard]] constexpr std::span<const Meaning> schedule() const { return {tags_, count_}; }
  [[nodiscard]] bool holds(Meaning meaning) const;
  // The schedule tag that this input of SetScheduledEvent carries.
  [[nodiscard]] std::optional<Meaning> carriedBy(Input input) const;

 private:
  Meaning tags_[2];
  std::size_t count_;
};

// The schedule of a frequency; null for a value that is no FrequencyEnum.
[[nodiscard]] const Frequency* Find(LONG frequency);

}  // namespace EventSchedule
