// UTF-8 <-> UTF-16 conversion for the text of version blocks, through the one
// conversion of platform/text/utf8.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::version {

// Converts UTF-8 to UTF-16. Returns false (and leaves out unspecified) when the
// input is not well-formed UTF-8: a version block keeps only UTF-8 text.
[[nodiscard]] bool utf8ToUtf16(std::string_view in, std::u16string& out);

// Converts UTF-16 to UTF-8 (a reserved code point back to its byte, another
// unpaired surrogate to U+FFFD). Every code unit gives at most 3 bytes, so
// the result of n units fits in 3 * n bytes.
[[nodiscard]] std::string utf16ToUtf8(std::u16string_view in);

}  // namespace platform::version
