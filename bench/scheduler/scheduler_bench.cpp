// Measures the scheduler engine with 10, 1,000 and 10,000 stored events:
//   - tick: one walk of the 500 ms timer and one of the 100 ms timer over
//     records that are not due (the cost every tick pays), per event;
//   - reload: an "Init" reload of every row and record, per event;
// each printed as a ratio to the 10-event case (1.0 is linear growth), with
// the 500 ms walk of every record as a share of its period, and the reload's
// calls of the store (the embedded Keyhive control) per event;
//   - raise: with 1,000 and 10,000 events that are all due at every tick
//     (every second, and every 100 ms), a walk of each timer, per event it
//     raises, as a ratio to the 1,000-event case (1.0: the same per event).
// Usage: bench_scheduler [FOLDER]   (default: a new folder under /tmp)
#include <dlfcn.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/bench_support.h"
#include "platform/com/object.h"
#include "platform/com/server_module.h"
#include "platform/ui/application.h"
#include "interfaces/timekeep2/timekeep2_enums.h"
#include "scheduler/TimekeepImpl.h"

// The engine's private members, as the benchmark drives them.
struct TimekeepEngineAccess {
  static void refresh(TTimekeep2X& c) { c.RefreshEvents(TTimekeep2X::ReloadMode::Init, ""); }
  static void eventTick(TTimekeep2X& c) { c.EventTimerTimer(); }
  static void msTick(TTimekeep2X& c) { c.MsTimerTimer(); }
  static void stopRealTimers(TTimekeep2X& c) {
    c.EventTimer->setEnabled(false);
    c.MsTimer->setEnabled(false);
  }
  static std::size_t records(const TTimekeep2X& c) { return c.FEventRecs ? c.FEventRecs->size() : 0; }
  // Every record due long ago: each walk of the 500 ms timer raises it and
  // moves its due time on by its period, still far in the past.
  static void makeAllDue(TTimekeep2X& c) {
    for (auto& record : *c.FEventRecs) record->NextTime = 0;
  }
};

namespace {

using Access = TimekeepEngineAccess;

// Forwards every call to the embedded Keyhive control and counts them.
class CountingDispatch final : public com::ComObject<CountingDispatch, IDispatch> {
 public:
  explicit CountingDispatch(IDispatch* inner) : inner_(inner) {}
  long calls = 0;

  HRESULT GetTypeInfoCount(UINT* count) override { return inner_->GetTypeInfoCount(count); }
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
    return inner_->GetTypeInfo(index, lcid, info);
  }
  HRESULT GetIDsOfNames(const IID& iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    return inner_->GetIDsOfNames(iid, names, count, lcid, ids);
  }
  HRESULT Invoke(DISPID member, const IID& iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argError) override {
    ++calls;
    return inner_->Invoke(member, iid, lcid, flags, params, result, exception, argError);
  }

 private:
  com::ComPtr<IDispatch> inner_;
};

// Events of the frequency that `frequencyOf` gives by index, with a period
// of 1 and a time of 23:59:59.
template <typename FrequencyOf>
void writeEvents(const std::string& path, int count, FrequencyOf frequencyOf) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const std::string name = "Event" + std::to_string(i);
    text += "[Events." + name + "]\nCaption=" + name + "\nCommand=run " + name + "\nFrequency=" +
            std::to_string(frequencyOf(i)) + "\nEnabled=TRUE\nOrder=" + std::to_string(i) +
            "\nTime=23:59:59\nDayOfWeek=7\nDayOfMonth=28\nPeriod=1\nReadOnly=FALSE\nPeriodConfigOnly=FALSE\n";
  }
  std::ofstream(path, std::ios::binary) << text;
}

// Events of every kind that keeps the 500 ms walk busy without raising:
// daily, weekly and monthly at 23:59:59.
int idleFrequency(int index) { return timekeep2::fqDay + index % 3; }

struct Result {
  double tickNs = 0;    // both walks, per event
  double reloadNs = 0;  // per event
  double callsPerEvent = 0;
  double eventTickMs = 0;  // the whole 500 ms walk
};

bool registerKeyhive() {
  void* library = dlopen(KEYHIVE_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!library) {
    std::fprintf(stderr, "cannot load %s: %s\n", KEYHIVE_LIBRARY, dlerror());
    return false;
  }
  auto entry = reinterpret_cast<com::DllRegisterServerFunction>(dlsym(library, "DllRegisterServer"));
  return entry && SUCCEEDED(entry());
}

// A control without running timers.
com::ComPtr<TTimekeep2X> makeControl() {
  com::ComPtr<TTimekeep2X> control;
  if (FAILED(TTimekeep2X::make(control))) {
    std::fprintf(stderr, "the control could not be created\n");
    std::exit(1);
  }
  Access::stopRealTimers(*control);
  return control;
}

void requireRecords(const TTimekeep2X& control, int count) {
  if (Access::records(control) == static_cast<std::size_t>(count)) return;
  std::fprintf(stderr, "%d events gave %zu records\n", count, Access::records(control));
  std::exit(1);
}

Result measure(const std::string& folder, int count) {
  Result result;
  const std::string path = folder + "/Events" + std::to_string(count) + ".ini";
  writeEvents(path, count, idleFrequency);
  com::ComPtr<TTimekeep2X> control = makeControl();
  com::ComPtr<CountingDispatch> counter = CountingDispatch::create(control->Keyhive.control());
  control->Keyhive.attach(counter.get());
  control->Keyhive.SetIniFile(path);

  counter->calls = 0;
  Access::refresh(*control);
  result.callsPerEvent = static_cast<double>(counter->calls) / count;
  requireRecords(*control, count);
  result.reloadNs = bench::timePerCall([&](int) { Access::refresh(*control); }, 3, 1.0) / count;
  const double eventTick = bench::timePerCall([&](int) { Access::eventTick(*control); }, 20, 0.3);
  const double msTick = bench::timePerCall([&](int) { Access::msTick(*control); }, 20, 0.3);
  result.tickNs = (eventTick + msTick) / count;
  result.eventTickMs = eventTick / 1e6;
  return result;
}

struct RaiseResult {
  double eventNs = 0;  // the 500 ms walk, per raised event
  double msNs = 0;     // the 100 ms walk, per raised event
};

// One walk of each timer over `count` events that it all raises: every
// second for the 500 ms walk, every tick (a period of one) for the 100 ms
// walk.
RaiseResult measureRaise(const std::string& folder, int count) {
  RaiseResult result;
  const auto walkOf = [&](int frequency, void (*tick)(TTimekeep2X&)) {
    const std::string path = folder + "/Due" + std::to_string(frequency) + "-" + std::to_string(count) + ".ini";
    writeEvents(path, count, [frequency](int) { return frequency; });
    com::ComPtr<TTimekeep2X> control = makeControl();
    control->Keyhive.SetIniFile(path);
    Access::refresh(*control);
    requireRecords(*control, count);
    Access::makeAllDue(*control);
    return bench::timePerCall([&](int) { tick(*control); }, 5, 0.3) / count;
  };
  result.eventNs = walkOf(timekeep2::fqSecond, Access::eventTick);
  result.msNs = walkOf(timekeep2::fqMilliSec, Access::msTick);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::WorkFolder work(argc, argv);
  const std::string& folder = work.path();
  if (folder.empty()) return 1;
  const std::string registry = folder + "/registry";
  ::setenv("TIMEKEEP_REGISTRY", registry.c_str(), 1);
  ui::Application application(argc, argv);
  if (!registerKeyhive()) {
    std::fprintf(stderr, "the Keyhive library could not be registered\n");
    return 1;
  }

  std::printf("Scheduler engine benchmark in %s\n", folder.c_str());
  std::printf("Aims: the 500 ms walk of 10,000 records below 1 %% of its period; reload cost per event\n"
              "      about constant (ratio near 1).\n");
  const Result base = measure(folder, 10);
  std::printf("%8s %14s %8s %16s %8s %14s %16s\n", "events", "tick ns/event", "ratio", "reload us/event",
              "ratio", "calls/event", "500 ms walk");
  for (int count : {10, 1000, 10000}) {
    const Result r = count == 10 ? base : measure(folder, count);
    std::printf("%8d %14.1f %8.2f %16.1f %8.2f %14.1f %9.3f ms %5.2f%%\n", count, r.tickNs, r.tickNs / base.tickNs,
                r.reloadNs / 1000, r.reloadNs / base.reloadNs, r.callsPerEvent, r.eventTickMs,
                r.eventTickMs / 500 * 100);
  }

  std::printf("\nEvery event due at every tick. Aim: the same cost per raised event at any size (ratio\n"
              "near 1).\n");
  std::printf("%8s %18s %8s %18s %8s\n", "events", "500 ms ns/raised", "ratio", "100 ms ns/raised", "ratio");
  const RaiseResult raiseBase = measureRaise(folder, 1000);
  for (int count : {1000, 10000}) {
    const RaiseResult r = count == 1000 ? raiseBase : measureRaise(folder, count);
    std::printf("%8d %18.1f %8.2f %18.1f %8.2f\n", count, r.eventNs, r.eventNs / raiseBase.eventNs, r.msNs,
                r.msNs / raiseBase.msNs);
  }
  return 0;
}
