// The texts of tag values: how booleans, integers and floats are written and
// when a text counts as one of them. Independent of the process locale.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tag_value_text {

// "TRUE" or "FALSE".
[[nodiscard]] std::string FormatBool(bool value);
// "%d".
[[nodiscard]] std::string FormatInt(std::int32_t value);
// "%g" with the exponent signed and at least three digits: 1e+020, 1.5e-005.
[[nodiscard]] std::string FormatFloat(double value);

// true for "true" (any letter case) or "1", false for "false" or "0".
[[nodiscard]] std::optional<bool> ParseBool(std::string_view text);
// Non-empty text that a base-10 strtol consumes whole; clamped to 32 bits.
[[nodiscard]] std::optional<std::int32_t> ParseInt(const std::string& text);
// Non-empty text that strtod consumes whole, decimal forms only (no hex,
// infinity or NaN words), with "." as the decimal point.
[[nodiscard]] std::optional<double> ParseFloat(const std::string& text);

}  // namespace tag_value_text
