// The per-thread error record, kept in the one shared runtime library of the
// process so that every loaded library and the program share it. Internal to
// error_info.cpp.
#pragma once
#include <optional>

#include "platform/com/error_info.h"

namespace com::runtime {

// The calling thread's slot.
[[gnu::visibility("default")]] std::optional<ErrorInfo>& threadErrorSlot();

}  // namespace com::runtime
