/*
 * Both conversions let the system API handle by-reference variants: VariantToText copies the
 * variant with VariantCopyInd into a plain one and then switches on its type, and VariantToInteger
 * coerces with VariantChangeType to VT_I4. Both turn any failure of those calls into
 * rtl::VariantConversionError.
 */
#include "scheduler/VariantText.h"

#include <charconv>

#include "platform/rtl/date_format.h"
#include "platform/rtl/errors.h"
#include "platform/rtl/text_conversion.h"

namespace variant_text {
namespace {

// std::to_chars without a precision gives the shortest text that reads back; 64 characters hold
// any float or double.
template <class Real>
std::string shortestText(Real value) {
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

}  // namespace

std::string VariantToText(const VARIANT& value) {
  com::Variant plain;
  if (FAILED(VariantCopyInd(plain.ptr(), &value))) throw rtl::VariantConversionError();
  const VARIANT& v = plain.get();
  switch (v.vt) {
    case VT_EMPTY: return {};
    case VT_BSTR: return com::bstrToUtf8(v.bstrVal);
    case VT_I2: return rtl::integerToText(v.iVal);
    case VT_I4: return rtl::integerToText(v.lVal);
    case VT_UI1: return rtl::integerToText(v.bVal);
    case VT_UI4: return std::to_string(v.ulVal);
    case VT_R4: return shortestText(v.fltVal);
    case VT_R8: return shortestText(v.dblVal);
    case VT_DATE: return rtl::dateTimeToText(v.date);
    default: throw rtl::VariantConversionError();
  }
}

LONG VariantToInteger(const VARIANT& value) {
  com::Variant converted;
  if (FAILED(VariantChangeType(converted.ptr(), &value, 0, VT_I4))) throw rtl::VariantConversionError();
  return converted.get().lVal;
}

}  // namespace variant_text
