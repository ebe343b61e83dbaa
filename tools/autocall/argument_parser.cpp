/*
 * Converts one command word into a COM Variant of a parameter's declared type. parseArgument
 * strips the flag bits and chooses a helper by the base type. Integers try an enumeration value's
 * name first and then decimal text with a per-type range check. Dates take a number or text
 * coerced to VT_DATE, and VARIANT parameters take the literal's own type. Each failure returns
 * false with a sentence naming the word.
 */
#include "tools/autocall/argument_parser.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <limits>

namespace autocall {
namespace {

enum class IntegerText { Valid, Invalid, TooLarge };

// from_chars takes no leading "+", so one is skipped first. "+7" is Valid, "12x" is Invalid
// because of the trailing text, and a 20-digit number is TooLarge. On overflow from_chars still
// consumes every digit, so the stop check passes and the range error is reported.
IntegerText readInteger(const std::string& text, long long& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  if (begin == end) return IntegerText::Invalid;
  const auto [stop, ec] = std::from_chars(begin, end, out);
  if (stop != end) return IntegerText::Invalid;
  if (ec == std::errc::result_out_of_range) return IntegerText::TooLarge;
  return ec == std::errc() ? IntegerText::Valid : IntegerText::Invalid;
}

bool parseInteger(const std::string& text, long long& out) {
  return readInteger(text, out) == IntegerText::Valid;
}

bool parseNumber(const std::string& text, double& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  if (begin == end) return false;
  // from_chars parses "inf" and "nan", but isfinite rejects them. An overflowing value such as
  // 1e999 sets an error code and is rejected too.
  const auto [stop, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && stop == end && std::isfinite(out);
}

bool equalsIgnoringCase(const std::string& a, const char* b) { return com::sameName(a, b); }

// 1 true, 0 false, -1 not a boolean.
int parseBoolean(const Word& word) {
  // A quoted word is never a boolean, so "true" written in quotes fails.
  if (word.quoted) return -1;
  // -1 is accepted because a COM true has all bits set.
  if (equalsIgnoringCase(word.text, "true") || word.text == "-1") return 1;
  if (equalsIgnoringCase(word.text, "false") || word.text == "0") return 0;
  return -1;
}

// Any type not listed rejects every value.
bool inRange(VARTYPE type, long long v) {
  switch (type) {
    case VT_I2: return v >= std::numeric_limits<SHORT>::min() && v <= std::numeric_limits<SHORT>::max();
    case VT_I4: return v >= std::numeric_limits<LONG>::min() && v <= std::numeric_limits<LONG>::max();
    case VT_UI1: return v >= 0 && v <= std::numeric_limits<BYTE>::max();
    case VT_UI4: return v >= 0 && v <= static_cast<long long>(std::numeric_limits<ULONG>::max());
    default: return false;
  }
}

// inRange has already been checked, so these casts do not truncate. The default covers VT_I4.
com::Variant integerValue(VARTYPE type, long long v) {
  switch (type) {
    case VT_I2: return com::Variant::fromShort(static_cast<SHORT>(v));
    case VT_UI1: return com::Variant::fromByte(static_cast<BYTE>(v));
    case VT_UI4: return com::Variant::fromUnsigned(static_cast<ULONG>(v));
    default: return com::Variant::fromLong(static_cast<LONG>(v));
  }
}

bool parseIntegerArgument(const Word& word, VARTYPE type, const std::string& typeName,
                          const com::TypeLibrary* library, com::Variant& value, std::string& error) {
  // An enumeration value's name is looked up before numbers are tried, case-insensitively, and
  // only for bare words.
  if (!word.quoted && library && !typeName.empty()) {
    if (const com::EnumDescription* e = library->findEnum(typeName)) {
      for (const com::EnumValue& v : e->values) {
        if (com::sameName(v.name, word.text)) {
          value = integerValue(type, v.value);
          return true;
        }
      }
    }
  }
  long long v = 0;
  // A quoted word is never taken as an integer, so "5" in quotes is rejected.
  const IntegerText read = word.quoted ? IntegerText::Invalid : readInteger(word.text, v);
  // An overflowing word gets the same message as one outside the type's range, for example 70000
  // for VT_I2.
  if (read == IntegerText::TooLarge) {
    error = word.text + " is out of the range of " + com::variantTypeName(type);
    return false;
  }
  if (read == IntegerText::Invalid) {
    error = word.written() + " is not a decimal integer";
    // The error names the enumeration only when the parameter's type is one.
    if (library && !typeName.empty() && library->findEnum(typeName))
      error += " nor a value of " + typeName;
    return false;
  }
  if (!inRange(type, v)) {
    error = word.text + " is out of the range of " + com::variantTypeName(type);
    return false;
  }
  value = integerValue(type, v);
  return true;
}

bool parseDate(const Word& word, com::Variant& value, std::string& error) {
  double number = 0;
  // A bare number is taken directly as the date's serial value.
  if (!word.quoted && parseNumber(word.text, number)) {
    value = com::Variant::fromDate(number);
    return true;
  }
  const com::Variant text = com::Variant::fromString(word.text);
  // Any other text is left to the Variant's coercion to VT_DATE. A failed coercion is reported
  // with the accepted forms.
  if (FAILED(text.changeType(VT_DATE, value))) {
    error = word.written() + " is not a date (YYYY-MM-DD, HH:MM[:SS] or both)";
    return false;
  }
  return true;
}

bool parseLiteral(const Word& word, com::Variant& value, std::string& error) {
  // Quoted words are always text, even "5".
  if (word.quoted) {
    value = com::Variant::fromString(word.text);
    return true;
  }
  const std::string& t = word.text;
  // empty, null and nothing match only in lower case, while true and false match in any case.
  if (t == "empty") {
    value = com::Variant();
    return true;
  }
  if (t == "null") {
    value = com::Variant::null();
    return true;
  }
  if (t == "nothing") {
    value = com::Variant::fromDispatch(nullptr);
    return true;
  }
  if (equalsIgnoringCase(t, "true") || equalsIgnoringCase(t, "false")) {
    value = com::Variant::fromBool(equalsIgnoringCase(t, "true"));
    return true;
  }
  long long integer = 0;
  if (parseInteger(t, integer)) {
    // An integer outside the LONG range becomes a double. 42 gives an I4, and 3000000000 gives an
    // R8 of 3e9.
    value = inRange(VT_I4, integer) ? com::Variant::fromLong(static_cast<LONG>(integer))
                                    : com::Variant::fromDouble(static_cast<double>(integer));
    return true;
  }
  double number = 0;
  if (parseNumber(t, number)) {
    value = com::Variant::fromDouble(number);
    return true;
  }
  error = t + " is not a literal (quote text; or give a number, true, false, empty, null or nothing)";
  return false;
}

}  // namespace

bool parseArgument(const Word& word, VARTYPE declared, const std::string& typeName,
                   const com::TypeLibrary* library, com::Variant& value, std::string& error) {
  // VT_TYPEMASK removes flag bits such as VT_BYREF, so a by-reference LONG is parsed as a VT_I4.
  const VARTYPE type = declared & VT_TYPEMASK;
  switch (type) {
    case VT_BSTR:
      // Text parameters accept any word, quoted or bare, unchanged.
      value = com::Variant::fromString(word.text);
      return true;
    case VT_I2:
    case VT_I4:
    case VT_UI1:
    case VT_UI4:
      return parseIntegerArgument(word, type, typeName, library, value, error);
    case VT_BOOL: {
      const int b = parseBoolean(word);
      if (b < 0) {
        error = word.written() + " is not a boolean (true, false, -1 or 0)";
        return false;
      }
      value = com::Variant::fromBool(b == 1);
      return true;
    }
    case VT_R4:
    case VT_R8: {
      double number = 0;
      if (word.quoted || !parseNumber(word.text, number)) {
        error = word.written() + " is not a number";
        return false;
      }
      // A double beyond the float range, such as 1e39, is rejected for VT_R4 rather than
      // converted.
      if (type == VT_R4 && std::fabs(number) > FLT_MAX) {
        error = word.text + " is out of the range of VT_R4";
        return false;
      }
      value = type == VT_R4 ? com::Variant::fromFloat(static_cast<float>(number))
                            : com::Variant::fromDouble(number);
      return true;
    }
    case VT_DATE:
      return parseDate(word, value, error);
    case VT_VARIANT:
      return parseLiteral(word, value, error);
    case VT_DISPATCH:
    case VT_UNKNOWN:
      // Only a bare nothing is accepted, because a quoted "nothing" is text.
      if (!word.quoted && word.text == "nothing") {
        value = type == VT_DISPATCH ? com::Variant::fromDispatch(nullptr)
                                    : com::Variant::fromUnknown(nullptr);
        return true;
      }
      error = word.written() + " is not an object (only nothing can be given)";
      return false;
    default:
      error = "autocall cannot give a value of type " + com::variantTypeName(type);
      return false;
  }
}

}  // namespace autocall
