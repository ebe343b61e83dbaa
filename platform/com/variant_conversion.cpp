// The coercion rules of VariantChangeType: numbers, booleans, text, dates
// and objects through their value property.
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/com/dispatch.h"
#include "platform/com/variant.h"
#include "platform/com/variant_internal.h"
#include "platform/text/ascii.h"

namespace com::variant_detail {
namespace {

// Lowest and highest automation dates: 1 January 100 and 31 December 9999.
constexpr double kMinDate = -657434.0;
constexpr double kMaxDate = 2958466.0;  // exclusive

// VT_DATE and VT_BOOL count as numbers: both convert through numberOf and storeNumber like the
// integer and floating types.
bool isNumeric(VARTYPE vt) {
  switch (vt) {
    case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_DATE: case VT_BOOL:
    case VT_UI1: case VT_UI4:
      return true;
    default:
      return false;
  }
}

// Any non-zero boolean reads as -1, matching VARIANT_TRUE. convert handles every non-numeric
// source before it calls this, so the default case is not reached from there.
double numberOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2: return v.iVal;
    case VT_I4: return v.lVal;
    case VT_R4: return v.fltVal;
    case VT_R8: return v.dblVal;
    case VT_DATE: return v.date;
    case VT_BOOL: return v.boolVal ? -1.0 : 0.0;
    case VT_UI1: return v.bVal;
    case VT_UI4: return v.ulVal;
    default: return 0.0;
  }
}

// Stores `value` as numeric type `vt`: rounding half to even for integers and
// a range check for each type.
HRESULT storeNumber(double value, VARTYPE vt, VARIANT& out) {
  // out is zeroed first and its type is set only at the end, so any failure leaves out VT_EMPTY.
  zero(out);
  // nearbyint rounds in the current rounding mode, which by default rounds half to even: 2.5 gives
  // 2 and 3.5 gives 4. The range is checked after rounding, so 32767.4 fits VT_I2 while 32767.5
  // rounds to 32768 and overflows. NaN and infinities fail.
  auto integral = [&](double lo, double hi, double& rounded) -> bool {
    if (std::isnan(value)) return false;
    rounded = std::nearbyint(value);
    return rounded >= lo && rounded <= hi;
  };
  double r = 0;
  switch (vt) {
    case VT_I2:
      if (!integral(-32768.0, 32767.0, r)) return DISP_E_OVERFLOW;
      out.iVal = static_cast<SHORT>(r);
      break;
    case VT_I4:
      if (!integral(-2147483648.0, 2147483647.0, r)) return DISP_E_OVERFLOW;
      out.lVal = static_cast<LONG>(r);
      break;
    case VT_UI1:
      if (!integral(0.0, 255.0, r)) return DISP_E_OVERFLOW;
      out.bVal = static_cast<BYTE>(r);
      break;
    case VT_UI4:
      if (!integral(0.0, 4294967295.0, r)) return DISP_E_OVERFLOW;
      out.ulVal = static_cast<ULONG>(r);
      break;
    case VT_R4:
      // Infinities and NaN pass through unchanged; only finite values beyond the float range
      // overflow.
      if (std::isfinite(value) && std::fabs(value) > FLT_MAX) return DISP_E_OVERFLOW;
      out.fltVal = static_cast<FLOAT>(value);
      break;
    case VT_R8:
      out.dblVal = value;
      break;
    case VT_DATE:
      // The negated form also rejects NaN, which fails both comparisons.
      if (!(value >= kMinDate && value < kMaxDate)) return DISP_E_OVERFLOW;
      out.date = value;
      break;
    case VT_BOOL:
      // Any non-zero value becomes VARIANT_TRUE (-1).
      out.boolVal = value != 0.0 ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    default:
      return DISP_E_BADVARTYPE;
  }
  out.vt = vt;
  return S_OK;
}

// ---- dates ----------------------------------------------------------------

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  // Counts months from March so that a leap day falls at the end of a year, then works in 400-year
  // eras so that negative years divide correctly. Example: (1970, 1, 1) gives 0 and (1899, 12, 30)
  // gives -25569.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Inverse of daysFromCivil: z = 0 gives 1970-01-01, and z = -25569 gives 1899-12-30.
void civilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

// kDateEpoch is -25569. Adding it to an automation day number gives days since 1970 for
// civilFromDays, and parseDay subtracts it to convert back.
const long long kDateEpoch = daysFromCivil(1899, 12, 30);

// Gregorian leap years: February has 29 days in 2000 and 28 in 1900.
unsigned daysInMonth(long long y, unsigned m) {
  static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return days[m - 1];
}

HRESULT formatDate(double date, std::string& out) {
  // Uses the same bounds as storeNumber's VT_DATE check, so any stored date can be printed.
  if (!(date >= kMinDate && date < kMaxDate)) return DISP_E_OVERFLOW;
  // The integer part counts days from the epoch; the fraction is the time of
  // day even for negative dates (-1.25 is 29 December 1899, 06:00).
  long long day = static_cast<long long>(std::trunc(date));
  // Rounding to whole seconds can reach 86400 (0.9999999 of a day); the carry moves that to
  // midnight of the next day. Example: 2.5 gives day 2 and 43200 seconds.
  long long seconds = std::llround(std::fabs(date - std::trunc(date)) * 86400.0);
  if (seconds >= 86400) {
    seconds -= 86400;
    day += 1;
  }
  long long y = 0;
  unsigned m = 0, d = 0;
  civilFromDays(day + kDateEpoch, y, m, d);
  char text[40];
  const int hh = static_cast<int>(seconds / 3600), mm = static_cast<int>(seconds / 60 % 60),
            ss = static_cast<int>(seconds % 60);
  // Day 0 prints only the time, and a whole day prints only the date: 0.5 gives "12:00:00", 1.0
  // gives "1899-12-31", 2.5 gives "1900-01-01 12:00:00", and 0.0 gives "00:00:00".
  if (day == 0)
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hh, mm, ss);
  else if (seconds == 0)
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u", y, m, d);
  else
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02d:%02d:%02d", y, m, d, hh, mm, ss);
  out = text;
  return S_OK;
}

// Reads exactly count ASCII digits. s advances only when all of them are digits, and a failure may
// leave value partly built.
bool readDigits(std::string_view& s, int count, int& value) {
  if (s.size() < static_cast<std::size_t>(count)) return false;
  value = 0;
  for (int i = 0; i < count; ++i) {
    if (s[static_cast<std::size_t>(i)] < '0' || s[static_cast<std::size_t>(i)] > '9')
      return false;
    value = value * 10 + (s[static_cast<std::size_t>(i)] - '0');
  }
  s.remove_prefix(static_cast<std::size_t>(count));
  return true;
}

// Accepts H:MM, HH:MM, H:MM:SS and HH:MM:SS with nothing after. Example: "9:05:30" gives 32400 +
// 300 + 30 = 32730 seconds.
bool parseTime(std::string_view s, long long& seconds) {
  int h = 0, m = 0, sec = 0;
  // Hours may have one or two digits.
  if (s.size() >= 2 && s[1] == ':') {
    if (!readDigits(s, 1, h)) return false;
  } else if (!readDigits(s, 2, h)) {
    return false;
  }
  if (s.empty() || s[0] != ':') return false;
  s.remove_prefix(1);
  if (!readDigits(s, 2, m)) return false;
  if (!s.empty()) {
    if (s[0] != ':') return false;
    s.remove_prefix(1);
    if (!readDigits(s, 2, sec) || !s.empty()) return false;
  }
  // Ranges are checked after reading, so "24:00" and "12:60" are rejected.
  if (h > 23 || m > 59 || sec > 59) return false;
  seconds = h * 3600LL + m * 60LL + sec;
  return true;
}

// Needs exactly YYYY-MM-DD with a four-digit year of at least 100. The day is checked against its
// month, so February 29 passes only in a leap year. The result counts days from the automation
// epoch: "1900-01-01" gives 2.
bool parseDay(std::string_view s, long long& day) {
  int y = 0, m = 0, d = 0;
  if (!readDigits(s, 4, y) || s.empty() || s[0] != '-') return false;
  s.remove_prefix(1);
  if (!readDigits(s, 2, m) || s.empty() || s[0] != '-') return false;
  s.remove_prefix(1);
  if (!readDigits(s, 2, d) || !s.empty()) return false;
  if (y < 100 || m < 1 || m > 12 || d < 1 ||
      static_cast<unsigned>(d) > daysInMonth(y, static_cast<unsigned>(m)))
    return false;
  day = daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) - kDateEpoch;
  return true;
}

bool parseDate(std::string_view s, double& date) {
  long long day = 0, seconds = 0;
  // The first space or 'T' splits a date from a time. Without one, a '-' marks a date alone and
  // anything else must be a time alone, so a plain number such as "45000" does not parse as a
  // date.
  const std::size_t split = s.find_first_of(" T");
  if (split != std::string_view::npos) {
    if (!parseDay(s.substr(0, split), day) || !parseTime(s.substr(split + 1), seconds))
      return false;
  } else if (s.find('-') != std::string_view::npos) {
    if (!parseDay(s, day)) return false;
  } else if (!parseTime(s, seconds)) {
    return false;
  }
  const double fraction = static_cast<double>(seconds) / 86400.0;
  // For negative days the fraction is subtracted, matching formatDate's reading of the fraction as
  // a time of day. Example: "1899-12-29 06:00" gives -1 - 0.25 = -1.25.
  date = day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction;
  return true;
}

// ---- text -------------------------------------------------------------------

using platform::text::trimmed;


// Parses a number the way strings convert to numbers: decimal with optional
// sign, fraction and exponent, or "&H" hexadecimal / "&O" octal.
HRESULT parseNumber(std::string_view text, double& value) {
  std::string_view s = trimmed(text);
  if (s.empty()) return DISP_E_TYPEMISMATCH;
  // The radix prefix needs at least one character after it; "&H" alone falls to the decimal path,
  // where '&' fails the character check.
  const char radix = s.size() > 2 && s[0] == '&' ? platform::text::asciiLower(s[1]) : '\0';
  if (radix == 'h' || radix == 'o') {
    const int base = radix == 'h' ? 16 : 8;
    std::uint64_t bits = 0;
    const char* first = s.data() + 2;
    const char* last = s.data() + s.size();
    auto [end, ec] = std::from_chars(first, last, bits, base);
    if (ec == std::errc::result_out_of_range) return DISP_E_OVERFLOW;
    if (ec != std::errc() || end != last) return DISP_E_TYPEMISMATCH;
    // Values are limited to 32 bits, so "&H100000000" overflows while "&HFFFFFFFF" becomes -1
    // below; "&O17" gives 15.
    if (bits > 0xFFFFFFFFull) return DISP_E_OVERFLOW;
    // A 32-bit pattern with the top bit set is negative.
    value = static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)));
    return S_OK;
  }
  // Rejects any character other than digits, '.', 'e', 'E', '+' and '-' before parsing. This also
  // excludes inner spaces and the words from_chars would read as infinity or NaN.
  for (char c : s) {
    const bool numeric = platform::text::isDecimalDigit(c) || c == '.' || platform::text::asciiLower(c) == 'e' ||
                         c == '+' || c == '-';
    if (!numeric) return DISP_E_TYPEMISMATCH;
  }
  bool negative = false;
  // The sign is removed here because from_chars for floating types rejects a leading '+'. A second
  // sign, as in "+-1", is refused by the next check.
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || s[0] == '+' || s[0] == '-') return DISP_E_TYPEMISMATCH;
  double parsed = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
  // A result from_chars reports as out of range gives DISP_E_OVERFLOW. Leftover text, as in "1.5e"
  // or "1-2", is a type mismatch.
  if (ec == std::errc::result_out_of_range) return DISP_E_OVERFLOW;
  if (ec != std::errc() || end != s.data() + s.size()) return DISP_E_TYPEMISMATCH;
  value = negative ? -parsed : parsed;
  return S_OK;
}

// A null result from bstrFromUtf8 is reported as E_OUTOFMEMORY and leaves out VT_EMPTY; on
// success, out owns the new string.
HRESULT storeText(std::string_view text, VARIANT& out) {
  zero(out);
  BSTR b = com::bstrFromUtf8(text);
  if (!b) return E_OUTOFMEMORY;
  out.vt = VT_BSTR;
  out.bstrVal = b;
  return S_OK;
}

// Floats print with 7 significant digits and doubles with 15 in %G form, so 0.1f gives "0.1" and
// 1e20 gives "1E+20".
HRESULT numberToText(const VARIANT& v, USHORT flags, std::string& text) {
  char buffer[64];
  switch (v.vt) {
    case VT_I2: std::snprintf(buffer, sizeof buffer, "%d", v.iVal); break;
    case VT_I4: std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(v.lVal)); break;
    case VT_UI1: std::snprintf(buffer, sizeof buffer, "%u", v.bVal); break;
    case VT_UI4: std::snprintf(buffer, sizeof buffer, "%u", static_cast<unsigned>(v.ulVal)); break;
    case VT_R4: std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(v.fltVal)); break;
    case VT_R8: std::snprintf(buffer, sizeof buffer, "%.15G", v.dblVal); break;
    // Any non-zero boolVal prints as true.
    case VT_BOOL:
      if (flags & VARIANT_ALPHABOOL)
        std::snprintf(buffer, sizeof buffer, "%s", v.boolVal ? "True" : "False");
      else
        std::snprintf(buffer, sizeof buffer, "%s", v.boolVal ? "-1" : "0");
      break;
    case VT_DATE: return formatDate(v.date, text);
    default: return DISP_E_TYPEMISMATCH;
  }
  text = buffer;
  return S_OK;
}

// The value property (DISPID 0) of an object, converted to `vt`.
HRESULT convertThroughValue(IDispatch* object, VARTYPE vt, USHORT flags, VARIANT& out,
                            int depth) {
  // Fails as a type mismatch for a null object, under VARIANT_NOVALUEPROP, and past depth 3. That
  // limit bounds a chain of objects whose value is another object to four Invoke calls.
  if (!object || (flags & VARIANT_NOVALUEPROP) || depth > 3) return DISP_E_TYPEMISMATCH;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT value;
  VariantInit(&value);
  EXCEPINFO exception{};
  // A property get with no arguments. The exception details are freed at once, and any failure
  // becomes DISP_E_TYPEMISMATCH.
  const HRESULT hr = object->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT,
                                    DISPATCH_PROPERTYGET, &none, &value, &exception, nullptr);
  com::clearExcepInfo(exception);
  if (FAILED(hr)) {
    VariantClear(&value);
    return DISP_E_TYPEMISMATCH;
  }
  VARIANT view;
  HRESULT result = borrowValue(value, view);
  if (SUCCEEDED(result)) result = convert(view, vt, flags, out, depth + 1);
  // value is cleared only after convert, because view borrows its string or interface pointer.
  VariantClear(&value);
  return result;
}

}  // namespace

// Converts the by-value `in` (borrowed) into a new owned value in `out`.
HRESULT convert(const VARIANT& in, VARTYPE vt, USHORT flags, VARIANT& out, int depth) {
  // The order of checks matters. A VT_EMPTY target succeeds for any known source, and a source
  // already of type vt is deep-copied, so a VT_DISPATCH is never read through its value property
  // when the target is VT_DISPATCH.
  zero(out);
  if (!isValueType(vt)) return DISP_E_BADVARTYPE;
  if (!isValueType(in.vt)) return DISP_E_BADVARTYPE;
  if (vt == VT_EMPTY) return S_OK;
  if (in.vt == vt) return copyValue(in, out);

  switch (in.vt) {
    case VT_EMPTY:
      if (vt == VT_NULL) {
        out.vt = VT_NULL;
        return S_OK;
      }
      // Empty becomes Null, "", or zero of a numeric type (VARIANT_FALSE for VT_BOOL). It does not
      // become an object or an error.
      if (vt == VT_BSTR) return storeText("", out);
      if (isNumeric(vt)) return storeNumber(0.0, vt, out);
      return DISP_E_TYPEMISMATCH;
    case VT_NULL:
    case VT_ERROR:
      return DISP_E_TYPEMISMATCH;
    case VT_BSTR: {
      const std::string text = com::bstrToUtf8(in.bstrVal);
      // "True" and "False" are tried first. Other text falls through to number parsing, so " 1 "
      // gives true and "yes" fails.
      if (vt == VT_BOOL) {
        const std::string_view t = trimmed(text);
        if (platform::text::equalsIgnoreAsciiCase(t, "true")) return storeNumber(-1.0, VT_BOOL, out);
        if (platform::text::equalsIgnoreAsciiCase(t, "false")) return storeNumber(0.0, VT_BOOL, out);
      }
      if (vt == VT_DATE) {
        double date = 0;
        if (!parseDate(trimmed(text), date)) return DISP_E_TYPEMISMATCH;
        return storeNumber(date, VT_DATE, out);
      }
      // Text converts only to numbers, booleans and dates; BSTR to BSTR was handled as the same
      // type.
      if (!isNumeric(vt)) return DISP_E_TYPEMISMATCH;
      double value = 0;
      const HRESULT hr = parseNumber(text, value);
      if (FAILED(hr)) return hr;
      return storeNumber(value, vt, out);
    }
    case VT_DISPATCH:
      // The same interface pointer is reused as the IUnknown, with one reference added for out.
      if (vt == VT_UNKNOWN) {
        out.vt = VT_UNKNOWN;
        out.punkVal = in.pdispVal;
        if (out.punkVal) out.punkVal->AddRef();
        return S_OK;
      }
      // A null object also fails, inside convertThroughValue.
      return convertThroughValue(in.pdispVal, vt, flags, out, depth);
    case VT_UNKNOWN:
      if (vt == VT_DISPATCH) {
        IDispatch* dispatch = nullptr;
        // A null IUnknown gives a null VT_DISPATCH. Otherwise the reference QueryInterface adds
        // becomes out's.
        if (in.punkVal) {
          if (FAILED(in.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
            return E_NOINTERFACE;
        }
        out.vt = VT_DISPATCH;
        out.pdispVal = dispatch;
        return S_OK;
      }
      return DISP_E_TYPEMISMATCH;
    default:
      break;  // numeric sources
  }

  // Numbers reach text through numberToText, so a true VT_BOOL gives "-1" unless VARIANT_ALPHABOOL
  // is set.
  if (vt == VT_BSTR) {
    std::string text;
    const HRESULT hr = numberToText(in, flags, text);
    if (FAILED(hr)) return hr;
    return storeText(text, out);
  }
  if (!isNumeric(vt)) return DISP_E_TYPEMISMATCH;
  // A true boolean is all bits set in the unsigned types.
  if (in.vt == VT_BOOL && in.boolVal && (vt == VT_UI1 || vt == VT_UI4)) {
    // Storing -1 through storeNumber would fail the range check of an unsigned type.
    out.vt = vt;
    if (vt == VT_UI1) out.bVal = 0xFF;
    else out.ulVal = 0xFFFFFFFFu;
    return S_OK;
  }
  // Everything else goes through a double: true to VT_I2 gives -1, VT_R8 2.5 to VT_I4 gives 2, and
  // 70000 to VT_I2 gives DISP_E_OVERFLOW.
  return storeNumber(numberOf(in), vt, out);
}

}  // namespace com::variant_detail

using namespace com::variant_detail;

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt) {
  if (!dest || !src) return E_INVALIDARG;
  // Only by-value targets this layer knows are allowed; the source may be by reference.
  if ((vt & VT_BYREF) || !isValueType(vt)) return DISP_E_BADVARTYPE;
  VARIANT view;
  // view dereferences src and borrows its contents, so src must stay unchanged until convert has
  // made its own copy.
  HRESULT hr = borrowValue(*src, view);
  if (FAILED(hr)) return hr;
  VARIANT result;
  // The converted value is built in result, so dest is untouched when conversion fails.
  hr = convert(view, vt, flags, result, 0);
  if (FAILED(hr)) return hr;
  // The source may be the destination: clear only after converting.
  hr = VariantClear(dest);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  *dest = result;
  return S_OK;
}
