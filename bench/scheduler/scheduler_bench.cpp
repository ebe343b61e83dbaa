// Measures the scheduler engine with 10, 1,000 and 10,000 stored events:
//   - tick: one walk of the 500 ms timer and one of the 100 ms timer over
//     records that are not due (the cost every tick pays), per event;
//   - reload: an "Init" reload of every row and record, per event;
// each printed as a ratio to the 10-event case (1.0 is linear growth), with
// the 500 ms walk of every record as a share of its period, and the reload's
// calls of the store (the embedded Keyhive control) per event;
//   - raise: with 1,000 and 10,000 events that are all due at every tick
//     (every second, and every 100 ms), a walk of each timer, per event it
//     raises, as a ratio to the 1,000-event case (1.0: the same per event);
//   - the store's operations with 10, 1,000 and 10,000 events, in thread CPU
//     time (the best of a few runs): opening the file (put IniFile, the
//     file changed just before) against one parse of the file by the tag
//     store (its first read after the change), an add
//     (SetScheduledEvent) against an open, a row selection against an open,
//     and the cost of an add, a delete with the renumbering of every other
//     event (DeleteScheduledEvent of the top row's event) and a move (Down
//     on the top row).
// Usage: bench_scheduler [FOLDER]   (default: a new folder under /tmp)
#include <dlfcn.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <ctime>
#include <algorithm>
#include <functional>
#include <string>

#include "bench/bench_support.h"
#include "platform/com/bstr.h"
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
  static void select(TTimekeep2X& c, int row) { c.EventsListViewSelectItem(row, true); }
  static void moveDown(TTimekeep2X& c) { c.MoveSelectedEvent(false); }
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

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double threadCpuNs() {
  timespec t {};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// The least thread CPU time of `runs` calls of `timed`, each after an
// untimed call of `prepare`; in milliseconds.
double bestMs(int runs, const std::function<void()>& prepare, const std::function<void()>& timed) {
  double best = 1e300;
  for (int run = 0; run < runs; ++run) {
    prepare();
    const double start = threadCpuNs();
    timed();
    best = std::min(best, threadCpuNs() - start);
  }
  return best / 1e6;
}

struct StoreResult {
  double parseMs = 0;
  double openMs = 0;
  double addMs = 0;
  double deleteMs = 0;
  double moveMs = 0;
  double selectMs = 0;
};

bool addEvent(TTimekeep2X& control, const std::string& name) {
  com::Bstr n(name), command("run");
  VARIANT_BOOL result = VARIANT_FALSE;
  const com::Variant none;
  return SUCCEEDED(control.SetScheduledEvent(n.get(), command.get(), timekeep2::fqDay, none.get(),
                                             com::Variant::fromString("23:59:59").get(), 1, VARIANT_TRUE, &result)) &&
         result == VARIANT_TRUE;
}

bool deleteEvent(TTimekeep2X& control, const std::string& name) {
  com::Bstr n(name);
  VARIANT_BOOL result = VARIANT_FALSE;
  return SUCCEEDED(control.DeleteScheduledEvent(n.get(), &result)) && result == VARIANT_TRUE;
}

std::string eventOfRow(TTimekeep2X& control, int row) {
  BSTR name = nullptr;
  VARIANT_BOOL found = VARIANT_FALSE;
  std::string text;
  if (SUCCEEDED(control.GetEventNo(row, &name, &found)) && found) text = com::bstrToUtf8(name);
  SysFreeString(name);
  return text;
}

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "%s failed\n", what);
  std::exit(1);
}

StoreResult measureStore(const std::string& folder, int count) {
  StoreResult r;
  const std::string path = folder + "/Store" + std::to_string(count) + ".ini";
  writeEvents(path, count, idleFrequency);
  com::ComPtr<TTimekeep2X> control = makeControl();
  const int runs = count >= 10000 ? 3 : 5;
  control->Keyhive.SetIniFile(path);
  // The file with other bytes (a comment at its end), settled: the next
  // read parses it.
  int version = 0;
  const std::string events = readFile(path);
  const auto changeFile = [&] {
    std::ofstream(path, std::ios::binary) << events << "; " << ++version << "\n";
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  };
  r.parseMs = bestMs(runs * 2, changeFile, [&] { (void)control->Keyhive.GetString("Events.Event0.Caption", ""); });
  r.openMs = bestMs(runs, [&] { control->Keyhive.SetIniFile(""); changeFile(); },
                    [&] { control->SetIniFile(path); });
  requireRecords(*control, count);
  int added = 0;
  std::string fresh;
  r.addMs = bestMs(runs, [&] { fresh = "Fresh" + std::to_string(added++); },
                   [&] { require(addEvent(*control, fresh), "an add"); });
  std::string top;
  r.deleteMs = bestMs(runs, [&] {
                        if (!top.empty()) require(addEvent(*control, top), "adding back");
                        top = eventOfRow(*control, 0);
                      },
                      [&] { require(deleteEvent(*control, top), "a delete"); });
  r.moveMs = bestMs(runs, [&] { Access::select(*control, 0); }, [&] { Access::moveDown(*control); });
  r.selectMs = bestMs(runs, [] {}, [&] { Access::select(*control, count / 2); });
  return r;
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

  std::printf("\nThe store's operations, thread CPU ms (best of a few runs). Aims: open <= 10x one parse;\n"
              "add <= 1.5x open; a row selection <= 5%% of an open.\n");
  std::printf("%8s %9s %9s %8s %9s %8s %9s %8s %9s %9s\n", "events", "parse", "open", "/parse", "add", "/open",
              "select", "/open", "delete", "move");
  for (int count : {10, 1000, 10000}) {
    const StoreResult r = measureStore(folder, count);
    std::printf("%8d %9.3f %9.3f %8.2f %9.3f %8.2f %9.3f %7.2f%% %9.3f %9.3f\n", count, r.parseMs, r.openMs,
                r.openMs / r.parseMs, r.addMs, r.addMs / r.openMs, r.selectMs, r.selectMs / r.openMs * 100,
                r.deleteMs, r.moveMs);
  }
  return 0;
}
