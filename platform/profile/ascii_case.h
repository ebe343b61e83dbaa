// Letter-case helpers for INI names: only the letters A to Z fold, every other
// byte (including UTF-8 sequences) compares as it is.
#pragma once
#include <string>
#include <string_view>

namespace profile {

constexpr char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

[[nodiscard]] bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b);
// <0, 0, >0 like strcmp, after folding A to Z.
[[nodiscard]] int compareIgnoreAsciiCase(std::string_view a, std::string_view b);
[[nodiscard]] bool startsWithIgnoreAsciiCase(std::string_view text, std::string_view prefix);
[[nodiscard]] std::string toAsciiLower(std::string_view text);

}  // namespace profile
