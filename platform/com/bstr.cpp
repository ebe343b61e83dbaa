/*
 * Implements the BSTR allocation functions and the com::Bstr owner on top of malloc. Each string
 * is one block holding a 4-byte byte count, the UTF-16 characters and a zero terminator. A BSTR
 * points at the first character, so prefixOf steps back to the count and to the block that free
 * needs. SysStringLen derives the length from that count, and copies use it rather than the
 * terminator, so embedded zeros survive. Bstr frees its one string in its destructor, reset, put
 * and move assignment.
 */
#include "platform/com/bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The allocation: a 32-bit byte count, the characters, a terminating zero.
constexpr std::size_t kPrefix = sizeof(std::uint32_t);

// The BSTR sits 4 bytes past the malloc'd block, so this pointer is both the byte count and what
// free must receive.
std::uint32_t* prefixOf(BSTR text) {
  return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(text) - kPrefix);
}

std::size_t zeroTerminatedLength(const OLECHAR* text) {
  std::size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  // The byte count must fit the 32-bit prefix.
  if (length > (std::numeric_limits<std::uint32_t>::max() - kPrefix) / sizeof(OLECHAR) - 1)
    return nullptr;
  const std::size_t bytes = std::size_t{length} * sizeof(OLECHAR);
  char* block = static_cast<char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
  if (!block) return nullptr;
  const std::uint32_t byteCount = static_cast<std::uint32_t>(bytes);
  std::memcpy(block, &byteCount, kPrefix);
  BSTR result = reinterpret_cast<BSTR>(block + kPrefix);
  if (text)
    std::memcpy(result, text, bytes);
  else
    std::memset(result, 0, bytes);
  // The terminator follows the counted characters and is not part of the length.
  result[length] = 0;
  return result;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  const std::size_t n = zeroTerminatedLength(text);
  // A length beyond UINT cannot be stored and gives null, as running out of memory does.
  if (n > std::numeric_limits<UINT>::max()) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(n));
}

BOOL SysReAllocString(BSTR* target, const OLECHAR* text) {
  if (!target) return FALSE;
  // The copy is made before the old string is freed, so a failed allocation leaves *target
  // untouched, and `text` may point into *target itself.
  BSTR copy = SysAllocString(text);
  // A null text is no failure: *target becomes null, the empty string.
  if (text && !copy) return FALSE;
  SysFreeString(*target);
  *target = copy;
  return TRUE;
}

void SysFreeString(BSTR text) {
  if (text) std::free(prefixOf(text));
}

UINT SysStringByteLen(BSTR text) { return text ? *prefixOf(text) : 0; }

// The length in characters is derived from the byte count: a 6-byte string has length 3.
UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(OLECHAR); }

namespace com {

BSTR bstrFromUtf8(std::string_view text) {
  // ASCII, the usual case, widens straight into the string.
  std::size_t ascii = 0;
  while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
  if (ascii == text.size()) {
    BSTR out = SysAllocStringLen(nullptr, static_cast<UINT>(text.size()));
    if (out)
      for (std::size_t k = 0; k < ascii; ++k) out[k] = static_cast<OLECHAR>(text[k]);
    return out;
  }
  const std::u16string wide = utf8ToUtf16(text);
  return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

std::u16string_view bstrView(BSTR text) {
  return text ? std::u16string_view(text, SysStringLen(text)) : std::u16string_view();
}

std::string bstrToUtf8(BSTR text) { return utf16ToUtf8(bstrView(text)); }

Bstr::Bstr(std::string_view utf8) : text_(bstrFromUtf8(utf8)) {}

Bstr::Bstr(std::u16string_view text)
    : text_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}

Bstr::Bstr(const Bstr& other)
    : text_(other.text_ ? SysAllocStringLen(other.text_, other.length()) : nullptr) {}

Bstr::Bstr(Bstr&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }

Bstr& Bstr::operator=(const Bstr& other) {
  if (this != &other) {
    // Copy then swap: the old string leaves with `copy` and is freed by its destructor.
    Bstr copy(other);
    std::swap(text_, copy.text_);
  }
  return *this;
}

Bstr& Bstr::operator=(Bstr&& other) noexcept {
  if (this != &other) {
    SysFreeString(text_);
    text_ = other.text_;
    other.text_ = nullptr;
  }
  return *this;
}

Bstr::~Bstr() { SysFreeString(text_); }

Bstr Bstr::attach(BSTR owned) {
  Bstr b;
  b.text_ = owned;
  return b;
}

Bstr Bstr::copyOf(BSTR borrowed) {
  Bstr b;
  // Copies by length, so embedded zeros are kept.
  if (borrowed) b.text_ = SysAllocStringLen(borrowed, SysStringLen(borrowed));
  return b;
}

BSTR Bstr::detach() {
  BSTR t = text_;
  text_ = nullptr;
  return t;
}

BSTR* Bstr::put() {
  // Freed first so that a callee writing through the slot does not leak the previous string.
  reset();
  return &text_;
}

void Bstr::reset() {
  SysFreeString(text_);
  text_ = nullptr;
}

}  // namespace com
