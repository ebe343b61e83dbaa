// VARIANT lifetime and the coercion rules of VariantChangeType.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/com/variant.h"

namespace {

using com::Variant;

// Renders a value for failure messages. A text is shown in quotes, and another value as its type
// name followed by its text when the copy converts to text; otherwise only the type name is shown.
std::string show(const VARIANT& v) {
  std::string text;
  Variant copy = Variant::copyOf(v);
  if (v.vt == VT_BSTR) return "\"" + com::bstrToUtf8(v.bstrVal) + "\"";
  if (copy.toString(text)) return com::variantTypeName(v.vt) + " " + text;
  return com::variantTypeName(v.vt);
}

// Compares the type first, then the value, for the types the coercion table produces. Dates match
// within 1e-9 days, texts compare by content rather than by BSTR pointer, and any other type,
// objects included, never compares equal.
bool sameValue(const VARIANT& a, const VARIANT& b) {
  if (a.vt != b.vt) return false;
  switch (a.vt) {
    case VT_EMPTY: case VT_NULL: return true;
    case VT_I2: return a.iVal == b.iVal;
    case VT_I4: return a.lVal == b.lVal;
    case VT_UI1: return a.bVal == b.bVal;
    case VT_UI4: return a.ulVal == b.ulVal;
    case VT_R4: return a.fltVal == b.fltVal;
    case VT_R8: return a.dblVal == b.dblVal;
    case VT_DATE: return std::fabs(a.date - b.date) < 1e-9;
    case VT_BOOL: return a.boolVal == b.boolVal;
    case VT_ERROR: return a.scode == b.scode;
    case VT_BSTR: return com::bstrView(a.bstrVal) == com::bstrView(b.bstrVal);
    default: return false;
  }
}

// One case of the coercion table: converting source to target must give expected, and, on S_OK,
// exactly value.
struct CoercionRow {
  const char* name;
  Variant source;
  VARTYPE target;
  HRESULT expected;
  Variant value;  // the result when expected is S_OK
};

Variant text(const char* t) { return Variant::fromString(t); }
Variant none() { return Variant(); }

// Half-way fractions round to the even integer, so 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. A
// value past the target's range, or NaN, gives DISP_E_OVERFLOW instead of wrapping.
std::vector<CoercionRow> coercionRows() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<CoercionRow> rows;
  auto add = [&](const char* name, Variant source, VARTYPE target, HRESULT expected,
                 Variant value = Variant()) {
    rows.push_back({name, std::move(source), target, expected, std::move(value)});
  };
  // Numbers to numbers: rounding half to even, range checks.
  add("I4ToI2InRange", Variant::fromLong(1234), VT_I2, S_OK, Variant::fromShort(1234));
  // 40000 exceeds 32767, the largest VT_I2.
  add("I4ToI2Overflow", Variant::fromLong(40000), VT_I2, DISP_E_OVERFLOW);
  add("NegativeToUI1Overflow", Variant::fromLong(-1), VT_UI1, DISP_E_OVERFLOW);
  add("HalfRoundsToEvenDown", Variant::fromDouble(2.5), VT_I4, S_OK, Variant::fromLong(2));
  add("HalfRoundsToEvenUp", Variant::fromDouble(3.5), VT_I4, S_OK, Variant::fromLong(4));
  add("NegativeHalfRoundsToEven", Variant::fromDouble(-2.5), VT_I4, S_OK, Variant::fromLong(-2));
  add("R8ToI4Overflow", Variant::fromDouble(1e10), VT_I4, DISP_E_OVERFLOW);
  add("NanToI4Overflow", Variant::fromDouble(nan), VT_I4, DISP_E_OVERFLOW);
  add("R8ToR4Overflow", Variant::fromDouble(3.4e39), VT_R4, DISP_E_OVERFLOW);
  add("R8ToDateOutOfRange", Variant::fromDouble(1e7), VT_DATE, DISP_E_OVERFLOW);
  // Booleans: -1 and 0 as numbers; any non-zero number is true.
  add("TrueToI4", Variant::fromBool(true), VT_I4, S_OK, Variant::fromLong(-1));
  // VARIANT_TRUE is -1, so as an unsigned byte all eight bits are set, giving 255 rather than an
  // overflow.
  add("TrueToUI1AllBits", Variant::fromBool(true), VT_UI1, S_OK, Variant::fromByte(255));
  add("NonZeroToBool", Variant::fromLong(5), VT_BOOL, S_OK, Variant::fromBool(true));
  add("ZeroToBool", Variant::fromDouble(0.0), VT_BOOL, S_OK, Variant::fromBool(false));
  // True becomes the text -1, its numeric value, unless VARIANT_ALPHABOOL is passed, as in
  // AlphaBoolPrintsWords.
  add("TrueToText", Variant::fromBool(true), VT_BSTR, S_OK, text("-1"));
  // Text to numbers and booleans.
  add("TextWithBlanksToI4", text("  42 "), VT_I4, S_OK, Variant::fromLong(42));
  // The text 4.5 is read as a number first and then rounded half to even, giving 4.
  add("FractionTextToI4", text("4.5"), VT_I4, S_OK, Variant::fromLong(4));
  // The &H and &O prefixes read hexadecimal and octal: FF is 255, and 17 is 8 + 7 = 15.
  add("HexadecimalText", text("&HFF"), VT_I4, S_OK, Variant::fromLong(255));
  add("OctalText", text("&O17"), VT_I2, S_OK, Variant::fromShort(15));
  add("ExponentText", text("-1.5e2"), VT_R8, S_OK, Variant::fromDouble(-150));
  add("TrailingGarbage", text("12abc"), VT_I4, DISP_E_TYPEMISMATCH);
  add("EmptyTextToNumber", text(""), VT_I4, DISP_E_TYPEMISMATCH);
  // Only finite numbers parse, so inf is refused as text. By contrast, 1e400 parses but is too
  // large for a double and overflows.
  add("InfinityTextIsNoNumber", text("inf"), VT_R8, DISP_E_TYPEMISMATCH);
  add("TextTooBigForI4", text("99999999999"), VT_I4, DISP_E_OVERFLOW);
  add("TextTooBigForR8", text("1e400"), VT_R8, DISP_E_OVERFLOW);
  // True and False match in any letter case. Other words are mismatches, but a number text
  // converts through its value, so 2 is true.
  add("TrueTextAnyCase", text("tRUE"), VT_BOOL, S_OK, Variant::fromBool(true));
  add("FalseText", text("False"), VT_BOOL, S_OK, Variant::fromBool(false));
  add("NumberTextToBool", text("2"), VT_BOOL, S_OK, Variant::fromBool(true));
  add("WordTextToBool", text("yes"), VT_BOOL, DISP_E_TYPEMISMATCH);
  // Numbers to text.
  add("I4ToText", Variant::fromLong(-7), VT_BSTR, S_OK, text("-7"));
  add("R8ToText", Variant::fromDouble(0.1), VT_BSTR, S_OK, text("0.1"));
  // 0.1f held as a float prints with seven significant digits, so it shows as 0.1 rather than the
  // longer digits of its double value.
  add("R4ToTextSevenDigits", Variant::fromFloat(0.1f), VT_BSTR, S_OK, text("0.1"));
  // Large doubles switch to exponent form with a capital E.
  add("LargeR8ToText", Variant::fromDouble(1e20), VT_BSTR, S_OK, text("1E+20"));
  // Dates.
  add("DateAndTimeToText", Variant::fromDate(36526.5), VT_BSTR, S_OK, text("2000-01-01 12:00:00"));
  // For negative dates the fraction still counts forward within the day: -1.25 is day -1,
  // 1899-12-29, plus six hours.
  add("NegativeDateToText", Variant::fromDate(-1.25), VT_BSTR, S_OK, text("1899-12-29 06:00:00"));
  // Day 0 prints only its time, and a whole number prints only its date, so 2.0 is 1900-01-01.
  add("TimeOnlyToText", Variant::fromDate(0.75), VT_BSTR, S_OK, text("18:00:00"));
  add("DayOnlyToText", Variant::fromDate(2.0), VT_BSTR, S_OK, text("1900-01-01"));
  add("TextToDate", text("2000-01-01"), VT_DATE, S_OK, Variant::fromDate(36526));
  add("TextToNegativeDate", text("1899-12-29 06:00"), VT_DATE, S_OK, Variant::fromDate(-1.25));
  // A time alone is read as a fraction of day 0, so 6:30 becomes 6.5 / 24.
  add("TextToTime", text("6:30"), VT_DATE, S_OK, Variant::fromDate(6.5 / 24));
  // 2001 is no leap year, so February 29 does not exist and the text is refused rather than rolled
  // over.
  add("NoSuchDay", text("2001-02-29"), VT_DATE, DISP_E_TYPEMISMATCH);
  add("NoDateAtAll", text("tomorrow"), VT_DATE, DISP_E_TYPEMISMATCH);
  add("DateToR8", Variant::fromDate(1.5), VT_R8, S_OK, Variant::fromDouble(1.5));
  // Empty, Null, Error.
  add("EmptyToI4", none(), VT_I4, S_OK, Variant::fromLong(0));
  add("EmptyToText", none(), VT_BSTR, S_OK, text(""));
  add("EmptyToBool", none(), VT_BOOL, S_OK, Variant::fromBool(false));
  add("NullToI4", Variant::null(), VT_I4, DISP_E_TYPEMISMATCH);
  add("NullToText", Variant::null(), VT_BSTR, DISP_E_TYPEMISMATCH);
  add("ErrorToI4", Variant::fromError(E_FAIL), VT_I4, DISP_E_TYPEMISMATCH);
  // Converting to VT_EMPTY discards any value and succeeds.
  add("AnythingToEmpty", Variant::fromLong(3), VT_EMPTY, S_OK, none());
  // Types outside this layer.
  add("TargetVariantIsNoValueType", Variant::fromLong(1), VT_VARIANT, DISP_E_BADVARTYPE);
  add("TargetByReference", Variant::fromLong(1), VT_BYREF | VT_I4, DISP_E_BADVARTYPE);
  add("UnknownTarget", Variant::fromLong(1), 99, DISP_E_BADVARTYPE);
  // A null object has no value property to read, so it cannot give a number.
  add("NullUnknownToI4", Variant::fromUnknown(nullptr), VT_I4, DISP_E_TYPEMISMATCH);
  return rows;
}

TEST(VariantChangeTypeTest, CoercionTable) {
  // Each row runs in its own trace scope, so a failed expectation names its row.
  for (const CoercionRow& row : coercionRows()) {
    SCOPED_TRACE(row.name);
    Variant out = Variant::fromLong(12345);  // a failure leaves this alone
    // out starts as the sentinel 12345, so the else branch can check that a failed conversion left
    // it unchanged.
    const HRESULT hr = VariantChangeType(out.ptr(), &row.source.get(), 0, row.target);
    // Both codes pass through formatHresult, so a mismatch shows them in that form.
    EXPECT_EQ(com::formatHresult(hr), com::formatHresult(row.expected));
    if (row.expected == S_OK) {
      EXPECT_TRUE(sameValue(out.get(), row.value.get()))
          << show(out.get()) << " != " << show(row.value.get());
    } else {
      EXPECT_TRUE(sameValue(out.get(), Variant::fromLong(12345).get()));
    }
  }
}

TEST(VariantChangeTypeTest, AlphaBoolPrintsWords) {
  Variant out;
  Variant in = Variant::fromBool(false);
  // VARIANT_ALPHABOOL makes booleans convert to the words True and False instead of -1 and 0.
  ASSERT_EQ(VariantChangeType(out.ptr(), &in.get(), VARIANT_ALPHABOOL, VT_BSTR), S_OK);
  EXPECT_EQ(com::bstrToUtf8(out.get().bstrVal), "False");
}

TEST(VariantChangeTypeTest, ReadsThroughReferences) {
  LONG number = 17;
  // A by-reference VARIANT is read through its pointer, here to the local number 17.
  Variant byRef = Variant::reference(VT_I4, &number);
  Variant out;
  ASSERT_EQ(VariantChangeType(out.ptr(), &byRef.get(), 0, VT_BSTR), S_OK);
  EXPECT_EQ(com::bstrToUtf8(out.get().bstrVal), "17");

  Variant inner = Variant::fromString("x");
  // A reference to a VARIANT is followed to the VARIANT it points at, and that text is converted.
  Variant refVariant = Variant::reference(VT_VARIANT, inner.ptr());
  ASSERT_EQ(VariantChangeType(out.ptr(), &refVariant.get(), 0, VT_BSTR), S_OK);
  EXPECT_EQ(com::bstrToUtf8(out.get().bstrVal), "x");

  // A by-reference VARIANT with a null pointer gives E_INVALIDARG.
  Variant dangling = Variant::reference(VT_I4, nullptr);
  EXPECT_EQ(VariantChangeType(out.ptr(), &dangling.get(), 0, VT_I2), E_INVALIDARG);
}

TEST(VariantChangeTypeTest, ConvertsInPlace) {
  Variant v = Variant::fromString("250");
  // Source and destination may be the same VARIANT, and the text 250 fits in an unsigned byte.
  ASSERT_EQ(VariantChangeType(v.ptr(), v.ptr(), 0, VT_UI1), S_OK);
  EXPECT_EQ(v.type(), VT_UI1);
  EXPECT_EQ(v.get().bVal, 250);
  // A failed in-place conversion leaves the value as it was.
  EXPECT_EQ(VariantChangeType(v.ptr(), v.ptr(), 0, VT_DISPATCH), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(v.type(), VT_UI1);
}

// An object whose value property (DISPID 0) is a text, and which counts its
// references.
class ValueObject final : public com::ComObject<ValueObject, IDispatch> {
 public:
  // The constructor and destructor adjust the caller's counter, so live returns to 0 only when
  // every instance has been destroyed.
  explicit ValueObject(int* live) : live_(live) { ++*live_; }
  ~ValueObject() override { --*live_; }
  // The object offers no type information and knows no names, so callers reach it only by DISPID
  // through Invoke.
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(const IID&, LPOLESTR*, UINT, LCID, DISPID*) override {
    return DISP_E_UNKNOWNNAME;
  }
  // Answers only a property get of DISPID_VALUE. It detaches the text 41.6 into result, so the
  // caller owns that string.
  HRESULT Invoke(DISPID id, const IID&, LCID, WORD flags, DISPPARAMS*, VARIANT* result,
                 EXCEPINFO*, UINT*) override {
    if (id != DISPID_VALUE || !(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
    *result = Variant::fromString("41.6").detach();
    return S_OK;
  }

 private:
  int* live_;
};

TEST(VariantChangeTypeTest, ObjectsConvertThroughTheirValueProperty) {
  int live = 0;
  {
    com::ComPtr<ValueObject> object = ValueObject::create(&live);
    Variant v = Variant::fromDispatch(object.get());
    Variant out;
    ASSERT_EQ(VariantChangeType(out.ptr(), &v.get(), 0, VT_I4), S_OK);
    // The value property gives the text 41.6, which rounds to 42 as VT_I4.
    EXPECT_EQ(out.get().lVal, 42);
    // VARIANT_NOVALUEPROP stops the value property from being read, so the object cannot become a
    // number.
    EXPECT_EQ(VariantChangeType(out.ptr(), &v.get(), VARIANT_NOVALUEPROP, VT_I4),
              DISP_E_TYPEMISMATCH);
    // Converting to VT_UNKNOWN gives back the same object as IUnknown instead of its value.
    ASSERT_EQ(VariantChangeType(out.ptr(), &v.get(), 0, VT_UNKNOWN), S_OK);
    EXPECT_EQ(out.get().punkVal, static_cast<IUnknown*>(object.get()));
  }
  EXPECT_EQ(live, 0);  // every reference taken was released
}

TEST(VariantLifetimeTest, CopyIsDeepAndClearReleases) {
  int live = 0;
  Variant text = Variant::fromString("abc");
  // Copying a Variant copies the string into a new BSTR, so the two pointers differ while the
  // texts match.
  Variant copy = text;
  EXPECT_NE(copy.get().bstrVal, text.get().bstrVal);
  EXPECT_TRUE(sameValue(copy.get(), text.get()));
  {
    com::ComPtr<ValueObject> object = ValueObject::create(&live);
    // a, b and the ComPtr each hold a reference, and live returns to 0 only if leaving the scope
    // releases all three.
    Variant a = Variant::fromDispatch(object.get());
    Variant b = a;  // a second reference
  }
  EXPECT_EQ(live, 0);
}

TEST(VariantLifetimeTest, UnknownTypesAreRefusedNotGuessed) {
  VARIANT v;
  VariantInit(&v);
  // Type 99 is unknown to this layer. VariantClear refuses it and leaves vt untouched, and
  // VariantCopy refuses it and leaves the destination empty.
  v.vt = 99;
  EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
  EXPECT_EQ(v.vt, 99);
  Variant dest;
  EXPECT_EQ(VariantCopy(dest.ptr(), &v), DISP_E_BADVARTYPE);
  EXPECT_EQ(dest.type(), VT_EMPTY);
}

}  // namespace
