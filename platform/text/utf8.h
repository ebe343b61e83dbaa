// The one conversion between 8-bit text and UTF-16, used wherever text
// crosses between them (BSTR, the windows' text, version blocks). It never
// fails and loses nothing: each byte that starts no valid UTF-8 sequence
// (Latin-1 or cp1252 text, a cut sequence) becomes the reserved code point
// U+DC00 + byte (U+DC80 to U+DCFF, unpaired low surrogates) and turns back
// into that byte, so 8-bit text converted to UTF-16 and back keeps its bytes.
// Valid UTF-8 converts as usual; other unpaired surrogates become U+FFFD.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::text {

inline constexpr char16_t kEscapedByteBase = 0xDC00;
// Whether `unit` is the reserved code point of a byte 0x80 to 0xFF.
[[nodiscard]] constexpr bool isEscapedByte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }
// The length of the valid UTF-8 sequence at the start of `text` (its code
// point in *codePoint), or 0 when the first byte starts none.
[[nodiscard]] std::size_t utf8SequenceLength(std::string_view text, char32_t* codePoint = nullptr);
// Whether all of `text` is valid UTF-8.
[[nodiscard]] bool isValidUtf8(std::string_view text);

[[nodiscard]] std::u16string utf8ToUtf16(std::string_view text);
[[nodiscard]] std::string utf16ToUtf8(std::u16string_view text);

}  // namespace platform::text
