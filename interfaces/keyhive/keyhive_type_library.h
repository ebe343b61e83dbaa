// The type library KEYHIVELib 1.0 as data: the dispinterface _DKeyhive with
// its properties and methods, the event interface _DKeyhiveEvents in type
// library order, and the coclass Keyhive. The control's dispatch table, the
// registry's TypeLib entries and late-bound callers all read this one
// description.
#pragma once
#include "platform/com/type_library.h"

namespace keyhive {

// Built on first use; lives as long as the process.
[[nodiscard]] const com::TypeLibrary& keyhiveTypeLibrary();

// Shortcuts into the description above.
[[nodiscard]] const com::InterfaceDescription& dispatchInterface();  // _DKeyhive
[[nodiscard]] const com::InterfaceDescription& eventInterface();     // _DKeyhiveEvents

}  // namespace keyhive
