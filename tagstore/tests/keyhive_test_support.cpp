/*
 * Helpers for driving the Keyhive control through IDispatch in tests: locating the built library,
 * logging the events it raises, connecting a sink to its event interface, and reading or writing
 * properties by name. getByName and putByName resolve the name through idOfName on every call,
 * then call Invoke with the property-get or property-put convention. connect returns the Advise
 * cookie, and 0 if any step fails.
 */
#include "tagstore/tests/keyhive_test_support.h"

#include "interfaces/keyhive/keyhive_guids.h"
#include "interfaces/keyhive/keyhive_type_library.h"
#include "platform/com/connection_point.h"
#include "platform/testing/test_support.h"

namespace keyhive_test {

std::string libraryPath() { return testing_support::builtLibrary("Keyhive"); }

HRESULT EventSink::Invoke(DISPID member, const IID&, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                          UINT*) {
  // Each event becomes one text line in log, formatted against the Keyhive event interface so
  // tests can compare member and arguments as strings; S_OK for every member lets the control go
  // on raising events.
  log.push_back(testing_support::eventLine(keyhive::eventInterface(), member, flags, params));
  return S_OK;
}

DWORD connect(IDispatch* control, IDispatch* sink) {
  auto container = com::queryInterface<IConnectionPointContainer>(control);
  // Zero doubles as the failure value, which is why callers assert the cookie is non-zero.
  if (!container) return 0;
  com::ComPtr<IConnectionPoint> point;
  if (FAILED(container->FindConnectionPoint(keyhive::DIID__DKeyhiveEvents, point.put()))) return 0;
  DWORD cookie = 0;
  if (FAILED(point->Advise(sink, &cookie))) return 0;
  return cookie;
}

DISPID idOfName(IDispatch* object, const std::string& name) {
  std::u16string wide = com::utf8ToUtf16(name);
  LPOLESTR names[] = {wide.data()};
  DISPID id = DISPID_UNKNOWN;
  // An unknown name gives DISPID_UNKNOWN, which then goes straight to Invoke, so getByName and
  // putByName return whatever the control answers for that id.
  if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return DISPID_UNKNOWN;
  return id;
}

HRESULT getByName(IDispatch* object, const std::string& name, com::Variant& value) {
  // Cleared first so no earlier contents of value survive into the call.
  value.clear();
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  return object->Invoke(idOfName(object, name), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                        value.ptr(), nullptr, nullptr);
}

HRESULT putByName(IDispatch* object, const std::string& name, const com::Variant& value) {
  com::Variant argument(value);
  // A property put must name its single argument DISPID_PROPERTYPUT, hence one named argument as
  // well as one argument; the copy above gives DISPPARAMS the non-const VARIANT it takes.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{argument.ptr(), &named, 1, 1};
  return object->Invoke(idOfName(object, name), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params,
                        nullptr, nullptr, nullptr);
}

}  // namespace keyhive_test
