/*
 * Drives an IDispatch object the way a container does: the dispatch helpers all go through Invoke
 * with a DISPID, so the tests exercise the control's dispatch binding rather than its C++ methods.
 * get, put and call build the DISPPARAMS for a property get, a property put and a method call.
 * text, number, putText and putNumber wrap them in EXPECT checks, and logEvent and getEvent wrap
 * the control's two event methods. Strings cross as BSTR and are converted to UTF-8 here.
 */
#include "logpane/tests/logpane_test_support.h"

#include <gtest/gtest.h>

#include "interfaces/logpane/logpane_dispids.h"
#include "platform/com/bstr.h"
#include "platform/testing/test_support.h"

namespace logpane_test {

std::string libraryPath() { return testing_support::buildDir() + "/lib/libLogpane.so"; }

HRESULT get(IDispatch* object, DISPID id, com::Variant& value) {
  value.clear();
  // A property get takes no arguments and returns the value in the result VARIANT; clear() empties
  // it first, so a failed get leaves no stale value.
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, value.ptr(), nullptr,
                        nullptr);
}

HRESULT put(IDispatch* object, DISPID id, const com::Variant& value) {
  com::Variant argument(value);
  // The dispatch convention requires the single argument of a property put to be named
  // DISPID_PROPERTYPUT.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{argument.ptr(), &named, 1, 1};
  EXCEPINFO exception{};
  const HRESULT hr =
      object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, &exception, nullptr);
  // Frees whatever strings the callee put into the EXCEPINFO, since only the HRESULT is reported.
  com::clearExcepInfo(exception);
  return hr;
}

HRESULT call(IDispatch* object, DISPID id, std::vector<com::Variant> arguments, com::Variant* result,
             std::string* description) {
  if (result) result->clear();
  // reversed holds VARIANT structs whose strings and references still belong to `arguments`, which
  // is held by value and lives until Invoke returns.
  std::vector<VARIANT> reversed;
  for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) reversed.push_back(it->get());
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  EXCEPINFO exception{};
  const HRESULT hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                    result ? result->ptr() : nullptr, &exception, nullptr);
  // The description is copied even on success, when the zeroed EXCEPINFO gives an empty string.
  if (description) *description = com::bstrToUtf8(exception.bstrDescription);
  com::clearExcepInfo(exception);
  return hr;
}

std::string text(IDispatch* object, DISPID id) {
  com::Variant value;
  std::string out;
  EXPECT_EQ(get(object, id, value), S_OK) << "property " << id;
  EXPECT_TRUE(value.toString(out)) << "property " << id;
  return out;
}

LONG number(IDispatch* object, DISPID id) {
  com::Variant value;
  LONG out = 0;
  EXPECT_EQ(get(object, id, value), S_OK) << "property " << id;
  // A VT_UI4 result is taken straight from ulVal and cast to LONG, without going through toLong.
  if (value.type() == VT_UI4) return static_cast<LONG>(value.get().ulVal);
  EXPECT_TRUE(value.toLong(out)) << "property " << id;
  return out;
}

void putText(IDispatch* object, DISPID id, const std::string& value) {
  EXPECT_EQ(put(object, id, com::Variant::fromString(value)), S_OK) << "property " << id;
}

void putNumber(IDispatch* object, DISPID id, LONG value) {
  EXPECT_EQ(put(object, id, com::Variant::fromLong(value)), S_OK) << "property " << id;
}

LONG logEvent(IDispatch* object, LONG kind, const std::string& sender, const std::string& text) {
  com::Variant result;
  EXPECT_EQ(call(object, logpane::DISPID_LogEvent,
                 {com::Variant::fromLong(kind), com::Variant::fromString(sender), com::Variant::fromString(text)},
                 &result),
            S_OK);
  // If the result does not convert, the test has already failed and 0 is returned.
  LONG count = 0;
  EXPECT_TRUE(result.toLong(count));
  return count;
}

bool getEvent(IDispatch* object, LONG index, Row& row) {
  LONG kind = 0;
  // The BSTR out parameters start null, so freeing them is harmless if the control leaves them
  // unset.
  BSTR sender = nullptr;
  BSTR message = nullptr;
  BSTR time = nullptr;
  com::Variant result;
  // Each out parameter is passed by reference to a local, so the control writes the kind and the
  // three strings straight into them.
  const HRESULT hr = call(object, logpane::DISPID_GetEvent,
                          {com::Variant::fromLong(index), com::Variant::reference(VT_I4, &kind),
                           com::Variant::reference(VT_BSTR, &sender), com::Variant::reference(VT_BSTR, &message),
                           com::Variant::reference(VT_BSTR, &time)},
                          &result);
  EXPECT_EQ(hr, S_OK);
  bool found = false;
  EXPECT_TRUE(result.toBool(found));
  row = {kind, com::bstrToUtf8(sender), com::bstrToUtf8(message), com::bstrToUtf8(time)};
  // The control allocated the returned strings and the caller frees them, once they are copied
  // into the row.
  SysFreeString(sender);
  SysFreeString(message);
  SysFreeString(time);
  return found;
}

}  // namespace logpane_test
