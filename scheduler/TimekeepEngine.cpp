// The scheduling engine of TTimekeep2X: the reload of the list rows and the
// run-time records, the two timer walks and the due-time arithmetic.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <string>
#include <unordered_set>

#include "platform/rtl/clock.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/errors.h"
#include "platform/rtl/text_conversion.h"
#include "platform/ui/list_view.h"
#include "platform/ui/scoped_flag.h"
#include "scheduler/EventSchedule.h"
#include "scheduler/FormNames.h"
#include "scheduler/KHVAccess.h"
#include "scheduler/TimekeepImpl.h"

using namespace timekeep2;

namespace {

// A due time that never comes: given to a once event whose moment has passed
// or that has been raised, and to a record whose next due time cannot be
// computed (it would leave the calendar).
constexpr DATE kNever = std::numeric_limits<DATE>::infinity();

// Where a new row of the given order goes among the rows of this load:
// at the top for the first row and for order 0, else in front of the first
// row with a greater order, else at the end. `highest` is the greatest order
// among `orders` (it spares the walk when the row goes last).
std::size_t rowPosition(const std::vector<LONG>& orders, LONG order, LONG highest) {
  if (orders.empty() || order == 0) return 0;
  if (order >= highest) return orders.size();
  const auto greater = std::find_if(orders.begin(), orders.end(), [order](LONG o) { return o > order; });
  return static_cast<std::size_t>(greater - orders.begin());
}

// No repainting of the list while a reload fills it.
class BatchUpdate {
 public:
  explicit BatchUpdate(ui::ListView& list) : list_(list) { list_.beginUpdate(); }
  ~BatchUpdate() { list_.endUpdate(); }
  BatchUpdate(const BatchUpdate&) = delete;
  BatchUpdate& operator=(const BatchUpdate&) = delete;

 private:
  ui::ListView& list_;
};

}  // namespace

// Counts the walks in progress; records discarded meanwhile are kept until
// the outermost walk ends, so that no walk meets a freed record or a new one
// at a freed record's address.
class TTimekeep2X::WalkScope {
 public:
  explicit WalkScope(TTimekeep2X& control) : control_(control) { ++control_.FWalkDepth; }
  ~WalkScope() {
    if (--control_.FWalkDepth == 0) {
      control_.FDiscardedDuringWalk.clear();
      control_.FDiscardedRecs.clear();
    }
  }
  WalkScope(const WalkScope&) = delete;
  WalkScope& operator=(const WalkScope&) = delete;

 private:
  TTimekeep2X& control_;
};

ui::ListView& TTimekeep2X::EventsList() const {
  auto* list = requireForm().componentAs<ui::ListView>(form_names::kEventsList);
  if (!list) throw std::logic_error("The form has no EventsListView.");
  return *list;
}

void TTimekeep2X::DiscardRecord(std::unique_ptr<EventRec> record) {
  if (!record || FWalkDepth == 0) return;  // dropped here
  FDiscardedDuringWalk.insert(record.get());
  FDiscardedRecs.push_back(std::move(record));
}

bool TTimekeep2X::IsRecordDiscarded(const EventRec* record) const {
  return !FEventRecs || FDiscardedDuringWalk.count(record) != 0;
}

void TTimekeep2X::DiscardAllRecords() {
  if (!FEventRecs) return;
  for (auto& record : *FEventRecs) DiscardRecord(std::move(record));
  FEventRecs->clear();
}

void TTimekeep2X::RemoveEventRec(const std::string& EventName) {
  if (!FEventRecs) return;
  const auto named = std::stable_partition(FEventRecs->begin(), FEventRecs->end(),
                                           [&](const auto& record) { return record->Name != EventName; });
  for (auto it = named; it != FEventRecs->end(); ++it) DiscardRecord(std::move(*it));
  FEventRecs->erase(named, FEventRecs->end());
}

// --- Reload.

void TTimekeep2X::RefreshEvents(ReloadMode Mode, const std::string& EventName) {
  if (!FEventRecs || !FRowOrders) return;
  EventsList().deleteAllRows();
  if (Mode == ReloadMode::Init) {
    DiscardAllRecords();
  } else if (Mode == ReloadMode::Event) {
    // An event added again after its section vanished outside the control
    // still has its old record: one record per event.
    RemoveEventRec(EventName);
  }
  try {
    LoadEvents(Mode, EventName);
  } catch (...) {
    // The rows were rebuilt all the same: no row is selected any more.
    DisableSelectionButtons();
    throw;
  }
  DisableSelectionButtons();
}

// The store is read in one state of the file, looked at once, and each
// event's tags once: the schedule tags that its row's texts read are the
// ones its record takes.
void TTimekeep2X::LoadEvents(ReloadMode Mode, const std::string& EventName) {
  const profile::ConsistentReads reads;
  const std::string iniFile = GetIniFile();
  if (iniFile.empty()) return;
  KHVAccess::SetIniFile(Keyhive, iniFile);
  const std::string root = GetRoot();
  const std::vector<std::string> names = KHVAccess::ListEventNames(Keyhive);
  FRowOrders->clear();

  ui::ListView& list = EventsList();
  BatchUpdate batch(list);
  LONG highest = std::numeric_limits<LONG>::min();
  // A conversion failure ends only its own event's load; the first one is
  // reported once every event has been loaded.
  std::exception_ptr firstFailure;
  for (const std::string& name : names) {
    const KHVAccess::SelectedEvent selected(Keyhive.control(), KHVAccess::EventNode(root, name));
    const std::string caption = KHVAccess::ReadCaption();
    const LONG order = KHVAccess::ReadOrder();
    if (caption == KHVAccess::kMissing) {
      // An incomplete event: removed from the store, no row, no record.
      (void)KHVAccess::DeleteEventNode(Keyhive, selected.node());
      continue;
    }

    const std::size_t at = rowPosition(*FRowOrders, order, highest);
    FRowOrders->insert(FRowOrders->begin() + static_cast<std::ptrdiff_t>(at), order);
    highest = std::max(highest, order);
    const int row = list.insertRow(static_cast<int>(at), caption);
    const bool enabled = KHVAccess::ReadEnabled();
    if (enabled) list.setChecked(row, true);  // a new row's box is clear
    const LONG frequency = KHVAccess::ReadFrequency();
    KHVAccess::ScheduleTags tags;
    try {
      list.setItemText(row, 1, FrequencyText(frequency));
      list.setItemText(row, 2, ScheduleText(tags, frequency));
      if (Mode == ReloadMode::Rows || (Mode == ReloadMode::Event && name != EventName))
        continue;  // keeps the record it has

      auto record = std::make_unique<EventRec>();
      record->Name = name;
      record->Caption = caption;
      record->Enabled = enabled;
      record->Frequency = frequency;
      record->Command = KHVAccess::ReadCommand();
      record->Period = tags.Period();
      record->Date = tags.Date();
      record->Time = tags.Time();
      record->DayOfWeek = tags.DayOfWeek();
      record->DayOfMonth = tags.DayOfMonth();
      record->MsCount = static_cast<std::int64_t>(record->Period) - 1;
      record->ReadOnly = KHVAccess::ReadReadOnly();
      record->PeriodConfigOnly = KHVAccess::ReadPeriodConfigOnly();
      record->Order = order;
      record->NextTime =
          FirstDueTime(frequency, record->DayOfWeek, record->DayOfMonth, record->Date, record->Time);
      FEventRecs->push_back(std::move(record));
    } catch (const rtl::Error&) {
      if (!firstFailure) firstFailure = std::current_exception();
    }
  }
  if (firstFailure) std::rethrow_exception(firstFailure);
}

// --- Records.

void TTimekeep2X::SetRecordEnabledByCaption(const std::string& Caption, bool Enabled) {
  if (!FEventRecs) return;
  for (auto& record : *FEventRecs)
    if (record->Caption == Caption) {
      record->Enabled = Enabled;
      return;
    }
}


// --- Timer walks.
//
// A walk goes through the records by position and reads the list afresh at
// every step, so a record that a handler of OnScheduledEvent adds or rebuilds
// is walked in the same tick. When a handler changes the list, the walk goes
// on with the first record it has not visited yet: none is visited twice,
// none that moved is missed. A record discarded meanwhile is left alone (it
// stays allocated until the outermost walk ends), and a record is updated
// after raising only while it is still listed. An event is raised at most
// once per walk, so a handler that rebuilds its own event's record does not
// raise it again and again in one tick. While a walk of one timer runs (a
// handler may run a nested loop), further ticks of that timer do nothing.
// The control stays alive until the walk ends, also when a handler releases
// it.

std::size_t TTimekeep2X::NextUnvisited(std::size_t From, std::uint64_t EventRec::*Walk,
                                       std::uint64_t Serial) const {
  if (!FEventRecs) return 0;
  const std::size_t count = FEventRecs->size();
  while (From < count && (*(*FEventRecs)[From]).*Walk == Serial) ++From;
  return From;
}

namespace {

// The names raised by one walk, looked up by hash: a walk that raises every
// event costs the same per event at any size.
class RaisedNames {
 public:
  [[nodiscard]] bool contains(const std::string& name) const { return names_.count(name) != 0; }
  void add(const std::string& name) { names_.insert(name); }

 private:
  std::unordered_set<std::string> names_;
};

}  // namespace

void TTimekeep2X::WalkRecords(bool& Walking, std::uint64_t& LastSerial, std::uint64_t EventRec::*Visit,
                              const std::function<bool(const EventRec&)>& IsCandidate,
                              const std::function<bool(EventRec&)>& IsDue,
                              const std::function<void(EventRec&, bool)>& AfterRaising) {
  if (FBusy || !FEventRecs || Walking) return;
  const com::ComPtr<TTimekeep2X> keepAlive(this);
  const ui::ScopedFlag walking(Walking);
  const WalkScope scope(*this);
  const std::uint64_t serial = ++LastSerial;
  RaisedNames raised;
  try {
    std::size_t at = 0;
    while (FEventRecs && (at = NextUnvisited(at, Visit, serial)) < FEventRecs->size()) {
      EventRec* record = (*FEventRecs)[at].get();
      record->*Visit = serial;
      // The cheap filter first, so a tick looks up only the names it may
      // raise; raised in this walk already: next tick.
      if (!IsCandidate(*record) || (record->Enabled && raised.contains(record->Name)) || !IsDue(*record)) {
        ++at;
        continue;
      }
      if (record->Enabled) {
        raised.add(record->Name);
        const std::string name = record->Name;
        const std::string command = record->Command;
        FireScheduledEvent(name, command);
      }
      AfterRaising(*record, !IsRecordDiscarded(record));
      // Unchanged list: on with the next position; else look again from the
      // top for what is left to visit.
      at = FEventRecs && at < FEventRecs->size() && (*FEventRecs)[at].get() == record ? at + 1 : 0;
    }
  } catch (const std::exception&) {
    // A tick reports nothing; the next one walks again.
  }
}

void TTimekeep2X::EventTimerTimer() {
  DATE now = rtl::now();
  DATE previous = 0;
  bool raising = false;
  WalkRecords(
      FEventWalking, FEventWalkSerial, &EventRec::EventWalk,
      [&](const EventRec& record) { return record.Frequency != fqMilliSec && now >= record.NextTime; },
      [&](EventRec& record) {
        previous = record.NextTime;
        raising = record.Enabled;
        return true;
      },
      [&](EventRec& record, bool listed) {
        if (raising) now = rtl::now();  // the handler may have taken its time
        if (!listed) return;
        try {
          record.NextTime = NextDueTime(record.Frequency, record.Period, previous);
        } catch (const rtl::Error&) {
          record.NextTime = kNever;
        }
      });
}

void TTimekeep2X::MsTimerTimer() {
  WalkRecords(
      FMsWalking, FMsWalkSerial, &EventRec::MsWalk,
      [](const EventRec& record) { return record.Frequency == fqMilliSec && record.Enabled; },
      [](EventRec& record) {
        ++record.MsCount;
        return record.Period <= record.MsCount;
      },
      [](EventRec& record, bool listed) {
        if (listed) record.MsCount = 0;
      });
}

// --- Due times.

DATE TTimekeep2X::FirstDueTime(LONG Frequency, LONG DayOfWeek, LONG DayOfMonth, const std::string& Date,
                               const std::string& Time) {
  using EventSchedule::Meaning;
  const DATE now = rtl::now();
  const DATE today = rtl::datePart(now);
  const EventSchedule::Frequency* schedule = EventSchedule::Find(Frequency);
  // Without a day or a time in its schedule an event is due at once.
  if (!schedule) return now;
  if (schedule->holds(Meaning::Date)) {
    const DATE moment = rtl::combineDateAndTime(rtl::textToDate(Date), rtl::textToTime(Time));
    // A moment passed already never comes: however old the moment, the event
    // is not raised.
    return now > moment ? kNever : moment;
  }
  if (schedule->holds(Meaning::SecondOfMinute)) {
    const std::int64_t s = rtl::textToInteger(Time);
    const std::int64_t c = rtl::decodeTime(now).second;
    const std::int64_t wait = s >= c ? s - c : s + 60 - c;
    return now + static_cast<double>(wait) / 86400.0;
  }
  if (schedule->holds(Meaning::MinuteOfHour)) {
    const int m = rtl::textToInteger(Time);
    const rtl::TimeOfDay current = rtl::decodeTime(now);
    auto h = static_cast<unsigned short>(current.hour);
    if (current.minute >= m) NextHour(h);
    const DATE day = (current.hour == 23 && h == 0) ? today + 1 : today;
    return rtl::combineDateAndTime(day, rtl::encodeTime(h, m, 0, 0));
  }
  if (!schedule->holds(Meaning::TimeOfDay)) return now;
  const DATE t = rtl::textToTime(Time);
  if (schedule->holds(Meaning::DayOfWeek)) {
    const std::int64_t w = rtl::dayOfTheWeek(today);
    std::int64_t d = ((static_cast<std::int64_t>(DayOfWeek) - w) % 7 + 7) % 7;
    if (d == 0 && rtl::currentTimeOfDay() >= t) d = 7;
    return rtl::combineDateAndTime(today + static_cast<double>(d), t);
  }
  if (schedule->holds(Meaning::DayOfMonth)) {
    const rtl::CalendarDate date = rtl::decodeDate(today);
    auto y = static_cast<unsigned short>(date.year);
    auto mo = static_cast<unsigned short>(date.month);
    // A day of month that this month lacks (29 to 31) falls on its last
    // day, as the next due times do; a day outside 1 to 31 stays as it is
    // and fails to encode.
    const auto dayIn = [DayOfMonth](int year, int month) {
      return DayOfMonth >= 1 && DayOfMonth <= 31 ? std::min<int>(DayOfMonth, rtl::daysInMonth(year, month))
                                                 : static_cast<int>(DayOfMonth);
    };
    int day = dayIn(y, mo);
    if (date.day > day || (date.day == day && rtl::currentTimeOfDay() > t)) {
      NextMonth(y, mo);
      day = dayIn(y, mo);
    }
    return rtl::combineDateAndTime(rtl::encodeDate(y, mo, day), t);
  }
  // Every day at the time.
  const DATE day = rtl::currentTimeOfDay() < t ? today : today + 1;
  return rtl::combineDateAndTime(day, t);
}

DATE TTimekeep2X::NextDueTime(LONG Frequency, LONG Period, DATE Previous) {
  const EventSchedule::Frequency* schedule = EventSchedule::Find(Frequency);
  switch (schedule ? schedule->repeat : EventSchedule::Repeat::Now) {
    case EventSchedule::Repeat::PeriodUnits:
      return Previous + static_cast<double>(Period) / static_cast<double>(schedule->step);
    case EventSchedule::Repeat::Days:
      return Previous + schedule->step;
    case EventSchedule::Repeat::Months:
      return rtl::addMonths(Previous, schedule->step);
    case EventSchedule::Repeat::Never:
      return kNever;
    case EventSchedule::Repeat::Now:
      break;
  }
  return rtl::now();
}

void TTimekeep2X::NextMonth(unsigned short& Year, unsigned short& Month) {
  if (Month >= 12) {
    Month = 1;
    ++Year;
  } else {
    ++Month;
  }
}

void TTimekeep2X::NextHour(unsigned short& Hour) { Hour = Hour >= 23 ? 0 : static_cast<unsigned short>(Hour + 1); }
