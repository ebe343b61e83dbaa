// How autocall prints values: text in double quotes with C escapes, integers
// in decimal, floats in %g, booleans true/false, an empty value as `empty`.
// Dates print as their text form in quotes (the form a DATE argument takes),
// objects as `object` or `nothing`, error values as error(0xXXXXXXXX).
// By-reference values print as the value they point at.
#pragma once
#include <string>
#include <string_view>

#include "platform/com/variant.h"

namespace autocall {

// `text` (UTF-8) in double quotes; quotes, backslashes and control
// characters escaped as in C (\n, \t, ... and \ooo octal for the others),
// and each byte that is not part of a valid UTF-8 sequence as \xHH.
[[nodiscard]] std::string quoteText(std::string_view text);

// The printed form of a value.
[[nodiscard]] std::string formatValue(const VARIANT& value);

}  // namespace autocall
