/*
 * Out-of-line case helpers: after folding A to Z, comparison goes byte by byte as unsigned values,
 * so bytes from 0x80 up sort after all ASCII.
 */
#include "platform/profile/ascii_case.h"

namespace profile {

int compareIgnoreAsciiCase(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(asciiLower(a[i]));
    const auto y = static_cast<unsigned char>(asciiLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // When the texts are equal up to the shorter length, the shorter sorts first, so "ab" < "AbC".
  return a.size() < b.size() ? -1 : 1;
}

bool startsWithIgnoreAsciiCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoreAsciiCase(text.substr(0, prefix.size()), prefix);
}

std::string toAsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiLower(c);
  return out;
}

}  // namespace profile
