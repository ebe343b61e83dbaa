// Reading and writing an object's properties by name through its IDispatch:
// GetIDsOfNames for the name, then Invoke. Property pages edit their
// objects only this way, so an object that does not know a name is simply
// skipped by the caller (DISP_E_UNKNOWNNAME). Single-threaded: UI thread only.
#pragma once
#include <string_view>

#include "platform/com/dispatch.h"
#include "platform/com/variant.h"

namespace control {

// The DISPID of a member name; false when the object does not know it.
[[nodiscard]] bool dispidOfName(IDispatch& object, std::string_view name, DISPID& id);

// Gets the property into value (cleared first). DISP_E_UNKNOWNNAME when the
// name is unknown; otherwise Invoke's result.
[[nodiscard]] HRESULT getPropertyByName(IDispatch& object, std::string_view name, com::Variant& value);

// Puts the property (DISPATCH_PROPERTYPUT with the named argument
// DISPID_PROPERTYPUT). DISP_E_UNKNOWNNAME when the name is unknown;
// otherwise Invoke's result.
[[nodiscard]] HRESULT putPropertyByName(IDispatch& object, std::string_view name, const com::Variant& value);

}  // namespace control
