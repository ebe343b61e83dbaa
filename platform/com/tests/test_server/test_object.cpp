/*
 * Implements the test server's object: property getters and setters over member fields, methods
 * with out and in-out parameters, a method that always fails with error info, and events raised
 * through a connection point. A static dispatch table, built on first use, maps member names to
 * the same methods the vtable exposes, and registration() supplies the class's registry entries.
 * Describe is the only call that advances calls_, and Fire and FireLater pass its value to the
 * sinks. FireLater arms a member timer whose callback turns itself off, so each arming fires once
 * from the message loop.
 */
#include "platform/com/tests/test_server/test_object.h"

#include <cstdio>
#include <string>

#include "platform/ui/message_box.h"

namespace com_test {
namespace {

// The ProgID doubles as the error source, both for the dispatch table and for every runGuarded
// call below.
const std::string kSource = kTestObjectProgId;

}  // namespace

TestObject::TestObject() {
  // Keeps a pointer to the events connection point, which accepts at most kTestEventsLimit sinks.
  // The timer starts disabled, so nothing fires until FireLater arms it.
  events_ = &addConnectionPoint(testServerTypeLibrary(), DIID_ITestEvents, kTestEventsLimit);
  later_.setEnabled(false);
}

TestObject::~TestObject() = default;

const com::DispatchTable<TestObject>& TestObject::dispatchTable() {
  // Built once, on first call, by a function-local static. CallCount is registered with get only,
  // so it stays read-only through IDispatch as well.
  static const auto table = [] {
    com::DispatchTable<TestObject> t(testServerTypeLibrary(), IID_ITestObject);
    t.get("Text", &TestObject::get_Text)
        .put("Text", &TestObject::put_Text)
        .get("Number", &TestObject::get_Number)
        .put("Number", &TestObject::put_Number)
        .get("Ratio", &TestObject::get_Ratio)
        .put("Ratio", &TestObject::put_Ratio)
        .get("Flag", &TestObject::get_Flag)
        .put("Flag", &TestObject::put_Flag)
        .get("Small", &TestObject::get_Small)
        .put("Small", &TestObject::put_Small)
        .get("Stamp", &TestObject::get_Stamp)
        .put("Stamp", &TestObject::put_Stamp)
        .get("Anything", &TestObject::get_Anything)
        .put("Anything", &TestObject::put_Anything)
        .get("CallCount", &TestObject::get_CallCount)
        .method("Describe", &TestObject::Describe)
        .method("Split", &TestObject::Split)
        .method("Bump", &TestObject::Bump)
        .method("Fail", &TestObject::Fail)
        .method("Fire", &TestObject::Fire)
        .method("FireKey", &TestObject::FireKey)
        .method("FireLater", &TestObject::FireLater)
        .method("Ask", &TestObject::Ask);
    t.setErrorSource(kSource);
    return t;
  }();
  return table;
}

com::ClassRegistration TestObject::registration() {
  com::ClassRegistration r;
  r.clsid = CLSID_TestObject;
  r.userTypeName = kTestObjectTypeName;
  r.progId = kTestObjectProgId;
  r.threadingModel = "Apartment";
  r.control = true;
  r.toolboxBitmap = 1;
  r.miscStatus = kTestObjectMiscStatus;
  r.typeLibrary = &testServerTypeLibrary();
  r.verbs = {"Properties,0,2"};
  return r;
}

HRESULT TestObject::get_Text(BSTR* value) {
  // detach hands the new string to the caller, who frees it under the COM out-parameter rules.
  if (!value) return E_POINTER;
  *value = com::Bstr(text_).detach();
  return S_OK;
}

HRESULT TestObject::put_Text(BSTR value) {
  // The caller keeps ownership of an in BSTR, so text_ has to hold its own copy rather than the
  // pointer.
  text_ = com::Bstr::copyOf(value);
  return S_OK;
}

HRESULT TestObject::get_Number(LONG* value) {
  if (!value) return E_POINTER;
  *value = number_;
  return S_OK;
}

HRESULT TestObject::put_Number(LONG value) {
  number_ = value;
  return S_OK;
}

HRESULT TestObject::get_Ratio(double* value) {
  if (!value) return E_POINTER;
  *value = ratio_;
  return S_OK;
}

HRESULT TestObject::put_Ratio(double value) {
  ratio_ = value;
  return S_OK;
}

HRESULT TestObject::get_Flag(VARIANT_BOOL* value) {
  if (!value) return E_POINTER;
  *value = flag_;
  return S_OK;
}

HRESULT TestObject::put_Flag(VARIANT_BOOL value) {
  // Kept as given, so a test can see that the dispatcher normalises it.
  flag_ = value;
  return S_OK;
}

HRESULT TestObject::get_Small(SHORT* value) {
  if (!value) return E_POINTER;
  *value = small_;
  return S_OK;
}

HRESULT TestObject::put_Small(SHORT value) {
  small_ = value;
  return S_OK;
}

HRESULT TestObject::get_Stamp(DATE* value) {
  if (!value) return E_POINTER;
  *value = stamp_;
  return S_OK;
}

HRESULT TestObject::put_Stamp(DATE value) {
  stamp_ = value;
  return S_OK;
}

HRESULT TestObject::get_Anything(VARIANT* value) {
  if (!value) return E_POINTER;
  // VariantInit comes first, so VariantCopy sees an empty destination instead of clearing whatever
  // junk the caller's out-variant held.
  VariantInit(value);
  return VariantCopy(value, &anything_.get());
}

HRESULT TestObject::put_Anything(VARIANT value) {
  com::Variant copy;
  // VariantCopyInd follows a VT_BYREF value to its target, so anything_ never points into caller
  // memory. Copying into a local first leaves the old value in place if the copy fails.
  const HRESULT hr = VariantCopyInd(copy.ptr(), &value);
  if (FAILED(hr)) return hr;
  anything_ = std::move(copy);
  return S_OK;
}

HRESULT TestObject::get_CallCount(LONG* value) {
  if (!value) return E_POINTER;
  *value = calls_;
  return S_OK;
}

HRESULT TestObject::Describe(LONG number, BSTR text, double ratio, BSTR* result) {
  if (!result) return E_POINTER;
  // Example: Describe(7, "ab", 0.5) yields "7|ab|0.5". %g drops trailing zeros, so a ratio of 2.0
  // prints as "2".
  ++calls_;
  char r[32];
  std::snprintf(r, sizeof r, "%g", ratio);
  *result = com::bstrFromUtf8(std::to_string(number) + "|" + com::bstrToUtf8(text) + "|" + r);
  return S_OK;
}

HRESULT TestObject::Split(BSTR text, BSTR* head, BSTR* tail, LONG* length, VARIANT_BOOL* found) {
  if (!head || !tail || !length || !found) return E_POINTER;
  // Example: "a,b,c" gives head "a", tail "b,c", length 5 and found true. "abc" gives head "abc",
  // an empty tail and found false. Length counts UTF-16 units of the whole text.
  const std::u16string_view all = com::bstrView(text);
  const std::size_t comma = all.find(u',');
  *length = static_cast<LONG>(all.size());
  if (comma == std::u16string_view::npos) {
    *head = com::Bstr(all).detach();
    *tail = com::Bstr(std::u16string_view()).detach();
    *found = VARIANT_FALSE;
  } else {
    *head = com::Bstr(all.substr(0, comma)).detach();
    *tail = com::Bstr(all.substr(comma + 1)).detach();
    *found = VARIANT_TRUE;
  }
  return S_OK;
}

HRESULT TestObject::Bump(SHORT* key, VARIANT* value) {
  if (!key || !value) return E_POINTER;
  return com::runGuarded(IID_ITestObject, kSource, [&]() -> HRESULT {
    // 32767 is the largest SHORT, so adding one would wrap; as in Fail, the thrown error is left
    // to runGuarded.
    if (*key == 32767) throw com::ComError(DISP_E_OVERFLOW, "Key out of range");
    *key = static_cast<SHORT>(*key + 1);
    // A text value is replaced in place: the old string is freed and "hi" becomes "hi!".
    if (value->vt == VT_BSTR) {
      const std::string bumped = com::bstrToUtf8(value->bstrVal) + "!";
      SysFreeString(value->bstrVal);
      value->bstrVal = com::bstrFromUtf8(bumped);
      return S_OK;
    }
    com::Variant number;
    // Converts a copy, so *value is untouched when a non-numeric value fails with
    // DISP_E_TYPEMISMATCH.
    if (FAILED(com::Variant::copyOf(*value).changeType(VT_R8, number))) return DISP_E_TYPEMISMATCH;
    com::Variant result = com::Variant::fromDouble(number.get().dblVal + 1);
    // Keep the caller's numeric type where the sum fits it.
    com::Variant typed;
    // Example: I2 5 becomes R8 6.0 and then I2 6 again, while the sum 32768 does not fit an I2 and
    // stays R8.
    if (SUCCEEDED(result.changeType(value->vt, typed))) result = std::move(typed);
    // Clears the old content before it is overwritten, so an owned string or interface is not
    // leaked.
    VariantClear(value);
    *value = result.detach();
    return S_OK;
  });
}

HRESULT TestObject::Fail(BSTR description, LONG code) {
  return com::runGuarded(IID_ITestObject, kSource, [&] {
    // Code is used as the HRESULT as it stands, with help context 42 and file "test.hlp" attached.
    throw com::ComError(code, com::bstrToUtf8(description), 42, "test.hlp");
  });
}

HRESULT TestObject::Fire(BSTR text, LONG* sinks) {
  if (!sinks) return E_POINTER;
  *sinks = static_cast<LONG>(events_->connectionCount());
  return events_->fire(DISPID_Fired, text, calls_);
}

HRESULT TestObject::FireKey(SHORT key, SHORT* result) {
  if (!result) return E_POINTER;
  // key is passed by address so sinks can change it, and whatever they leave is returned even if
  // fire fails.
  const HRESULT hr = events_->fire(DISPID_KeyPressed, &key);
  *result = key;
  return hr;
}

HRESULT TestObject::FireLater(BSTR text, LONG delay) {
  // A negative delay is rejected, and a zero delay becomes a 1 ms interval.
  if (delay < 0) return E_INVALIDARG;
  laterText_ = com::Bstr::copyOf(text);
  // Disabling before reconfiguring replaces a pending call: its text is overwritten and the timer
  // restarts with the new delay.
  later_.setEnabled(false);
  later_.setInterval(delay > 0 ? static_cast<unsigned>(delay) : 1u);
  later_.setOnTimer([this] {
    // Disabling first makes each arming fire once. laterText_ and calls_ are read at firing time,
    // so Describe calls made in between show in the count.
    later_.setEnabled(false);
    (void)events_->fire(DISPID_Fired, laterText_, calls_);
  });
  later_.setEnabled(true);
  return S_OK;
}

HRESULT TestObject::Ask(BSTR text, LONG flags, LONG* button) {
  if (!button) return E_POINTER;
  *button = ui::MessageBox(0, com::bstrToUtf8(text), kTestObjectTypeName, static_cast<UINT>(flags));
  return S_OK;
}

HRESULT TestObject::InterfaceSupportsErrorInfo(const IID& iid) {
  // Only ITestObject reports error info, and every other IID gets S_FALSE.
  return iid == IID_ITestObject ? S_OK : S_FALSE;
}

}  // namespace com_test
