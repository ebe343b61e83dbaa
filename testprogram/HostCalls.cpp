/*
 * Turns IDispatch calls and failed early-bound HRESULTs into HostCallError exceptions.
 * GetProperty, SetProperty and CallMethod each build a DISPPARAMS and go through one invoke
 * helper. That helper clears the thread's error info, calls Invoke, and on failure takes its
 * message from the exception block, then from the thread's error info, and lastly from the
 * HRESULT's description. The typed readers convert the fetched variant and throw when it will not
 * convert. RunGuarded catches anything a handler throws and shows it in an error box.
 */
#include "testprogram/HostCalls.h"

#include <exception>

#include "platform/com/error_info.h"
#include "platform/ui/message_box.h"

namespace timekeep_test {

namespace {

// The message of a failed call: the control's description, else the code's meaning.
std::string failureMessage(HRESULT result, const std::string& description) {
  if (!description.empty()) return description;
  return com::describeHresult(result);
}

// Runs Invoke and turns a failure into HostCallError (DISP_E_EXCEPTION
// carries the member's own code and description in the exception block).
com::Variant invoke(IDispatch* object, DISPID id, WORD flags, DISPPARAMS& params) {
  if (!object) throw HostCallError(E_POINTER, "The control is not available.");
  com::Variant result;
  EXCEPINFO exception{};
  // Cleared first, so error info left over from an earlier call is not reported as this call's.
  com::clearErrorInfo();
  // A property put passes no result pointer; the other calls fill `result`.
  const HRESULT hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                    (flags & DISPATCH_PROPERTYPUT) ? nullptr : result.ptr(), &exception,
                                    nullptr);
  if (FAILED(hr)) {
    HRESULT code = hr;
    std::string description;
    if (hr == DISP_E_EXCEPTION) {
      // The deferred fill-in must run before bstrDescription and scode are read, or they may still
      // be empty.
      if (exception.pfnDeferredFillIn) (void)exception.pfnDeferredFillIn(&exception);
      description = com::bstrToUtf8(exception.bstrDescription);
      // A success scode keeps DISP_E_EXCEPTION as the thrown code.
      if (FAILED(exception.scode)) code = exception.scode;
    }
    // The exception block's strings are freed on both paths: before throwing here, and after a
    // success below.
    com::clearExcepInfo(exception);
    com::ErrorInfo info;
    // The thread's error info is consulted only when the exception block gave no text.
    if (description.empty() && com::takeErrorInfo(info)) description = info.description;
    com::clearErrorInfo();
    throw HostCallError(code, failureMessage(code, description));
  }
  com::clearExcepInfo(exception);
  return result;
}

}  // namespace

void OleCheck(HRESULT result) {
  // A success also clears error info, so a later failure cannot pick up a stale description.
  if (SUCCEEDED(result)) {
    com::clearErrorInfo();
    return;
  }
  com::ErrorInfo info;
  std::string description;
  if (com::takeErrorInfo(info)) description = info.description;
  throw HostCallError(result, failureMessage(result, description));
}

com::Variant GetProperty(IDispatch* object, DISPID id) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  return invoke(object, id, DISPATCH_PROPERTYGET, none);
}

void SetProperty(IDispatch* object, DISPID id, const com::Variant& value) {
  com::Variant argument(value);
  // A put must name its single argument DISPID_PROPERTYPUT, hence one argument and one named
  // argument.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{argument.ptr(), &named, 1, 1};
  (void)invoke(object, id, DISPATCH_PROPERTYPUT, params);
}

com::Variant CallMethod(IDispatch* object, DISPID id, const std::vector<com::Variant>& arguments) {
  // Invoke takes the arguments last-first; the copies stay owned by `held`.
  std::vector<com::Variant> held(arguments.rbegin(), arguments.rend());
  std::vector<VARIANT> reversed;
  reversed.reserve(held.size());
  // For example, arguments {path, default} arrive as rgvarg[0] = default and rgvarg[1] = path.
  for (const com::Variant& argument : held) reversed.push_back(argument.get());
  // An empty argument list passes a null array with a count of zero.
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  return invoke(object, id, DISPATCH_METHOD, params);
}

namespace {

com::Variant converted(const com::Variant& value, VARTYPE type, DISPID id) {
  com::Variant out;
  // A failed conversion throws, with a message that names the DISPID as a number.
  const HRESULT hr = value.changeType(type, out);
  if (FAILED(hr))
    throw HostCallError(hr, "Member " + std::to_string(id) + ": " + com::describeHresult(hr));
  return out;
}

}  // namespace

std::string GetText(IDispatch* object, DISPID id) {
  return com::bstrToUtf8(converted(GetProperty(object, id), VT_BSTR, id).get().bstrVal);
}

bool GetBool(IDispatch* object, DISPID id) {
  // VARIANT_TRUE is -1, so any non-zero boolVal reads as true.
  return converted(GetProperty(object, id), VT_BOOL, id).get().boolVal != 0;
}

LONG GetLong(IDispatch* object, DISPID id) {
  return converted(GetProperty(object, id), VT_I4, id).get().lVal;
}

com::Bstr ToBstr(const std::string& text) { return com::Bstr(text); }

// Standard and non-standard exceptions alike end in an ownerless error box, and the handler then
// returns normally. A body that completes returns before the box.
void RunGuarded(const std::function<void()>& body) {
  std::string message;
  try {
    body();
    return;
  } catch (const std::exception& error) {
    message = error.what();
  } catch (...) {
    message = "Unknown error.";
  }
  (void)ui::MessageBox(0, message, "Error", MB_OK | MB_ICONERROR);
}

ui::Form::Handler Guarded(std::function<void()> body) {
  // The FormEvent is ignored; the body is moved into the handler.
  return [body = std::move(body)](const ui::FormEvent&) { RunGuarded(body); };
}

}  // namespace timekeep_test
