// How C++ parameter and result types of bound members meet VARIANT slots.
// Internal to dispatch_table.h: a bound member's parameters may be
//   in:   bool, SHORT/VARIANT_BOOL, LONG/BOOL, BYTE, ULONG, float, double/DATE,
//         an enum of 32 bits, BSTR (borrowed for the call), std::string (UTF-8),
//         IDispatch*, IUnknown* (borrowed), VARIANT or const VARIANT& (borrowed);
//   out:  a pointer to any of those (BSTR* receives a string the caller will own,
//         VARIANT* an initialised VARIANT);
// and return void, HRESULT, or (for dispinterface members with a result type)
// one of the in types, whose ownership passes to the caller.
#pragma once
#include <string>
#include <type_traits>
#include <utility>

#include "platform/com/bstr.h"
#include "platform/com/dispatch.h"
#include "platform/com/variant.h"

namespace com::dispatch_detail {

// Reads a numeric or boolean slot as U.
template <class U>
U readNumber(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2: return static_cast<U>(v.iVal);
    case VT_I4: return static_cast<U>(v.lVal);
    case VT_ERROR: return static_cast<U>(v.scode);
    case VT_UI1: return static_cast<U>(v.bVal);
    case VT_UI4: return static_cast<U>(v.ulVal);
    case VT_R4: return static_cast<U>(v.fltVal);
    case VT_R8: return static_cast<U>(v.dblVal);
    case VT_DATE: return static_cast<U>(v.date);
    default: return U{};
  }
}

// Stores `value` in a slot whose type is already set.
template <class U>
void storeNumber(VARIANT& v, U value) {
  switch (v.vt) {
    case VT_I2: v.iVal = static_cast<SHORT>(value); break;
    case VT_I4: v.lVal = static_cast<LONG>(value); break;
    case VT_ERROR: v.scode = static_cast<SCODE>(value); break;
    case VT_UI1: v.bVal = static_cast<BYTE>(value); break;
    case VT_UI4: v.ulVal = static_cast<ULONG>(value); break;
    case VT_R4: v.fltVal = static_cast<FLOAT>(value); break;
    case VT_R8: v.dblVal = static_cast<DOUBLE>(value); break;
    case VT_DATE: v.date = static_cast<DATE>(value); break;
    case VT_BOOL: v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; break;
    default: break;
  }
}

// accepts(vt): whether U may stand for a declared type.
// borrow(slot): the value of an in parameter (the slot keeps ownership).
// take(slot): the starting value of an out parameter (ownership moves out).
// give(slot, value): stores a value back (ownership moves in).
template <class U, class Enable = void>
struct ValueTraits;  // no binding for this C++ type

template <>
struct ValueTraits<bool> {
  static bool accepts(VARTYPE vt) { return vt == VT_BOOL; }
  static bool borrow(const VARIANT& v) { return v.boolVal != 0; }
  static bool take(VARIANT& v) { return v.boolVal != 0; }
  static void give(VARIANT& v, bool value) { v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; }
};

// SHORT, which is also VARIANT_BOOL: a boolean comes in as -1 or 0.
template <>
struct ValueTraits<SHORT> {
  static bool accepts(VARTYPE vt) { return vt == VT_I2 || vt == VT_BOOL; }
  static SHORT borrow(const VARIANT& v) {
    if (v.vt == VT_BOOL) return v.boolVal ? VARIANT_TRUE : VARIANT_FALSE;
    return v.iVal;
  }
  static SHORT take(VARIANT& v) { return borrow(v); }
  static void give(VARIANT& v, SHORT value) { storeNumber(v, value); }
};

// LONG, which is also BOOL and HRESULT: a boolean comes in as TRUE or FALSE.
template <>
struct ValueTraits<LONG> {
  static bool accepts(VARTYPE vt) { return vt == VT_I4 || vt == VT_ERROR || vt == VT_BOOL; }
  static LONG borrow(const VARIANT& v) {
    if (v.vt == VT_BOOL) return v.boolVal ? TRUE : FALSE;
    return readNumber<LONG>(v);
  }
  static LONG take(VARIANT& v) { return borrow(v); }
  static void give(VARIANT& v, LONG value) { storeNumber(v, value); }
};

template <class U>
struct NumberTraits {
  static U borrow(const VARIANT& v) { return readNumber<U>(v); }
  static U take(VARIANT& v) { return readNumber<U>(v); }
  static void give(VARIANT& v, U value) { storeNumber(v, value); }
};

template <>
struct ValueTraits<BYTE> : NumberTraits<BYTE> {
  static bool accepts(VARTYPE vt) { return vt == VT_UI1; }
};
template <>
struct ValueTraits<ULONG> : NumberTraits<ULONG> {
  static bool accepts(VARTYPE vt) { return vt == VT_UI4; }
};
template <>
struct ValueTraits<float> : NumberTraits<float> {
  static bool accepts(VARTYPE vt) { return vt == VT_R4; }
};
template <>
struct ValueTraits<double> : NumberTraits<double> {
  static bool accepts(VARTYPE vt) { return vt == VT_R8 || vt == VT_DATE; }
};

// Enumerations of 32 bits stand for VT_I4 (the type library's enums).
template <class E>
struct ValueTraits<E, std::enable_if_t<std::is_enum_v<E> && sizeof(E) == sizeof(LONG)>> {
  static bool accepts(VARTYPE vt) { return vt == VT_I4; }
  static E borrow(const VARIANT& v) { return static_cast<E>(v.lVal); }
  static E take(VARIANT& v) { return static_cast<E>(v.lVal); }
  static void give(VARIANT& v, E value) { v.lVal = static_cast<LONG>(value); }
};

template <>
struct ValueTraits<BSTR> {
  static bool accepts(VARTYPE vt) { return vt == VT_BSTR; }
  static BSTR borrow(const VARIANT& v) { return v.bstrVal; }
  static BSTR take(VARIANT& v) { return std::exchange(v.bstrVal, nullptr); }
  static void give(VARIANT& v, BSTR value) {
    SysFreeString(v.bstrVal);
    v.bstrVal = value;
  }
};

template <>
struct ValueTraits<std::string> {
  static bool accepts(VARTYPE vt) { return vt == VT_BSTR; }
  static std::string borrow(const VARIANT& v) { return bstrToUtf8(v.bstrVal); }
  static std::string take(VARIANT& v) { return bstrToUtf8(v.bstrVal); }
  static void give(VARIANT& v, const std::string& value) {
    SysFreeString(v.bstrVal);
    v.bstrVal = bstrFromUtf8(value);
  }
};

template <class I>
struct InterfaceTraits {
  static I* borrow(const VARIANT& v) { return static_cast<I*>(v.punkVal); }
  static I* take(VARIANT& v) { return static_cast<I*>(std::exchange(v.punkVal, nullptr)); }
  static void give(VARIANT& v, I* value) {
    if (v.punkVal) v.punkVal->Release();
    v.punkVal = value;
  }
};

template <>
struct ValueTraits<IDispatch*> : InterfaceTraits<IDispatch> {
  static bool accepts(VARTYPE vt) { return vt == VT_DISPATCH; }
  static IDispatch* borrow(const VARIANT& v) { return v.pdispVal; }
  static IDispatch* take(VARIANT& v) { return std::exchange(v.pdispVal, nullptr); }
  static void give(VARIANT& v, IDispatch* value) {
    if (v.pdispVal) v.pdispVal->Release();
    v.pdispVal = value;
  }
};

template <>
struct ValueTraits<IUnknown*> : InterfaceTraits<IUnknown> {
  static bool accepts(VARTYPE vt) { return vt == VT_UNKNOWN; }
};

// A VARIANT result or value of a VT_VARIANT slot: ownership of the contents
// moves with it.
template <>
struct ValueTraits<VARIANT> {
  static bool accepts(VARTYPE vt) { return vt == VT_VARIANT; }
  static VARIANT borrow(const VARIANT& v) { return v; }
  static void give(VARIANT& v, const VARIANT& value) {
    VariantClear(&v);
    v = value;
  }
};

// Value types that are pointers themselves: a BSTR or an interface pointer
// passed in. Any other pointer parameter is an out parameter.
template <class A>
inline constexpr bool kValuePointer =
    std::is_same_v<A, BSTR> || std::is_same_v<A, IDispatch*> || std::is_same_v<A, IUnknown*>;

template <class A>
inline constexpr bool kOutParameter = std::is_pointer_v<A> && !kValuePointer<A>;

// An in parameter of a bound member, read from its slot.
template <class A>
class InArgument {
  using Value = std::remove_cv_t<std::remove_reference_t<A>>;
  using Traits = ValueTraits<Value>;

 public:
  static constexpr bool kOut = false;
  static bool accepts(VARTYPE vt) { return Traits::accepts(vt); }
  explicit InArgument(VARIANT& slot) : value_(Traits::borrow(slot)) {}
  Value& get() { return value_; }

 private:
  Value value_;
};

// const VARIANT& and VARIANT in parameters see the slot itself.
template <>
class InArgument<const VARIANT&> {
 public:
  static constexpr bool kOut = false;
  static bool accepts(VARTYPE vt) { return vt == VT_VARIANT; }
  explicit InArgument(VARIANT& slot) : slot_(slot) {}
  const VARIANT& get() { return slot_; }

 private:
  VARIANT& slot_;
};

template <>
class InArgument<VARIANT> : public InArgument<const VARIANT&> {
 public:
  using InArgument<const VARIANT&>::InArgument;
  VARIANT get() { return InArgument<const VARIANT&>::get(); }
};

// Out and in-out parameters: a local the member writes, stored back into the
// slot when the call ends (also when it throws, so ownership stays with the
// slot and nothing leaks).
template <class P>
class OutArgument;

template <class U>
class OutArgument<U*> {
  using Traits = ValueTraits<U>;

 public:
  static constexpr bool kOut = true;
  static bool accepts(VARTYPE vt) { return Traits::accepts(vt); }
  explicit OutArgument(VARIANT& slot) : slot_(slot), value_(Traits::take(slot)) {}
  ~OutArgument() { Traits::give(slot_, std::move(value_)); }
  OutArgument(const OutArgument&) = delete;
  OutArgument& operator=(const OutArgument&) = delete;
  U* get() { return &value_; }

 private:
  VARIANT& slot_;
  U value_;
};

template <>
class OutArgument<VARIANT*> {
 public:
  static constexpr bool kOut = true;
  static bool accepts(VARTYPE vt) { return vt == VT_VARIANT; }
  explicit OutArgument(VARIANT& slot) : slot_(slot) {}
  VARIANT* get() { return &slot_; }

 private:
  VARIANT& slot_;
};

// The holder of one C++ parameter, built over its slot.
template <class A>
using Argument = std::conditional_t<kOutParameter<A>, OutArgument<A>, InArgument<A>>;

// The C++ result of a bound member.
template <class R>
struct Result {
  using Value = std::remove_cv_t<std::remove_reference_t<R>>;
  static constexpr bool kVoid = std::is_void_v<R>;
  static constexpr bool kMayBeHresult = std::is_same_v<Value, HRESULT>;
  static bool accepts(VARTYPE vt) {
    if constexpr (kVoid) {
      return false;
    } else {
      return ValueTraits<Value>::accepts(vt);
    }
  }
};

}  // namespace com::dispatch_detail
