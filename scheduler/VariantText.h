// Conversions of the VARIANT arguments of the scheduler's members: the Date
// and Time of a schedule as text, and a weekday or day of month as an
// integer. By-reference variants are read through their reference.
//
// As text: a text unchanged, empty as the empty text, integers in decimal,
// reals in the shortest form that reads back ("." as the decimal point),
// dates in the short date format with the long time when the time is not
// midnight. Any other kind (null, boolean, error, objects) throws
// rtl::VariantConversionError, "Invalid variant type conversion".
//
// As an integer: the published coercion of VARIANTs (texts parse, reals
// round half to even, empty is 0); a value that does not convert, or does
// not fit in 32 bits, throws rtl::VariantConversionError.
#pragma once
#include <string>

#include "platform/com/types.h"
#include "platform/com/variant.h"

namespace variant_text {

[[nodiscard]] std::string VariantToText(const VARIANT& value);
[[nodiscard]] LONG VariantToInteger(const VARIANT& value);

}  // namespace variant_text
