// Shared by the scheduler's tests: registering built libraries with the
// regsvr tool into the test's own registry, an event sink that logs what the
// control raises (and may answer OnKeyPress), and calls by DISPID.
#pragma once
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

// Logs each event as "Name(arg, arg)". OnKeyPress runs `keyPress` on its
// in-out key when set. Every event answers `answer` (a failing handler).
class EventSink final : public com::ComObject<EventSink, IDispatch> {
 public:
  std::vector<std::string> log;
  std::function<void(SHORT& key)> keyPress;
  HRESULT answer = S_OK;

  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override;
  HRESULT GetIDsOfNames(const IID&, LPOLESTR*, UINT, LCID, DISPID*) override;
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
