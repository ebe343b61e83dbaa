// Shared by the scheduler's tests: registering built libraries with the
// regsvr tool into the test's own registry, a folder per test and its files,
// an event sink that logs what the control raises (and may answer
// OnKeyPress or act on an event), and calls by DISPID.
#pragma once
#include "platform/testing/event_sink.h"
#include "platform/testing/test_support.h"
#include <functional>
#include <string>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/com/variant.h"

namespace scheduler_test {

// lib/libKeyhive.so and lib/libTmkp_2.so of the build tree.
[[nodiscard]] std::string keyhiveLibrary();
[[nodiscard]] std::string schedulerLibrary();
// Runs bin/regsvr with these arguments (the child inherits this process's
// registry); returns its exit code.
using testing_support::runRegsvr;
// Registers the Keyhive library once for the test binary; every test fails
// when it could not be registered.
void registerKeyhiveOnce();

// A fresh folder named after the running test.
[[nodiscard]] std::string freshTestDir();
// A file's bytes (empty when it cannot be read), and a file written anew.
[[nodiscard]] std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// Logs each event as "Name(arg, arg)". OnKeyPress runs `keyPress` on its
// in-out key when set. Once the event is logged, `onEvent` runs with its
// name and argument texts (it may call the control back). Every event
// answers `answer` (a failing handler).
class EventSink final : public testing_support::EventSinkBase<EventSink> {
 public:
  std::vector<std::string> log;
  std::function<void(SHORT& key)> keyPress;
  std::function<void(const std::string& event, const std::vector<std::string>& arguments)> onEvent;
  HRESULT answer = S_OK;

  // The names that OnScheduledEvent carried, in order.
  [[nodiscard]] std::vector<std::string> scheduled() const;

  HRESULT Invoke(DISPID member, const IID&, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                 UINT*) override;
};

// Advises `sink` at the control's events point; the HRESULT, and the cookie.
[[nodiscard]] HRESULT connect(IUnknown* control, IUnknown* sink, DWORD& cookie);
[[nodiscard]] HRESULT disconnect(IUnknown* control, DWORD cookie);

// Property get and put by DISPID through Invoke.
[[nodiscard]] HRESULT getProperty(IDispatch* object, DISPID id, com::Variant& value);
[[nodiscard]] HRESULT putProperty(IDispatch* object, DISPID id, const com::Variant& value);

}  // namespace scheduler_test
