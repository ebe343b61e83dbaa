// Shared by the tests of the scheduler's properties and event members: a
// reach into the control's private state, a sink that logs what the control
// raises and may act on each event, and a fixture with a control on an INI
// file in the test's own folder, a standing test clock, fixed regional
// settings (dates mm/dd/yyyy, times hh:nn:ss, no markers) and the real
// timers stopped.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/object.h"
#include "platform/com/variant.h"
#include "platform/rtl/regional_settings.h"
#include "platform/ui/application.h"
#include "platform/ui/clock.h"
#include "scheduler/TimekeepImpl.h"
#include "scheduler/tests/scheduler_test_support.h"

struct TimekeepMembersAccess {
  static void stopRealTimers(TTimekeep2X& c) {
    c.EventTimer->setEnabled(false);
    c.MsTimer->setEnabled(false);
  }
  static void setSelectedIndex(TTimekeep2X& c, LONG index) { c.FSelectedIndex = index; }
  [[nodiscard]] static std::vector<const EventRec*> records(const TTimekeep2X& c) {
    std::vector<const EventRec*> out;
    if (c.FEventRecs)
      for (const auto& r : *c.FEventRecs) out.push_back(r.get());
    return out;
  }
  [[nodiscard]] static bool validateSchedule(LONG frequency, LONG period, const std::string& date,
                                             const std::string& time) {
    return TTimekeep2X::ValidateSchedule(frequency, period, date, time);
  }
  [[nodiscard]] static ui::ListView& list(const TTimekeep2X& c) { return c.EventsList(); }
  // Up or Down, and Delete, as their buttons run them.
  static void move(TTimekeep2X& c, bool up) { c.MoveSelectedEvent(up); }
  static void deleteCommand(TTimekeep2X& c) { c.btnDeleteClick(); }
};

namespace member_test {

// Passes every call on to a real Keyhive control, except the methods that
// `refuses` picks (by DISPID and first argument), which answer FALSE as a
// store that cannot write does, and those that `fails` picks.
class RefusingKeyhive final : public com::ComObject<RefusingKeyhive, IDispatch> {
 public:
  com::ComPtr<IDispatch> real;
  std::function<bool(DISPID member, const std::string& path)> refuses;
  // Methods that fail outright (E_FAIL), as a broken call would.
  std::function<bool(DISPID member, const std::string& path)> fails;

  HRESULT GetTypeInfoCount(UINT* count) override { return real->GetTypeInfoCount(count); }
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override { return real->GetTypeInfo(index, lcid, info); }
  HRESULT GetIDsOfNames(const IID& iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    return real->GetIDsOfNames(iid, names, count, lcid, ids);
  }
  HRESULT Invoke(DISPID member, const IID& iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argumentError) override {
    if ((flags & DISPATCH_METHOD) && params && params->cArgs > 0 && (refuses || fails)) {
      std::string path;
      (void)com::Variant::copyOf(params->rgvarg[params->cArgs - 1]).toString(path);
      if (fails && fails(member, path)) return E_FAIL;
      if (refuses && refuses(member, path)) {
        if (result) *result = com::Variant::fromBool(false).detach();
        return S_OK;
      }
    }
    return real->Invoke(member, iid, lcid, flags, params, result, exception, argumentError);
  }
};


using Sink = scheduler_test::EventSink;

// The OnError line of an id, as the sink logs it.
[[nodiscard]] std::string errorLine(int id, const std::string& eventName);

// The keys of one section of an INI text ("key=value", in file order);
// empty when the section is missing (names compared exactly).
[[nodiscard]] std::vector<std::string> sectionKeys(const std::string& iniText, const std::string& section);
// The section names of an INI text, in file order.
[[nodiscard]] std::vector<std::string> sectionNames(const std::string& iniText);

// The test's regional settings.
[[nodiscard]] rtl::RegionalSettings testSettings();

class MemberTest : public ::testing::Test {
 protected:
  MemberTest();
  ~MemberTest() override;

  // A new control with the timers stopped and a sink connected.
  [[nodiscard]] com::ComPtr<TTimekeep2X> newControl(com::ComPtr<Sink>* sink = nullptr);

  // Writes the INI file and points IniFile at it (a reload).
  void load(const std::string& iniText);
  void writeIni(const std::string& iniText) { scheduler_test::writeFile(iniPath_, iniText); }
  [[nodiscard]] std::string readIni() const { return scheduler_test::readFile(iniPath_); }
  void setIniFile(const std::string& path);

  // SetScheduledEvent through the dual interface; the HRESULT, and the result.
  HRESULT add(const std::string& name, const std::string& command, LONG frequency, const com::Variant& date,
              const com::Variant& time, LONG period, bool enabled, VARIANT_BOOL* result = nullptr);
  // The same with texts for Date and Time, expecting S_OK; the result.
  bool add(const std::string& name, LONG frequency, const std::string& date, const std::string& time,
           LONG period = 0, bool enabled = true);

  [[nodiscard]] TTimekeep2X& x() { return *control_; }
  [[nodiscard]] ITimekeep2X* dual() { return control_.get(); }
  [[nodiscard]] ui::ListView& list();
  // The row captions, top to bottom.
  [[nodiscard]] std::vector<std::string> rows();
  // The last record with this name, or null.
  [[nodiscard]] const EventRec* record(const std::string& name);
  // Empties the sink's log.
  void clearLog() { sink_->log.clear(); }
  [[nodiscard]] const std::vector<std::string>& log() const { return sink_->log; }

  // The application object of the host, which makes the run-time library
  // read the platform clock, as in a program.
  ui::Application application_;
  ui::TestClock clock_;
  ui::ClockOverride clockOverride_{clock_};
  rtl::ScopedRegionalSettings settings_;
  com::ComPtr<TTimekeep2X> control_;
  com::ComPtr<Sink> sink_;
  std::string folder_;
  std::string iniPath_;
};

}  // namespace member_test
