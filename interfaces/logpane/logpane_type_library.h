// The type library LOGPANELib 1.0 as data: the dispinterface _DLogpane with
// its properties and methods, the event interface _DLogpaneEvents (the
// control raises no events), and the coclass Logpane. The control's dispatch
// table, the registry's TypeLib entries and late-bound callers read this one
// description.
#pragma once
#include "platform/com/type_library.h"

namespace logpane {

// Built on first use; lives as long as the process.
[[nodiscard]] const com::TypeLibrary& logpaneTypeLibrary();

[[nodiscard]] const com::InterfaceDescription& dispatchInterface();  // _DLogpane

}  // namespace logpane
