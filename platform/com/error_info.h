// Error information: the details a failing member leaves for its caller
// (which interface failed, the source, a description, help file and help
// context), one record per thread. A member sets it just before returning a
// failure; the caller takes it (reading clears it) right after the call.
//
// The record lives in the shared runtime library (libplatform_com_runtime.so),
// so a caller sees what a member in another loaded library left.
//
// ComError is the exception a member may throw to fail with its own code;
// runGuarded() turns any exception of a member body into an HRESULT and
// error information, so no exception crosses an interface.
#pragma once
#include <exception>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/com/unknown.h"

inline constexpr IID IID_ISupportErrorInfo{0xDF0B3D60, 0x548F, 0x101B,
                                           {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

// Answers S_OK for the interfaces whose failures leave error information.
class ISupportErrorInfo : public IUnknown {
 public:
  using BaseInterface = IUnknown;
  static const IID& interfaceId() { return IID_ISupportErrorInfo; }
  virtual HRESULT InterfaceSupportsErrorInfo(const IID& iid) = 0;

 protected:
  ~ISupportErrorInfo() = default;
};

namespace com {

struct ErrorInfo {
  IID interfaceId = IID_NULL;
  std::string source;
  std::string description;
  std::string helpFile;
  DWORD helpContext = 0;
};

// Replaces the calling thread's error information.
void setErrorInfo(ErrorInfo info);
// Moves the calling thread's error information into `out` and clears it;
// false (and `out` untouched) when there is none.
[[nodiscard]] bool takeErrorInfo(ErrorInfo& out);
void clearErrorInfo();

// Sets error information and returns `hr`, for `return fail(...)`.
HRESULT failWith(HRESULT hr, const IID& interfaceId, std::string source,
                 std::string description, DWORD helpContext = 0);

// An exception a member throws to fail with its own code and texts.
class ComError : public std::exception {
 public:
  explicit ComError(HRESULT code, std::string description = {}, DWORD helpContext = 0,
                    std::string helpFile = {}, std::string source = {});
  [[nodiscard]] HRESULT code() const { return code_; }
  [[nodiscard]] const std::string& description() const { return description_; }
  [[nodiscard]] DWORD helpContext() const { return helpContext_; }
  [[nodiscard]] const std::string& helpFile() const { return helpFile_; }
  [[nodiscard]] const std::string& source() const { return source_; }
  [[nodiscard]] const char* what() const noexcept override { return description_.c_str(); }

 private:
  HRESULT code_;
  std::string description_;
  DWORD helpContext_;
  std::string helpFile_;
  std::string source_;
};

// What an exception caught in a member becomes: the code (a ComError's own
// negative code, E_OUTOFMEMORY for bad_alloc, E_UNEXPECTED otherwise) and the
// texts. Call from inside a catch block.
struct CaughtError {
  HRESULT code = E_UNEXPECTED;
  std::string description;
  DWORD helpContext = 0;
  std::string helpFile;
  std::string source;
};
[[nodiscard]] CaughtError describeCurrentException();

// Runs a member body (returning HRESULT or nothing). An exception becomes its
// HRESULT with error information for `interfaceId` and `source` (a ComError's
// own source when it names one).
template <class Body>
HRESULT runGuarded(const IID& interfaceId, const std::string& source, Body&& body) noexcept {
  try {
    if constexpr (std::is_void_v<decltype(body())>) {
      std::forward<Body>(body)();
      return S_OK;
    } else {
      return std::forward<Body>(body)();
    }
  } catch (...) {
    CaughtError caught = describeCurrentException();
    ErrorInfo info;
    info.interfaceId = interfaceId;
    info.source = caught.source.empty() ? source : caught.source;
    info.description = std::move(caught.description);
    info.helpFile = std::move(caught.helpFile);
    info.helpContext = caught.helpContext;
    setErrorInfo(std::move(info));
    return caught.code;
  }
}

}  // namespace com
