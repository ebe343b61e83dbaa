// A failed command: the result code and the text autocall prints for it,
// as the line `error 0xXXXXXXXX DESCRIPTION`.
#pragma once
#include <string>

#include "platform/com/hresult.h"

namespace autocall {

struct Failure {
  HRESULT code = E_FAIL;
  std::string description;
};

// "error 0x80020005 Type mismatch." (a code's own meaning when the
// description is empty).
[[nodiscard]] std::string errorLine(const Failure& failure);

// The failure a call left: the error information's description when the
// callee left one, the code's meaning otherwise. Takes (clears) the calling
// thread's error information.
[[nodiscard]] Failure failureFromErrorInfo(HRESULT code);

}  // namespace autocall
