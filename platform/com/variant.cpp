/*
 * Implements the VARIANT lifecycle functions and the owning Variant wrapper on top of three
 * helpers: borrowValue turns a possibly by-reference value into a non-owning by-value view,
 * copyValue turns a by-value VARIANT into an owned copy, and zero resets a VARIANT to VT_EMPTY.
 * The copy functions build their result in a local VARIANT before clearing the destination, so a
 * failure leaves the destination as it was. Most Variant factories fill a default-empty value
 * through the holding template. The changeType, toLong, toBool and toString converters go through
 * VariantChangeType with no flags.
 */
#include "platform/com/variant.h"

#include <cstring>

#include "platform/com/dispatch.h"
#include "platform/com/variant_internal.h"

namespace com::variant_detail {

// VT_VARIANT is not in this list, so a VARIANT whose vt is plain VT_VARIANT is rejected by every
// caller of this check; isReferenceType accepts it only with VT_BYREF.
bool isValueType(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_R4: case VT_R8:
    case VT_DATE: case VT_BSTR: case VT_DISPATCH: case VT_ERROR: case VT_BOOL:
    case VT_UNKNOWN: case VT_UI1: case VT_UI4:
      return true;
    default:
      return false;
  }
}

// The base must be VT_VARIANT or a value type other than Empty and Null. Example: VT_BYREF|VT_I4
// (0x4003) passes, VT_BYREF|VT_NULL fails.
bool isReferenceType(VARTYPE vt) {
  if (!(vt & VT_BYREF)) return false;
  const VARTYPE base = vt & ~VT_BYREF;
  if (base == VT_VARIANT) return true;
  return isValueType(base) && base != VT_EMPTY && base != VT_NULL;
}

// Every byte is cleared, the union and reserved words included, so a zeroed VARIANT owns nothing
// and clearing it releases nothing.
void zero(VARIANT& v) {
  std::memset(&v, 0, sizeof v);
  v.vt = VT_EMPTY;
}

// Fills view with a non-owning by-value copy: strings and interface pointers are shared with src
// and get no AddRef. So view must never be cleared, and it stays valid only while src and what src
// points at stay alive.
HRESULT borrowValue(const VARIANT& src, VARIANT& view, int depth) {
  if (!(src.vt & VT_BYREF)) {
    if (!isValueType(src.vt)) return DISP_E_BADVARTYPE;
    view = src;
    return S_OK;
  }
  if (!isReferenceType(src.vt)) return DISP_E_BADVARTYPE;
  // A reference form with a null pointer has nothing to read.
  if (!src.byref) return E_INVALIDARG;
  // view starts zeroed, so the union bytes beyond the field set below are zero.
  zero(view);
  const VARTYPE base = src.vt & ~VT_BYREF;
  view.vt = base;
  switch (base) {
    case VT_I2: view.iVal = *src.piVal; break;
    case VT_I4: view.lVal = *src.plVal; break;
    case VT_R4: view.fltVal = *src.pfltVal; break;
    case VT_R8: view.dblVal = *src.pdblVal; break;
    case VT_DATE: view.date = *src.pdate; break;
    case VT_BSTR: view.bstrVal = *src.pbstrVal; break;
    case VT_DISPATCH: view.pdispVal = *src.ppdispVal; break;
    case VT_ERROR: view.scode = *src.pscode; break;
    case VT_BOOL: view.boolVal = *src.pboolVal; break;
    case VT_UNKNOWN: view.punkVal = *src.ppunkVal; break;
    case VT_UI1: view.bVal = *src.pbVal; break;
    case VT_UI4: view.ulVal = *src.pulVal; break;
    case VT_VARIANT:
      // depth allows one hop through VT_BYREF|VT_VARIANT. The inner VARIANT may itself be a
      // by-reference scalar (VT_BYREF|VT_VARIANT pointing at VT_BYREF|VT_I4 works), but a second
      // VT_BYREF|VT_VARIANT fails.
      if (depth > 0) return E_INVALIDARG;  // a reference to a reference
      return borrowValue(*src.pvarVal, view, depth + 1);
    default:
      return DISP_E_BADVARTYPE;
  }
  return S_OK;
}

// Makes out an owned copy of a by-value src. A non-null string is duplicated with its length, so
// embedded zeros survive. An interface pointer gets one more reference, and every other type
// copies its bits. On E_OUTOFMEMORY, out is left VT_EMPTY.
HRESULT copyValue(const VARIANT& src, VARIANT& out) {
  zero(out);
  if (src.vt == VT_BSTR && src.bstrVal) {
    BSTR b = SysAllocStringLen(src.bstrVal, SysStringLen(src.bstrVal));
    if (!b) return E_OUTOFMEMORY;
    out.vt = VT_BSTR;
    out.bstrVal = b;
    return S_OK;
  }
  out = src;
  if ((src.vt == VT_DISPATCH || src.vt == VT_UNKNOWN) && src.punkVal) src.punkVal->AddRef();
  return S_OK;
}

}  // namespace com::variant_detail

using namespace com::variant_detail;

void VariantInit(VARIANT* v) {
  if (v) zero(*v);
}

// A by-reference value owns nothing, so only its type is checked before zeroing. An unknown type
// returns before zero(), which leaves v untouched.
HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_INVALIDARG;
  if (v->vt & VT_BYREF) {
    if (!isReferenceType(v->vt)) return DISP_E_BADVARTYPE;
  } else if (!isValueType(v->vt)) {
    return DISP_E_BADVARTYPE;
  } else if (v->vt == VT_BSTR) {
    SysFreeString(v->bstrVal);
  } else if ((v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) && v->punkVal) {
    v->punkVal->Release();
  }
  zero(*v);
  return S_OK;
}

namespace {

// Clears `dest` and moves `copy` into it; when `dest` does not clear, the
// copy is dropped and `dest` stays as it was.
HRESULT replaceWith(VARIANT* dest, VARIANT& copy) {
  const HRESULT hr = VariantClear(dest);
  if (FAILED(hr)) {
    VariantClear(&copy);
    return hr;
  }
  *dest = copy;
  return S_OK;
}

}  // namespace

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (!dest || !src) return E_INVALIDARG;
  // Copying onto itself would change nothing, so the function returns before allocating.
  if (dest == src) return S_OK;
  if (!isValueType(src->vt) && !isReferenceType(src->vt)) return DISP_E_BADVARTYPE;
  VARIANT copy;
  // A by-reference source copies only the pointer and type, so dest shares the caller's storage
  // and owns nothing. A value source is copied deeply before dest is cleared.
  const HRESULT hr = (src->vt & VT_BYREF) ? (copy = *src, S_OK) : copyValue(*src, copy);
  if (FAILED(hr)) return hr;
  return replaceWith(dest, copy);
}

// borrowValue dereferences src first, and copyValue then duplicates the string or adds a
// reference, so dest owns a value independent of src. Example: VT_BYREF|VT_I4 pointing at 7 gives
// dest VT_I4 7.
HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src) {
  if (!dest || !src) return E_INVALIDARG;
  VARIANT view;
  HRESULT hr = borrowValue(*src, view);
  if (FAILED(hr)) return hr;
  VARIANT copy;
  hr = copyValue(view, copy);
  if (FAILED(hr)) return hr;
  return replaceWith(dest, copy);
}

namespace com {

bool isSupportedValueType(VARTYPE vt) { return isValueType(vt); }

// Only the VT_BYREF bit is named. A base not listed prints as its number, so 0x4014 gives
// "VT_BYREF|VT_20".
std::string variantTypeName(VARTYPE vt) {
  std::string prefix = (vt & VT_BYREF) ? "VT_BYREF|" : "";
  switch (vt & ~VT_BYREF) {
    case VT_EMPTY: return prefix + "VT_EMPTY";
    case VT_NULL: return prefix + "VT_NULL";
    case VT_I2: return prefix + "VT_I2";
    case VT_I4: return prefix + "VT_I4";
    case VT_R4: return prefix + "VT_R4";
    case VT_R8: return prefix + "VT_R8";
    case VT_DATE: return prefix + "VT_DATE";
    case VT_BSTR: return prefix + "VT_BSTR";
    case VT_DISPATCH: return prefix + "VT_DISPATCH";
    case VT_ERROR: return prefix + "VT_ERROR";
    case VT_BOOL: return prefix + "VT_BOOL";
    case VT_VARIANT: return prefix + "VT_VARIANT";
    case VT_UNKNOWN: return prefix + "VT_UNKNOWN";
    case VT_UI1: return prefix + "VT_UI1";
    case VT_UI4: return prefix + "VT_UI4";
    case VT_VOID: return prefix + "VT_VOID";
    case VT_HRESULT: return prefix + "VT_HRESULT";
    default: return prefix + "VT_" + std::to_string(vt & ~VT_BYREF);
  }
}

// value_ is made VT_EMPTY first because VariantCopy clears its destination before storing. If the
// copy fails, the new Variant stays VT_EMPTY.
Variant::Variant(const Variant& other) {
  VariantInit(&value_);
  VariantCopy(&value_, &other.value_);
}

// Zeroing the source leaves it VT_EMPTY, so its destructor releases nothing that now belongs to
// this object.
Variant::Variant(Variant&& other) noexcept : value_(other.value_) { zero(other.value_); }

// VariantCopy clears the old value only after the deep copy succeeds, so on failure this object
// keeps its previous value.
Variant& Variant::operator=(const Variant& other) {
  if (this != &other) VariantCopy(&value_, &other.value_);
  return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
  if (this != &other) {
    VariantClear(&value_);
    value_ = other.value_;
    zero(other.value_);
  }
  return *this;
}

// The default value is VT_EMPTY, so overwriting it loses nothing; the destructor later clears what
// owned holds.
Variant Variant::attach(const VARIANT& owned) {
  Variant v;
  v.value_ = owned;
  return v;
}

// On failure (unknown type, no memory) VariantCopy leaves the destination untouched, so the result
// is VT_EMPTY.
Variant Variant::copyOf(const VARIANT& borrowed) {
  Variant v;
  VariantCopy(&v.value_, &borrowed);
  return v;
}

namespace {

// A Variant of type `vt` whose union member `field` holds `x`.
template <class Field, class Value>
Variant holding(VARTYPE vt, Field VARIANT::*field, Value x) {
  // v starts VT_EMPTY. The type is set first, then the union member, with x converted to that
  // member's type.
  Variant v;
  v.ptr()->vt = vt;
  v.ptr()->*field = x;
  return v;
}

}  // namespace

Variant Variant::fromShort(SHORT x) { return holding(VT_I2, &VARIANT::iVal, x); }
Variant Variant::fromLong(LONG x) { return holding(VT_I4, &VARIANT::lVal, x); }
Variant Variant::fromByte(BYTE x) { return holding(VT_UI1, &VARIANT::bVal, x); }
Variant Variant::fromUnsigned(ULONG x) { return holding(VT_UI4, &VARIANT::ulVal, x); }
Variant Variant::fromFloat(FLOAT x) { return holding(VT_R4, &VARIANT::fltVal, x); }
Variant Variant::fromDouble(DOUBLE x) { return holding(VT_R8, &VARIANT::dblVal, x); }
Variant Variant::fromDate(DATE x) { return holding(VT_DATE, &VARIANT::date, x); }
Variant Variant::fromError(SCODE code) { return holding(VT_ERROR, &VARIANT::scode, code); }

Variant Variant::fromBool(bool x) {
  return holding(VT_BOOL, &VARIANT::boolVal, x ? VARIANT_TRUE : VARIANT_FALSE);
}

// When bstrFromUtf8 gives null, the type stays VT_EMPTY, so the result never claims a null string.
Variant Variant::fromString(std::string_view utf8) {
  Variant v;
  v.value_.bstrVal = bstrFromUtf8(utf8);
  if (v.value_.bstrVal) v.value_.vt = VT_BSTR;
  return v;
}

// detach hands the temporary Bstr's string to the Variant, which frees it when cleared.
Variant Variant::fromBstr(const Bstr& text) { return holding(VT_BSTR, &VARIANT::bstrVal, Bstr(text).detach()); }

Variant Variant::null() {
  Variant v;
  v.value_.vt = VT_NULL;
  return v;
}

// The new Variant owns one reference.
Variant Variant::fromDispatch(IDispatch* object) {
  // This AddRef is the reference the VT_DISPATCH value owns; VariantClear releases it.
  if (object) object->AddRef();
  return holding(VT_DISPATCH, &VARIANT::pdispVal, object);
}

Variant Variant::fromUnknown(IUnknown* object) {
  if (object) object->AddRef();
  return holding(VT_UNKNOWN, &VARIANT::punkVal, object);
}

// The result owns nothing, because VariantClear zeroes a by-reference value without touching
// storage.
Variant Variant::reference(VARTYPE vt, void* storage) {
  return holding(static_cast<VARTYPE>(vt | VT_BYREF), &VARIANT::byref, storage);
}

// Zeroing value_ keeps the destructor from releasing contents the caller now owns.
VARIANT Variant::detach() {
  VARIANT out = value_;
  zero(value_);
  return out;
}

// Converts into a separate result and moves it into out only on success. So out keeps its value on
// failure, and out may be this object itself.
HRESULT Variant::changeType(VARTYPE vt, Variant& out) const {
  Variant result;
  const HRESULT hr = VariantChangeType(&result.value_, &value_, 0, vt);
  if (SUCCEEDED(hr)) out = std::move(result);
  return hr;
}

// Flags are 0, so the string "&H10" reads as 16, and the double 2.5 reads as 2 by rounding half to
// even.
bool Variant::toLong(LONG& out) const {
  Variant r;
  if (FAILED(changeType(VT_I4, r))) return false;
  out = r.value_.lVal;
  return true;
}

bool Variant::toBool(bool& out) const {
  Variant r;
  if (FAILED(changeType(VT_BOOL, r))) return false;
  out = r.value_.boolVal != 0;
  return true;
}

// Without VARIANT_ALPHABOOL, a true boolean reads as "-1".
bool Variant::toString(std::string& out) const {
  Variant r;
  if (FAILED(changeType(VT_BSTR, r))) return false;
  out = bstrToUtf8(r.value_.bstrVal);
  return true;
}

// After the three strings are freed, every field is reset, so the EXCEPINFO can be reused or
// cleared again.
void clearExcepInfo(EXCEPINFO& info) {
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
  info = EXCEPINFO{};
}

}  // namespace com
