// The type library Timekeep2 2.0 as data: the dual interface ITimekeep2X in
// its slot order (the Font property's get, put and put by reference), the
// event dispinterface ITimekeep2XEvents in its declared order, the coclass
// Timekeep2X and the four enumerations. The control's dispatch table, the
// registry's TypeLib entries and late-bound callers all read this one
// description.
#pragma once
#include "platform/com/type_library.h"

namespace timekeep2 {

// Built on first use; lives as long as the process.
[[nodiscard]] const com::TypeLibrary& timekeep2TypeLibrary();

// Shortcuts into the description above.
[[nodiscard]] const com::InterfaceDescription& controlInterface();  // ITimekeep2X
[[nodiscard]] const com::InterfaceDescription& eventInterface();    // ITimekeep2XEvents

}  // namespace timekeep2
