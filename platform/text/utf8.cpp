/*
 * Converts between UTF-8 and UTF-16 without failing: utf8SequenceLength checks one sequence and
 * yields its code point, and isValidUtf8 and utf8ToUtf16 step through text with it. utf16ToUtf8
 * does the reverse. Both converters copy the leading ASCII run unit by unit and only then switch
 * to the per-sequence loop. A byte that utf8SequenceLength rejects becomes kEscapedByteBase plus
 * the byte, and utf16ToUtf8 turns such a unit back into that byte.
 */
#include "platform/text/utf8.h"

#include <type_traits>

namespace platform::text {

std::size_t utf8SequenceLength(std::string_view text, char32_t* codePoint) {
  if (text.empty()) return 0;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char lead = s[0];
  // need counts the continuation bytes and smallest is the least code point that form may carry;
  // lead 0xC3 gives need 1 and cp 0x03.
  std::size_t need = 0;
  char32_t cp = 0;
  char32_t smallest = 0;
  if (lead < 0x80) {
    cp = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    cp = lead & 0x1F, need = 1, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    cp = lead & 0x0F, need = 2, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    cp = lead & 0x07, need = 3, smallest = 0x10000;
  } else {
    return 0;  // stray continuation byte or invalid lead byte
  }
  // The text must be longer than need: a two-byte lead standing alone (size 1, need 1) returns 0.
  if (text.size() <= need) return 0;  // truncated
  for (std::size_t k = 1; k <= need; ++k) {
    if ((s[k] & 0xC0) != 0x80) return 0;  // truncated
    // Each continuation byte adds 6 bits: 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
    cp = (cp << 6) | (s[k] & 0x3F);
  }
  // need is 0 for ASCII, which skips these checks; 0xC0 0x80 decodes to 0, below smallest 0x80, so
  // it is rejected.
  if (need && (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
    return 0;  // overlong form, out of range or an encoded surrogate
  if (codePoint) *codePoint = cp;
  return need + 1;
}

bool isValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    // Each step hands the rest of the text from the next lead byte.
    const std::size_t used = utf8SequenceLength(text.substr(i));
    if (used == 0) return false;
    i += used;
  }
  return true;
}

namespace {

// The length of the leading run of ASCII bytes or code units.
template <class Char>
std::size_t asciiRun(const Char* text, std::size_t size) {
  std::size_t i = 0;
  while (i < size && static_cast<std::make_unsigned_t<Char>>(text[i]) < 0x80) ++i;
  return i;
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Most texts are ASCII: their leading run converts unit by unit.
  std::size_t i = asciiRun(text.data(), text.size());
  out.resize(i);
  for (std::size_t k = 0; k < i; ++k) out[k] = static_cast<char16_t>(static_cast<unsigned char>(text[k]));
  if (i == text.size()) return out;
  // Each UTF-8 byte yields at most one UTF-16 unit (four-byte sequences give two), so the input
  // size is enough room.
  out.reserve(text.size());
  while (i < text.size()) {
    char32_t cp = 0;
    const std::size_t used = utf8SequenceLength(text.substr(i), &cp);
    if (used == 0) {
      // A byte that starts no valid sequence stands for itself; the next
      // byte is looked at afresh.
      out.push_back(static_cast<char16_t>(kEscapedByteBase + static_cast<unsigned char>(text[i])));
      ++i;
      continue;
    }
    i += used;
    if (cp >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600; the high unit is 0xD800 + 0x3D = 0xD83D and the low unit
      // is 0xDC00 + 0x200 = 0xDE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
  std::string out;
  const std::size_t ascii = asciiRun(text.data(), text.size());
  out.resize(ascii);
  for (std::size_t k = 0; k < ascii; ++k) out[k] = static_cast<char>(text[k]);
  if (ascii == text.size()) return out;
  out.reserve(text.size());
  for (std::size_t i = ascii; i < text.size(); ++i) {
    char32_t cp = text[i];
    // The pair test comes before the escape test: a low surrogate that follows a high one belongs
    // to the pair and is not an escaped byte.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (isEscapedByte(static_cast<char16_t>(cp))) {
      out.push_back(static_cast<char>(cp - kEscapedByteBase));
      continue;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // another unpaired surrogate
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace platform::text
