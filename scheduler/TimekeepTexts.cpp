// The texts of the event list's Frequency and Scheduled columns. Every word
// comes from the library's string table; only the separators, the "00" of
// the hundred-millisecond text, the day-of-month ordinals' texts and the
// "hh:nn:ss" time format are fixed here.
#include <iterator>
#include <string>

#include "platform/rtl/date_format.h"
#include "platform/rtl/text_conversion.h"
#include "scheduler/EventSchedule.h"
#include "scheduler/KHVAccess.h"
#include "scheduler/LibraryResources.h"
#include "scheduler/TimekeepImpl.h"

using namespace timekeep2;

namespace {

using namespace timekeep_resources;

// The frequency texts of fqMilliSec to fqMonth, in that order.
constexpr StringId kFrequencyTexts[] = {IDS_FREQUENCY_MILLISECOND, IDS_FREQUENCY_SECOND, IDS_FREQUENCY_MINUTE,
                                        IDS_FREQUENCY_HOUR,        IDS_FREQUENCY_DAY,    IDS_FREQUENCY_WEEK,
                                        IDS_FREQUENCY_MONTH};
static_assert(std::size(kFrequencyTexts) == fqMonth - fqMilliSec + 1);

// The day names, Monday (1) to Sunday (7).
constexpr StringId kDayNames[] = {IDS_MONDAY, IDS_TUESDAY,  IDS_WEDNESDAY, IDS_THURSDAY,
                                  IDS_FRIDAY, IDS_SATURDAY, IDS_SUNDAY};

std::string word(StringId id) { return LoadText(id); }

// The ordinal suffix of a number: 11 to 13 (by the remainder of 100) take
// "th", otherwise the remainder of 10 decides; remainders keep the sign, so
// 0 and negative numbers take "th".
std::string ordinalSuffix(LONG n) {
  const LONG hundreds = n % 100;
  if (hundreds >= 11 && hundreds <= 13) return word(IDS_SUFFIX_TH);
  switch (n % 10) {
    case 1: return word(IDS_SUFFIX_ST);
    case 2: return word(IDS_SUFFIX_ND);
    case 3: return word(IDS_SUFFIX_RD);
    default: return word(IDS_SUFFIX_TH);
  }
}

// The ordinal suffix of a day of month, by its decimal text.
std::string dayOfMonthSuffix(const std::string& day) {
  if (day == "1" || day == "21" || day == "31") return word(IDS_SUFFIX_ST);
  if (day == "2" || day == "22") return word(IDS_SUFFIX_ND);
  if (day == "3" || day == "23") return word(IDS_SUFFIX_RD);
  return word(IDS_SUFFIX_TH);
}

// "Every N units" of a period: fixed words for one and two seconds, no
// number for one minute or hour.
std::string everyPeriod(EventSchedule::Unit unit, LONG period) {
  using EventSchedule::Unit;
  const std::string n = rtl::integerToText(period);
  const std::string nth = n + ordinalSuffix(period);
  switch (unit) {
    case Unit::HundredMilliseconds:
      return word(IDS_EVERY_SMALL) + " " + n + "00" + word(IDS_SUFFIX_TH) + " " + word(IDS_UNIT_MILLISECOND);
    case Unit::Second:
      if (period == 1) return word(IDS_EVERY_SECOND);
      if (period == 2) return word(IDS_EVERY_TWO_SECONDS);
      return word(IDS_EVERY_SMALL) + " " + nth + " " + word(IDS_UNIT_SECOND);
    case Unit::Minute:
      return word(IDS_EVERY_SMALL) + " " + (period == 1 ? word(IDS_UNIT_MINUTE) : nth + " " + word(IDS_UNIT_MINUTE));
    case Unit::Hour:
      return word(IDS_EVERY_LARGE) + " " + (period == 1 ? word(IDS_UNIT_HOUR) : nth + " " + word(IDS_UNIT_HOUR));
    case Unit::None:
      break;
  }
  return {};
}

// The stored time of day, shown as "hh:nn:ss"; throws the conversion error
// of a text that is no time.
std::string timeOfDayText(const std::string& stored) { return rtl::formatTime24(rtl::textToTime(stored)); }

}  // namespace

std::string TTimekeep2X::FrequencyText(LONG Frequency) {
  if (Frequency == fqOnce) return word(IDS_FREQUENCY_ONCE);
  if (Frequency >= fqMilliSec && Frequency <= fqMonth)
    return word(kFrequencyTexts[static_cast<std::size_t>(Frequency - fqMilliSec)]);
  return {};
}

std::string TTimekeep2X::DayOfWeekName(LONG DayOfWeek) {
  if (DayOfWeek >= 1 && DayOfWeek <= 7) return word(kDayNames[static_cast<std::size_t>(DayOfWeek - 1)]);
  return {};
}

std::string TTimekeep2X::ScheduleText(const std::string& EventName, LONG Frequency) {
  const KHVAccess::SelectedEvent selected(Keyhive.control(), KHVAccess::EventNode(GetRoot(), EventName));
  KHVAccess::ScheduleTags tags;
  return ScheduleText(tags, Frequency);
}

std::string TTimekeep2X::ScheduleText(KHVAccess::ScheduleTags& Tags, LONG Frequency) {
  using EventSchedule::Meaning;
  const LONG period = Tags.Period();
  const EventSchedule::Frequency* schedule = EventSchedule::Find(Frequency);
  if (!schedule) return {};
  const std::string at = " " + word(IDS_AT) + " ";

  switch (schedule->schedule().front()) {
    case Meaning::Date: {
      // The time as it was stored.
      const std::string date = Tags.Date();
      return date + at + Tags.Time();
    }
    case Meaning::Period: {
      const std::string every = everyPeriod(schedule->unit, period);
      if (!schedule->dateRow) return every;
      const StringId past =
          schedule->holds(Meaning::SecondOfMinute) ? IDS_SECOND_PAST_THE_MINUTE : IDS_MINUTE_PAST_THE_HOUR;
      return every + ", " + Tags.Time() + " " + word(past);
    }
    case Meaning::DayOfWeek: {
      const std::string weekday = DayOfWeekName(Tags.DayOfWeek());
      return word(IDS_EVERY_LARGE) + " " + weekday + at + timeOfDayText(Tags.Time());
    }
    case Meaning::DayOfMonth: {
      const std::string day = rtl::integerToText(Tags.DayOfMonth());
      return word(IDS_EVERY_LARGE) + " " + day + dayOfMonthSuffix(day) + at + timeOfDayText(Tags.Time());
    }
    case Meaning::TimeOfDay:  // a time of day alone
    case Meaning::SecondOfMinute:
    case Meaning::MinuteOfHour:
      return word(IDS_EVERY_DAY_AT) + at + timeOfDayText(Tags.Time());
  }
  return {};
}
