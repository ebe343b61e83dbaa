// Letter-case helpers for INI names: only the letters A to Z fold, every other
// byte (including UTF-8 sequences) compares as it is. The folding and the
// equality test are header-only, so that every layer that compares names
// this way (the object model's member names and conversions, the scheduler's
// event names) uses these without linking the INI functions.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace profile {

constexpr char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

[[nodiscard]] constexpr bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}
// <0, 0, >0 like strcmp, after folding A to Z.
[[nodiscard]] int compareIgnoreAsciiCase(std::string_view a, std::string_view b);
[[nodiscard]] bool startsWithIgnoreAsciiCase(std::string_view text, std::string_view prefix);
[[nodiscard]] std::string toAsciiLower(std::string_view text);

}  // namespace profile
