// The texts of the event list's Frequency and Scheduled columns. Every word
// comes from the library's string table; only the separators, the "00" of
// the hundred-millisecond text, the day-of-month ordinals' texts and the
// "hh:nn:ss" time format are fixed here.
#include <string>

#include "platform/rtl/date_format.h"
#include "platform/rtl/text_conversion.h"
#include "scheduler/EventSchedule.h"
#include "scheduler/KHVAccess.h"
#include "scheduler/LibraryResources.h"
#include "scheduler/TimekeepImpl.h"

using namespace timekeep2;

namespace {

// String ids of the words.
enum : UINT {
  kEveryTwoSeconds = 65264,
  kEverySmall = 65265,  // first word of the milli second, second and minute texts
  kEveryDay = 65266,
  kEveryLarge = 65267,  // first word of the hour, week and month texts
  kAt = 65268,
  kSecondPastTheMinute = 65269,
  kMinutePastTheHour = 65270,
  kMilliSecond = 65287,
  kSecond = 65288,
  kMinute = 65289,
  kHour = 65290,
  kSuffixSt = 65291,
  kSuffixNd = 65292,
  kSuffixRd = 65293,
  kSuffixTh = 65294,
  kEverySecond = 65295,
  kOnce = 65311,
  kMonday = 65327,
  kTuesday = 65296,  // Tuesday to Sunday follow in order
};

// The frequency texts of fqMilliSec to fqMonth.
constexpr UINT kFirstFrequencyText = 65280;

std::string word(UINT id) { return timekeep_resources::LoadText(id); }

// The ordinal suffix of a number: 11 to 13 (by the remainder of 100) take
// "th", otherwise the remainder of 10 decides; remainders keep the sign, so
// 0 and negative numbers take "th".
std::string ordinalSuffix(LONG n) {
  const LONG hundreds = n % 100;
  if (hundreds >= 11 && hundreds <= 13) return word(kSuffixTh);
  switch (n % 10) {
    case 1: return word(kSuffixSt);
    case 2: return word(kSuffixNd);
    case 3: return word(kSuffixRd);
    default: return word(kSuffixTh);
  }
}

// The ordinal suffix of a day of month, by its decimal text.
std::string dayOfMonthSuffix(const std::string& day) {
  if (day == "1" || day == "21" || day == "31") return word(kSuffixSt);
  if (day == "2" || day == "22") return word(kSuffixNd);
  if (day == "3" || day == "23") return word(kSuffixRd);
  return word(kSuffixTh);
}

// "Every N units" of a period: fixed words for one and two seconds, no
// number for one minute or hour.
std::string everyPeriod(EventSchedule::Unit unit, LONG period) {
  using EventSchedule::Unit;
  const std::string n = rtl::integerToText(period);
  const std::string nth = n + ordinalSuffix(period);
  switch (unit) {
    case Unit::HundredMilliseconds:
      return word(kEverySmall) + " " + n + "00" + word(kSuffixTh) + " " + word(kMilliSecond);
    case Unit::Second:
      if (period == 1) return word(kEverySecond);
      if (period == 2) return word(kEveryTwoSeconds);
      return word(kEverySmall) + " " + nth + " " + word(kSecond);
    case Unit::Minute:
      return word(kEverySmall) + " " + (period == 1 ? word(kMinute) : nth + " " + word(kMinute));
    case Unit::Hour:
      return word(kEveryLarge) + " " + (period == 1 ? word(kHour) : nth + " " + word(kHour));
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
  if (Frequency == fqOnce) return word(kOnce);
  if (Frequency >= fqMilliSec && Frequency <= fqMonth)
    return word(kFirstFrequencyText + static_cast<UINT>(Frequency - fqMilliSec));
  return {};
}

std::string TTimekeep2X::DayOfWeekName(LONG DayOfWeek) {
  if (DayOfWeek == 1) return word(kMonday);
  if (DayOfWeek >= 2 && DayOfWeek <= 7) return word(kTuesday + static_cast<UINT>(DayOfWeek - 2));
  return {};
}

std::string TTimekeep2X::ScheduleText(const std::string& EventName, LONG Frequency) {
  using EventSchedule::Meaning;
  const std::string root = Keyhive.Root();
  checkKeyhive("reading Root");
  const KHVAccess::SelectedEvent selected(Keyhive.control(), KHVAccess::EventNode(root, EventName));
  const LONG period = KHVAccess::ReadPeriod();
  const EventSchedule::Frequency* schedule = EventSchedule::Find(Frequency);
  if (!schedule) return {};
  const std::string at = " " + word(kAt) + " ";

  switch (schedule->schedule().front()) {
    case Meaning::Date: {
      // The time as it was stored.
      const std::string date = KHVAccess::ReadDate();
      return date + at + KHVAccess::ReadTime();
    }
    case Meaning::Period: {
      const std::string every = everyPeriod(schedule->unit, period);
      if (schedule->count < 2) return every;
      const UINT past = schedule->holds(Meaning::SecondOfMinute) ? kSecondPastTheMinute : kMinutePastTheHour;
      return every + ", " + KHVAccess::ReadTime() + " " + word(past);
    }
    case Meaning::DayOfWeek: {
      const std::string weekday = DayOfWeekName(KHVAccess::ReadDayOfWeek());
      return word(kEveryLarge) + " " + weekday + at + timeOfDayText(KHVAccess::ReadTime());
    }
    case Meaning::DayOfMonth: {
      const std::string day = rtl::integerToText(KHVAccess::ReadDayOfMonth());
      return word(kEveryLarge) + " " + day + dayOfMonthSuffix(day) + at + timeOfDayText(KHVAccess::ReadTime());
    }
    default:  // a time of day alone
      return word(kEveryDay) + at + timeOfDayText(KHVAccess::ReadTime());
  }
}
