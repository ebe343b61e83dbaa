// Calls from TimekeepTest into its hosted controls. Every call that fails
// (a failure HRESULT from an early-bound member, a property access or a
// method by DISPID) throws HostCallError with the control's error
// description (or the HRESULT's meaning when it left none); the program
// catches none of them itself: Guarded() is the application's default
// handler, which shows the message in a message box with one OK button and
// lets the program go on.
// Single-threaded: UI thread only.
#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/variant.h"
#include "platform/ui/form.h"

namespace timekeep_test {

class HostCallError : public std::runtime_error {
 public:
  HostCallError(HRESULT result, const std::string& message) : std::runtime_error(message), result_(result) {}
  [[nodiscard]] HRESULT result() const { return result_; }

 private:
  HRESULT result_;
};

// Throws HostCallError for a failure result (after a call on `object`).
void OleCheck(HRESULT result);

// Property get/put and method calls by DISPID; arguments in declaration order.
[[nodiscard]] com::Variant GetProperty(IDispatch* object, DISPID id);
void SetProperty(IDispatch* object, DISPID id, const com::Variant& value);
com::Variant CallMethod(IDispatch* object, DISPID id, const std::vector<com::Variant>& arguments);
// Typed reads (the value is converted; a value that does not convert throws).
[[nodiscard]] std::string GetText(IDispatch* object, DISPID id);
[[nodiscard]] bool GetBool(IDispatch* object, DISPID id);
[[nodiscard]] LONG GetLong(IDispatch* object, DISPID id);

// Text conversions at the early-bound interface (UTF-8 in the program).
[[nodiscard]] com::Bstr ToBstr(const std::string& text);

// The application's default handler: runs the body and shows any exception's
// message in a message box ("Error" title, one OK button).
void RunGuarded(const std::function<void()>& body);
// A form handler that runs the body through RunGuarded.
[[nodiscard]] ui::Form::Handler Guarded(std::function<void()> body);

}  // namespace timekeep_test
