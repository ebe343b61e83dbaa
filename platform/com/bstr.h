// BSTR: the object model's string. UTF-16 code units, length-prefixed (a
// 32-bit byte count just before the first character) and zero-terminated; it
// may hold embedded zeros. A null BSTR is the empty string. Strings cross
// every interface as BSTR: the callee copies what it is given and allocates
// what it returns, which the caller frees with SysFreeString.
// Text inside the components is UTF-8; the helpers here convert at the edge
// with the one conversion of platform/text/utf8.h, never with an error and
// without loss, so 8-bit text read, passed as BSTR and written back keeps its
// bytes.
#pragma once
#include <string>
#include <string_view>

#include "platform/com/types.h"
#include "platform/text/utf8.h"

using BSTR = OLECHAR*;

// A copy of the zero-terminated `text`; null for a null `text`.
[[nodiscard]] BSTR SysAllocString(const OLECHAR* text);
// `length` characters copied from `text`, or zero-filled when `text` is null.
[[nodiscard]] BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// Replaces *target with a copy of `text`; FALSE when out of memory.
BOOL SysReAllocString(BSTR* target, const OLECHAR* text);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);      // characters, 0 for null
UINT SysStringByteLen(BSTR text);  // bytes, 0 for null

namespace com {

using platform::text::isEscapedByte;
using platform::text::kEscapedByteBase;
using platform::text::utf16ToUtf8;
using platform::text::utf8SequenceLength;
using platform::text::utf8ToUtf16;

// A newly allocated BSTR holding `text` (never null unless out of memory).
[[nodiscard]] BSTR bstrFromUtf8(std::string_view text);
// The UTF-8 form of a BSTR (empty for null).
[[nodiscard]] std::string bstrToUtf8(BSTR text);
// The characters of a BSTR as a view (empty for null).
[[nodiscard]] std::u16string_view bstrView(BSTR text);

// Owns one BSTR and frees it; copying copies the string.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::string_view utf8);
  explicit Bstr(std::u16string_view text);
  Bstr(const Bstr& other);
  Bstr(Bstr&& other) noexcept;
  Bstr& operator=(const Bstr& other);
  Bstr& operator=(Bstr&& other) noexcept;
  ~Bstr();

  // Takes ownership of an allocated BSTR.
  [[nodiscard]] static Bstr attach(BSTR owned);
  // Copies a BSTR that stays with its owner.
  [[nodiscard]] static Bstr copyOf(BSTR borrowed);

  [[nodiscard]] BSTR get() const { return text_; }
  // Gives up ownership; the caller frees the result.
  [[nodiscard]] BSTR detach();
  // Frees the current string and returns the slot for an out parameter.
  [[nodiscard]] BSTR* put();
  void reset();

  [[nodiscard]] UINT length() const { return SysStringLen(text_); }
  [[nodiscard]] bool empty() const { return length() == 0; }
  [[nodiscard]] std::string toUtf8() const { return bstrToUtf8(text_); }
  [[nodiscard]] std::u16string_view view() const { return bstrView(text_); }

  friend bool operator==(const Bstr& a, const Bstr& b) { return a.view() == b.view(); }

 private:
  BSTR text_ = nullptr;
};

}  // namespace com
