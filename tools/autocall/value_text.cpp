#include "tools/autocall/value_text.h"

#include <cstdio>

#include "platform/com/bstr.h"
#include "platform/com/hresult.h"

namespace autocall {

std::string quoteText(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      // A length of 0 means the bytes from i do not start a valid UTF-8 sequence.
      const std::size_t length = com::utf8SequenceLength(text.substr(i));
      if (length == 0) {
        // A byte that is not UTF-8 (from an 8-bit file): its escape, which
        // reads back as the same byte.
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
        out += escaped;
      } else {
        out.append(text.substr(i, length));
        // The loop's ++i adds the last step, so a 2-byte sequence advances i by 2 in total.
        i += length - 1;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\v': out += "\\v"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\%03o", byte);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

namespace {

std::string formatFloat(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

std::string formatValue(const VARIANT& value) {
  if (value.vt & VT_BYREF) {
    // A null reference prints like a null object.
    if (!value.byref) return "nothing";
    com::Variant target;
    // VariantCopyInd copies the pointed-at value into target; the plain value is then printed by
    // the same function.
    if (FAILED(VariantCopyInd(target.ptr(), &value))) return "<" + com::variantTypeName(value.vt) + ">";
    return formatValue(target.get());
  }
  switch (value.vt) {
    case VT_EMPTY: return "empty";
    case VT_NULL: return "null";
    case VT_I2: return std::to_string(value.iVal);
    case VT_I4: return std::to_string(value.lVal);
    case VT_UI1: return std::to_string(value.bVal);
    case VT_UI4: return std::to_string(value.ulVal);
    case VT_R4: return formatFloat(value.fltVal);
    case VT_R8: return formatFloat(value.dblVal);
    case VT_BOOL: return value.boolVal ? "true" : "false";
    case VT_BSTR: return quoteText(com::bstrToUtf8(value.bstrVal));
    case VT_DATE: {
      com::Variant text;
      // The conversion gives the date's text form, which is also what a DATE argument accepts; if
      // it fails, the raw day count is printed.
      if (SUCCEEDED(VariantChangeType(text.ptr(), &value, 0, VT_BSTR)))
        return quoteText(com::bstrToUtf8(text.get().bstrVal));
      return formatFloat(value.date);
    }
    case VT_ERROR: return "error(" + com::formatHresult(value.scode) + ")";
    case VT_DISPATCH: return value.pdispVal ? "object" : "nothing";
    case VT_UNKNOWN: return value.punkVal ? "object" : "nothing";
    default: return "<" + com::variantTypeName(value.vt) + ">";
  }
}

}  // namespace autocall
