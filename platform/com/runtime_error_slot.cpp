/*
 * Gives each thread its own optional ErrorInfo slot, initially empty.
 */
#include "platform/com/runtime_error_slot.h"

namespace com::runtime {

std::optional<ErrorInfo>& threadErrorSlot() {
  static thread_local std::optional<ErrorInfo> slot;
  return slot;
}

}  // namespace com::runtime
