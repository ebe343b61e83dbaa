/*
 * Turns tag values to and from text, with floats handled the same whatever the process locale is.
 * Floats are written and read inside a short per-thread switch to one shared C locale. Float text
 * must also pass a grammar check before strtod reads it. Booleans read from a word in any letter
 * case or from 1/0, and integers read through strtol and are clamped to 32 bits.
 */
#include "tagstore/tag_value_text.h"

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>

#include "platform/text/ascii.h"

namespace tag_value_text {
namespace {

locale_t cLocale() {
  // Made once on first use and then shared. If newlocale fails, c is null and inCLocale runs f
  // under the thread's current locale.
  static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// Runs f with the C locale for this thread, so "." stays the decimal point.
template <typename F>
auto inCLocale(F f) {
  const locale_t c = cLocale();
  // uselocale returns the thread's previous locale, which is put back after f so the caller's
  // setting survives.
  const locale_t previous = c ? ::uselocale(c) : static_cast<locale_t>(nullptr);
  auto result = f();
  if (c) ::uselocale(previous);
  return result;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// [blanks][sign](digits[.digits]|.digits)[(e|E)[sign]digits], nothing after.
bool isDecimalNumber(std::string_view s) {
  std::size_t p = 0;
  while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p]))) ++p;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) ++p;
  std::size_t digits = 0;
  while (p < s.size() && isDigit(s[p])) ++p, ++digits;
  if (p < s.size() && s[p] == '.') {
    ++p;
    while (p < s.size() && isDigit(s[p])) ++p, ++digits;
  }
  // A sign or point with no digit at all, such as "-." or ".", fails here.
  if (digits == 0) return false;
  if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
    ++p;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) ++p;
    std::size_t exponent = 0;
    while (p < s.size() && isDigit(s[p])) ++p, ++exponent;
    // An exponent mark needs at least one digit, so "1e" and "1e+" are refused.
    if (exponent == 0) return false;
  }
  return p == s.size();
}

}  // namespace

std::string FormatBool(bool value) { return value ? "TRUE" : "FALSE"; }

std::string FormatInt(std::int32_t value) { return std::to_string(value); }

std::string FormatFloat(double value) {
  char buffer[64];
  inCLocale([&] { return std::snprintf(buffer, sizeof buffer, "%g", value); });
  std::string text = buffer;
  const std::size_t e = text.find_first_of("eE");
  // Pads the exponent digits after the sign: for "1e+20", e is 1 and two digits follow, so one
  // zero is inserted, giving "1e+020".
  if (e != std::string::npos && e + 1 < text.size() && (text[e + 1] == '+' || text[e + 1] == '-')) {
    const std::size_t digits = text.size() - (e + 2);
    if (digits < 3) text.insert(e + 2, 3 - digits, '0');
  }
  return text;
}

std::optional<bool> ParseBool(std::string_view text) {
  if (platform::text::equalsIgnoreAsciiCase(text, "true") || text == "1") return true;
  if (platform::text::equalsIgnoreAsciiCase(text, "false") || text == "0") return false;
  return std::nullopt;
}

std::optional<std::int32_t> ParseInt(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  // Any text left after the number, such as "12a", is refused. Leading blanks and a sign are
  // accepted because strtol skips and reads them.
  if (end == text.c_str() || *end != '\0' || end != text.c_str() + text.size()) return std::nullopt;
  // Values out of range are clamped rather than refused: "3000000000" yields 2147483647.
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

std::optional<double> ParseFloat(const std::string& text) {
  // The grammar check keeps out forms strtod would accept, such as hex, inf and nan.
  if (!isDecimalNumber(text)) return std::nullopt;
  char* end = nullptr;
  const double value = inCLocale([&] { return std::strtod(text.c_str(), &end); });
  if (end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

}  // namespace tag_value_text
