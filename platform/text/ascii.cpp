/*
 * Implements the out-of-line ASCII helpers: comparison, prefix test, lowering, trimming and
 * decimal integer parsing, all folding only A to Z through asciiLower.
 */
#include "platform/text/ascii.h"

namespace platform::text {

int compareIgnoreAsciiCase(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(asciiLower(a[i]));
    const auto y = static_cast<unsigned char>(asciiLower(b[i]));
    // The first differing byte decides, compared unsigned so bytes above 0x7F sort after ASCII.
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // Equal up to the shorter length: the shorter sorts first, so "ab" comes before "AB c".
  return a.size() < b.size() ? -1 : 1;
}

bool startsWithIgnoreAsciiCase(std::string_view text, std::string_view prefix) {
  // The length check comes first, so the substring is never shorter than the prefix.
  return text.size() >= prefix.size() && equalsIgnoreAsciiCase(text.substr(0, prefix.size()), prefix);
}

std::string toAsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiLower(c);
  return out;
}

std::string_view trimmed(std::string_view text, std::string_view blanks) {
  const std::size_t first = text.find_first_not_of(blanks);
  // Empty or all-blank text gives an empty view.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::optional<std::int32_t> parseDecimalInteger(std::string_view text) {
  std::size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  // Only one sign is taken, so "+-1" fails at the digit check.
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) at = 1;
  // Rejects "", "+" and "-".
  if (at == text.size()) return std::nullopt;
  // Magnitudes stop growing past the most negative value, so any run of
  // digits fits.
  constexpr std::int64_t kLimit = 2'147'483'648LL;
  std::int64_t value = 0;
  for (; at < text.size(); ++at) {
    if (!isDecimalDigit(text[at])) return std::nullopt;
    value = value * 10 + (text[at] - '0');
    // Clamping to 2147483649 keeps any number of digits within int64; leading zeros leave value at
    // 0.
    if (value > kLimit) value = kLimit + 1;
  }
  if (negative) value = -value;
  // "-2147483648" becomes -2147483648 and passes; "2147483648" exceeds 2147483647 and fails.
  if (value < -kLimit || value > kLimit - 1) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace platform::text
