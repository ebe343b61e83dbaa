// The registration of an active form class: its CLSID key with the user type
// name (the coclass's help string), InprocServer32 with the threading model,
// the ProgID (the type library's name, ".", the coclass's name) with its own
// key, TypeLib and Version of the library, MiscStatus (the control's own
// status with kActiveFormMiscStatus added), ToolboxBitmap32, Control, and
// one verb, "Properties,0,2".
#pragma once
#include <string>

#include "platform/com/registration.h"
#include "platform/com/type_library.h"

namespace control {

// "Library.CoClass"; empty when the library has no such coclass.
[[nodiscard]] std::string activeFormProgId(const com::TypeLibrary& library, const CLSID& clsid);

[[nodiscard]] com::ClassRegistration activeFormRegistration(const com::TypeLibrary& library, const CLSID& clsid,
                                                            int toolboxBitmap, DWORD controlMiscStatus,
                                                            std::string threadingModel = "Apartment");

}  // namespace control
