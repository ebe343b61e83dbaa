// VARIANT: the self-describing value that crosses dispatch interfaces, with the
// types the interfaces of this system use and their by-reference forms for out
// and in-out parameters.
//
// Ownership: a VARIANT of type VT_BSTR owns its string, VT_DISPATCH and
// VT_UNKNOWN own one reference; VariantClear releases them. By-reference forms
// (VT_BYREF | type) own nothing: they point at the caller's storage.
//
// VariantChangeType follows the published coercion rules for these types:
// numbers convert to each other with rounding half to even and a range check
// (DISP_E_OVERFLOW), booleans are -1 and 0 as numbers and any non-zero number
// is true, strings parse as numbers ("&H" hexadecimal and "&O" octal too),
// "True" and "False" in any case as booleans, and dates in the forms
// "YYYY-MM-DD", "HH:MM[:SS]" and "YYYY-MM-DD HH:MM[:SS]" (which is also how a
// date prints). Empty converts to 0, FALSE or ""; Null converts to nothing else;
// a VT_DISPATCH converts through its value property (DISPID 0). A value that
// cannot convert gives DISP_E_TYPEMISMATCH, an unsupported type DISP_E_BADVARTYPE.
// Text conversions are locale-independent ("." is the decimal point).
#pragma once
#include <string>
#include <string_view>

#include "platform/com/bstr.h"
#include "platform/com/hresult.h"
#include "platform/com/types.h"

class IUnknown;
class IDispatch;

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,  // only with VT_BYREF, and as a declared parameter type
  VT_UNKNOWN = 13,
  VT_UI1 = 17,
  VT_UI4 = 19,
  VT_VOID = 24,     // declared result type of a member that returns nothing
  VT_HRESULT = 25,  // declared result type of a vtable member
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

struct VARIANT;

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    DATE date;
    ULONG ulVal;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    BYTE* pbVal;
    SHORT* piVal;
    LONG* plVal;
    ULONG* pulVal;
    FLOAT* pfltVal;
    DOUBLE* pdblVal;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    DATE* pdate;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    VARIANT* pvarVal;
    void* byref;
  };
};
using VARIANTARG = VARIANT;

// Flags of VariantChangeType.
inline constexpr USHORT VARIANT_NOVALUEPROP = 0x01;  // no value property of objects
inline constexpr USHORT VARIANT_ALPHABOOL = 0x02;    // booleans print "True"/"False", not -1/0

void VariantInit(VARIANT* v);
// Releases what `v` owns and leaves it VT_EMPTY; DISP_E_BADVARTYPE (and `v`
// untouched) for a type this layer does not know.
HRESULT VariantClear(VARIANT* v);
// Clears `dest`, then copies `src` deeply (new string, new reference);
// by-reference forms copy the pointer.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// As VariantCopy, but a by-reference `src` is copied as the value it points at.
HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src);
// Converts `src` (dereferenced when by-reference) to type `vt` into `dest`.
// `dest` may be `src`. On failure `dest` is left as it was.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt);

namespace com {

// True when `vt` (without VT_BYREF) is a value type this layer handles.
[[nodiscard]] bool isSupportedValueType(VARTYPE vt);

// "VT_I4", "VT_BYREF|VT_BSTR": for messages.
[[nodiscard]] std::string variantTypeName(VARTYPE vt);

// Owns one VARIANT and clears it on destruction; copying copies deeply.
class Variant {
 public:
  Variant() { VariantInit(&value_); }
  Variant(const Variant& other);
  Variant(Variant&& other) noexcept;
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept;
  ~Variant() { VariantClear(&value_); }

  // Takes over a VARIANT whose contents the caller no longer owns.
  [[nodiscard]] static Variant attach(const VARIANT& owned);
  [[nodiscard]] static Variant copyOf(const VARIANT& borrowed);

  [[nodiscard]] static Variant fromShort(SHORT v);
  [[nodiscard]] static Variant fromLong(LONG v);
  [[nodiscard]] static Variant fromByte(BYTE v);
  [[nodiscard]] static Variant fromUnsigned(ULONG v);
  [[nodiscard]] static Variant fromFloat(FLOAT v);
  [[nodiscard]] static Variant fromDouble(DOUBLE v);
  [[nodiscard]] static Variant fromDate(DATE v);
  [[nodiscard]] static Variant fromBool(bool v);
  [[nodiscard]] static Variant fromString(std::string_view utf8);
  [[nodiscard]] static Variant fromBstr(const Bstr& text);
  [[nodiscard]] static Variant fromError(SCODE code);
  [[nodiscard]] static Variant null();
  // Adds a reference to `object` (which may be null).
  [[nodiscard]] static Variant fromDispatch(IDispatch* object);
  [[nodiscard]] static Variant fromUnknown(IUnknown* object);
  // VT_BYREF | vt pointing at `storage`, which the caller keeps alive.
  [[nodiscard]] static Variant reference(VARTYPE vt, void* storage);

  [[nodiscard]] VARTYPE type() const { return value_.vt; }
  [[nodiscard]] const VARIANT& get() const { return value_; }
  [[nodiscard]] VARIANT* ptr() { return &value_; }
  // Gives up ownership of the contents.
  [[nodiscard]] VARIANT detach();
  void clear() { VariantClear(&value_); }

  // The value converted to `vt`; the failure's HRESULT otherwise.
  [[nodiscard]] HRESULT changeType(VARTYPE vt, Variant& out) const;
  // Convenience readers: false when the value does not convert.
  [[nodiscard]] bool toLong(LONG& out) const;
  [[nodiscard]] bool toBool(bool& out) const;
  [[nodiscard]] bool toString(std::string& out) const;

 private:
  VARIANT value_;
};

}  // namespace com
