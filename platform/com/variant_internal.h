// Internals shared by variant.cpp and variant_conversion.cpp: type checks,
// borrowed views through references, and deep copies of values.
#pragma once
#include "platform/com/variant.h"

namespace com::variant_detail {

[[nodiscard]] bool isValueType(VARTYPE vt);
[[nodiscard]] bool isReferenceType(VARTYPE vt);
void zero(VARIANT& v);
// A by-value view of `src` without ownership: by-reference forms are read
// through their pointer. The view must not be cleared.
[[nodiscard]] HRESULT borrowValue(const VARIANT& src, VARIANT& view, int depth = 0);
// A new owned copy of a by-value VARIANT (new string, added reference).
[[nodiscard]] HRESULT copyValue(const VARIANT& src, VARIANT& out);
// Converts the by-value, borrowed `in` to `vt` into a new owned `out`.
[[nodiscard]] HRESULT convert(const VARIANT& in, VARTYPE vt, USHORT flags, VARIANT& out,
                              int depth = 0);

}  // namespace com::variant_detail
