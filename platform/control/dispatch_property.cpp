/*
 * Looks a member name up with GetIDsOfNames and then calls Invoke with that DISPID to get or put
 * the property. A name the object does not know ends the call with DISP_E_UNKNOWNNAME before
 * Invoke runs.
 */
#include "platform/control/dispatch_property.h"

#include <string>

#include "platform/com/bstr.h"

namespace control {

bool dispidOfName(IDispatch& object, std::string_view name, DISPID& id) {
  // GetIDsOfNames takes wide names, so the UTF-8 name is converted first; id is written only when
  // a DISPID was found.
  std::u16string wide = com::utf8ToUtf16(name);
  LPOLESTR names[] = {wide.data()};
  DISPID found = DISPID_UNKNOWN;
  if (FAILED(object.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &found)) || found == DISPID_UNKNOWN)
    return false;
  id = found;
  return true;
}

HRESULT getPropertyByName(IDispatch& object, std::string_view name, com::Variant& value) {
  value.clear();
  DISPID id = DISPID_UNKNOWN;
  if (!dispidOfName(object, name, id)) return DISP_E_UNKNOWNNAME;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  return object.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, value.ptr(), nullptr,
                       nullptr);
}

HRESULT putPropertyByName(IDispatch& object, std::string_view name, const com::Variant& value) {
  DISPID id = DISPID_UNKNOWN;
  if (!dispidOfName(object, name, id)) return DISP_E_UNKNOWNNAME;
  // DISPPARAMS points at a mutable VARIANT, so the value goes through a local copy.
  com::Variant argument(value);
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{argument.ptr(), &named, 1, 1};
  return object.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
}

}  // namespace control
