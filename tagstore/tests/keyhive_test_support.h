// Shared by the Keyhive control tests: running the regsvr tool on the built
// library, an event sink that logs what it hears, and calls by name.
#pragma once
#include "platform/testing/event_sink.h"
#include "platform/testing/test_support.h"
#include <string>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/com/variant.h"

namespace keyhive_test {

// The built library, bin/regsvr, and a run of regsvr with these arguments
// (the child inherits this process's registry); returns the exit code.
[[nodiscard]] std::string libraryPath();
using testing_support::runRegsvr;

// Logs each event as "Name(arg, arg)" with its texts and numbers.
class EventSink final : public testing_support::EventSinkBase<EventSink> {
 public:
  std::vector<std::string> log;

  HRESULT Invoke(DISPID member, const IID&, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                 UINT*) override;
};

// Connects `sink` to the control's event interface; returns the cookie (0 on failure).
[[nodiscard]] DWORD connect(IDispatch* control, IDispatch* sink);

// The DISPID of a member name, through GetIDsOfNames; DISPID_UNKNOWN when unknown.
[[nodiscard]] DISPID idOfName(IDispatch* object, const std::string& name);
// Gets or puts a property by name.
[[nodiscard]] HRESULT getByName(IDispatch* object, const std::string& name, com::Variant& value);
[[nodiscard]] HRESULT putByName(IDispatch* object, const std::string& name, const com::Variant& value);

}  // namespace keyhive_test
