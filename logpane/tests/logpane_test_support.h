// Shared by the Logpane tests: running the regsvr tool on the built library,
// and calls by DISPID through IDispatch as a container makes them.
#pragma once
#include "platform/testing/test_support.h"
#include <string>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/variant.h"

namespace logpane_test {

// The built library (lib/libLogpane.so).
[[nodiscard]] std::string libraryPath();
// Runs bin/regsvr with these arguments (the child inherits this process's
// registry); returns its exit code, -1 when it could not run.
using testing_support::runRegsvr;

[[nodiscard]] HRESULT get(IDispatch* object, DISPID id, com::Variant& value);
[[nodiscard]] HRESULT put(IDispatch* object, DISPID id, const com::Variant& value);
// A method call; arguments in declaration order. `description` receives the
// EXCEPINFO text of a failure.
[[nodiscard]] HRESULT call(IDispatch* object, DISPID id, std::vector<com::Variant> arguments,
                           com::Variant* result = nullptr, std::string* description = nullptr);

// Typed shortcuts; a failing call fails the current test.
[[nodiscard]] std::string text(IDispatch* object, DISPID id);
[[nodiscard]] LONG number(IDispatch* object, DISPID id);
void putText(IDispatch* object, DISPID id, const std::string& value);
void putNumber(IDispatch* object, DISPID id, LONG value);

// LogEvent's result.
LONG logEvent(IDispatch* object, LONG kind, const std::string& sender, const std::string& text);

struct Row {
  LONG kind = 0;
  std::string sender;
  std::string text;
  std::string time;
};
// GetEvent: false when the control has no such row.
[[nodiscard]] bool getEvent(IDispatch* object, LONG index, Row& row);

}  // namespace logpane_test
