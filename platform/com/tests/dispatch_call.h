// Test helper: builds DISPPARAMS from arguments given in parameter order and
// calls IDispatch::Invoke, keeping the exception information.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/variant.h"

namespace com_test {

// Owns the strings in `exception`: the destructor and the move assignment free them with
// clearExcepInfo, and a move hands them over. Because the moves are declared, the copy operations
// are deleted, so an outcome can only be moved.
struct CallOutcome {
  HRESULT hr = S_OK;
  com::Variant result;
  EXCEPINFO exception{};
  UINT argumentError = 12345;

  CallOutcome() = default;
  CallOutcome(CallOutcome&& other) noexcept
      : hr(other.hr),
        result(std::move(other.result)),
        exception(other.exception),
        argumentError(other.argumentError) {
    // Zeroing the source keeps its destructor from freeing the BSTRs this object now holds.
    other.exception = EXCEPINFO{};
  }
  CallOutcome& operator=(CallOutcome&& other) noexcept {
    // Without this guard, a self-move would free the strings and then keep the freed pointers.
    if (this != &other) {
      com::clearExcepInfo(exception);
      hr = other.hr;
      result = std::move(other.result);
      exception = other.exception;
      argumentError = other.argumentError;
      other.exception = EXCEPINFO{};
    }
    return *this;
  }
  ~CallOutcome() { com::clearExcepInfo(exception); }
  [[nodiscard]] std::string description() const { return com::bstrToUtf8(exception.bstrDescription); }
  [[nodiscard]] std::string source() const { return com::bstrToUtf8(exception.bstrSource); }
};

// `arguments` in the member's parameter order; they are reversed for the call.
inline CallOutcome invoke(IDispatch* object, DISPID id, WORD flags,
                          std::vector<com::Variant> arguments) {
  CallOutcome outcome;
  std::vector<VARIANT> reversed;
  // rgvarg wants the last parameter first, so `arguments` is walked from the back. The vector
  // stays alive until Invoke returns.
  for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) reversed.push_back(it->get());
  // A property put passes one named argument, DISPID_PROPERTYPUT, which marks rgvarg[0] as the
  // value. Every other call passes no named arguments.
  DISPID named = DISPID_PROPERTYPUT;
  const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), put ? &named : nullptr,
                    static_cast<UINT>(reversed.size()), put ? 1u : 0u};
  outcome.hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                              outcome.result.ptr(), &outcome.exception, &outcome.argumentError);
  return outcome;
}

inline CallOutcome call(IDispatch* object, DISPID id, std::vector<com::Variant> arguments = {}) {
  return invoke(object, id, DISPATCH_METHOD, std::move(arguments));
}
inline CallOutcome get(IDispatch* object, DISPID id) {
  return invoke(object, id, DISPATCH_PROPERTYGET, {});
}
inline CallOutcome put(IDispatch* object, DISPID id, com::Variant value) {
  std::vector<com::Variant> args;
  args.push_back(std::move(value));
  return invoke(object, id, DISPATCH_PROPERTYPUT, std::move(args));
}

// When toString cannot render the variant, this falls back to its type name in angle brackets.
inline std::string text(const com::Variant& v) {
  std::string s;
  return v.toString(s) ? s : "<" + com::variantTypeName(v.type()) + ">";
}

}  // namespace com_test
