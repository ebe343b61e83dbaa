#include "scheduler/EventSchedule.h"

#include <algorithm>
#include <iterator>

#include "interfaces/timekeep2/timekeep2_enums.h"
#include "scheduler/KHVAccess.h"

namespace EventSchedule {
namespace {

using namespace timekeep2;

constexpr Range kAny{INT32_MIN, INT32_MAX};
constexpr Range kNotNegative{0, INT32_MAX};
constexpr Range kSixty{0, 59};

// By Meaning. A number of seconds past the minute above 59 still loads (it
// waits the extra seconds), so the members take any that is not negative;
// the dialog takes 0 to 59. A period is any whole number in the dialog
// (which takes digits only) and one that is not negative in the members.
// A day of month that no month has would fail every load.
constexpr Value kValues[] = {
    {Meaning::Date, nullptr, Storage::Date, Input::Date, kAny, std::nullopt},
    {Meaning::TimeOfDay, KHVAccess::kTime, Storage::Text, Input::Time, kAny, std::nullopt},
    {Meaning::Period, KHVAccess::kPeriod, Storage::Integer, Input::Period, kAny, kNotNegative},
    {Meaning::SecondOfMinute, KHVAccess::kTime, Storage::Text, Input::Time, kSixty, kNotNegative},
    {Meaning::MinuteOfHour, KHVAccess::kTime, Storage::Text, Input::Time, kSixty, kSixty},
    {Meaning::DayOfWeek, KHVAccess::kDayOfWeek, Storage::Integer, Input::Date, {1, 7}, std::nullopt},
    {Meaning::DayOfMonth, KHVAccess::kDayOfMonth, Storage::Integer, Input::Date, {1, 31}, Range{1, 31}},
};

constexpr bool inMeaningOrder() {
  for (std::size_t i = 0; i < std::size(kValues); ++i)
    if (kValues[i].meaning != static_cast<Meaning>(i)) return false;
  return true;
}
static_assert(inMeaningOrder(), "kValues is indexed by Meaning");

// Frequency, date row, time row, unit, repeat and step. The once event is put
// off by 1000 months, never, once its moment has passed.
constexpr Frequency kFrequencies[] = {
    {fqOnce, Meaning::Date, Meaning::TimeOfDay, Unit::None, Repeat::Never, 0},
    {fqMilliSec, std::nullopt, Meaning::Period, Unit::HundredMilliseconds, Repeat::Now, 0},
    {fqSecond, std::nullopt, Meaning::Period, Unit::Second, Repeat::PeriodUnits, 86400},
    {fqMinute, Meaning::Period, Meaning::SecondOfMinute, Unit::Minute, Repeat::PeriodUnits, 1440},
    {fqHour, Meaning::Period, Meaning::MinuteOfHour, Unit::Hour, Repeat::PeriodUnits, 24},
    {fqDay, std::nullopt, Meaning::TimeOfDay, Unit::None, Repeat::Days, 1},
    {fqWeek, Meaning::DayOfWeek, Meaning::TimeOfDay, Unit::None, Repeat::Days, 7},
    {fqMonth, Meaning::DayOfMonth, Meaning::TimeOfDay, Unit::None, Repeat::Months, 1},
};

}  // namespace

const Value& Describe(Meaning meaning) { return kValues[static_cast<std::size_t>(meaning)]; }

bool Frequency::holds(Meaning meaning) const {
  const std::span<const Meaning> tags = schedule();
  return std::find(tags.begin(), tags.end(), meaning) != tags.end();
}

std::optional<Meaning> Frequency::carriedBy(Input input) const {
  for (Meaning meaning : schedule())
    if (Describe(meaning).input == input) return meaning;
  return std::nullopt;
}

const Frequency* Find(LONG frequency) {
  for (const Frequency& entry : kFrequencies)
    if (entry.frequency == frequency) return &entry;
  return nullptr;
}

}  // namespace EventSchedule
