// The rules for ASCII letters, blanks and digits in 8-bit and UTF-16 text
// that every layer shares: only the letters A to Z fold, and every other
// byte or code unit (UTF-8 sequences included) compares as it is, whatever
// the process locale says.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::text {

template <class Char>
[[nodiscard]] constexpr bool isAsciiUpper(Char c) { return c >= Char('A') && c <= Char('Z'); }
template <class Char>
[[nodiscard]] constexpr Char asciiLower(Char c) {
  return isAsciiUpper(c) ? static_cast<Char>(c - Char('A') + Char('a')) : c;
}
template <class Char>
[[nodiscard]] constexpr Char asciiUpper(Char c) {
  return (c >= Char('a') && c <= Char('z')) ? static_cast<Char>(c - Char('a') + Char('A')) : c;
}

template <class Char>
[[nodiscard]] constexpr bool equalsIgnoreAsciiCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}
[[nodiscard]] constexpr bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  return equalsIgnoreAsciiCase<char>(a, b);
}
[[nodiscard]] constexpr bool equalsIgnoreAsciiCase(std::u16string_view a, std::u16string_view b) {
  return equalsIgnoreAsciiCase<char16_t>(a, b);
}
// <0, 0, >0 like strcmp, after folding A to Z; bytes compare unsigned.
[[nodiscard]] int compareIgnoreAsciiCase(std::string_view a, std::string_view b);
[[nodiscard]] bool startsWithIgnoreAsciiCase(std::string_view text, std::string_view prefix);
[[nodiscard]] std::string toAsciiLower(std::string_view text);

// A blank is a space or a tab.
inline constexpr std::string_view kBlanks = " \t";
[[nodiscard]] constexpr bool isBlank(char c) { return c == ' ' || c == '\t'; }
// `text` without the characters of `blanks` at either end.
[[nodiscard]] std::string_view trimmed(std::string_view text, std::string_view blanks = kBlanks);

[[nodiscard]] constexpr bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }
// The value of a hexadecimal digit (0-9, a-f, A-F), or -1 for any other byte.
[[nodiscard]] constexpr int hexDigitValue(char c) {
  if (isDecimalDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A decimal 32-bit signed integer: an optional "+" or "-", then one or more
// digits 0 to 9 and nothing else (no blanks). A value outside -2147483648 to
// 2147483647, however many leading zeros it has, is no integer.
[[nodiscard]] std::optional<std::int32_t> parseDecimalInteger(std::string_view text);

}  // namespace platform::text
