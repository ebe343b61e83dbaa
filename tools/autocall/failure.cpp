/*
 * Turns failures into their printed `error` line and builds a failure from the calling thread's
 * error information.
 */
#include "tools/autocall/failure.h"

#include "platform/com/error_info.h"

namespace autocall {

std::string errorLine(const Failure& failure) {
  const std::string& text =
      failure.description.empty() ? com::describeHresult(failure.code) : failure.description;
  return "error " + com::formatHresult(failure.code) + " " + text;
}

Failure failureFromErrorInfo(HRESULT code) {
  com::ErrorInfo info;
  // Error information with an empty description falls back to the code's own meaning.
  if (com::takeErrorInfo(info) && !info.description.empty()) return {code, info.description};
  return {code, com::describeHresult(code)};
}

}  // namespace autocall
