/*
 * Serves the stdole IFontDisp dispinterface from a plain FontAttributes value, and reads such a
 * value back from any font object. oleFontTypeLibrary builds the interface description once, and
 * dispatchTable binds each property name's get and put to OleFont members against it. Each put
 * validates its value, builds a changed copy of the attributes and passes it to change, which
 * stores the copy and then tells the bound handler. readFontAttributes goes the other way: it
 * calls Invoke on another object for each property and converts each result to the expected type.
 */
#include "platform/com/ole_font.h"

#include <cmath>
#include <utility>

#include "platform/com/dispinterface_builder.h"
#include "platform/com/error_info.h"

namespace com {
namespace {

// stdole {00020430-0000-0000-C000-000000000046}
constexpr GUID kStdOleLibrary{0x00020430, 0x0000, 0x0000,
                              {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Error information for a refused put names IFontDisp as the interface and "stdole.IFontDisp" as
// the source, the same source that the dispatch table sets.
HRESULT invalid(const char* what) {
  return failWith(E_INVALIDARG, IID_IFontDisp, "stdole.IFontDisp", what);
}

// A property get with no arguments; the raw result is converted to type into value.
HRESULT getProperty(IDispatch* font, DISPID id, VARTYPE type, Variant& value) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  Variant raw;
  EXCEPINFO exception{};
  HRESULT hr = font->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, raw.ptr(),
                            &exception, nullptr);
  // An object reporting an exception may leave scode as zero or as a success code; E_FAIL is used
  // then so the call still fails. The exception's source and description become the error
  // information.
  if (hr == DISP_E_EXCEPTION) {
    hr = FAILED(exception.scode) ? exception.scode : E_FAIL;
    failWith(hr, IID_IFontDisp, bstrToUtf8(exception.bstrSource), bstrToUtf8(exception.bstrDescription));
  }
  // Called on every path, not only after DISP_E_EXCEPTION, and before the early return.
  clearExcepInfo(exception);
  if (FAILED(hr)) return hr;
  return raw.changeType(type, value);
}

}  // namespace

const TypeLibrary& oleFontTypeLibrary() {
  // Built on first use and kept for the process. dispatchTable binds against these names, DISPIDs
  // and types, so Size travels as VT_R8 and Weight and Charset as VT_I2.
  static const TypeLibrary library = [] {
    TypeLibrary l;
    l.name = "stdole";
    l.libid = kStdOleLibrary;
    l.majorVersion = 2;
    l.minorVersion = 0;
    l.helpString = "OLE Automation";
    InterfaceDescription font;
    font.name = "IFontDisp";
    font.iid = IID_IFontDisp;
    font.flags = InterfaceDispatch;
    font.helpString = "Font object";
    addPropertyMembers(font, "Name", DISPID_FONT_NAME, VT_BSTR, "Value");
    addPropertyMembers(font, "Size", DISPID_FONT_SIZE, VT_R8, "Value");
    addPropertyMembers(font, "Bold", DISPID_FONT_BOLD, VT_BOOL, "Value");
    addPropertyMembers(font, "Italic", DISPID_FONT_ITALIC, VT_BOOL, "Value");
    addPropertyMembers(font, "Underline", DISPID_FONT_UNDER, VT_BOOL, "Value");
    addPropertyMembers(font, "Strikethrough", DISPID_FONT_STRIKE, VT_BOOL, "Value");
    addPropertyMembers(font, "Weight", DISPID_FONT_WEIGHT, VT_I2, "Value");
    addPropertyMembers(font, "Charset", DISPID_FONT_CHARSET, VT_I2, "Value");
    l.interfaces.push_back(std::move(font));
    return l;
  }();
  return library;
}

OleFont::OleFont(FontAttributes attributes, ChangeHandler onChange)
    : attributes_(std::move(attributes)), onChange_(std::move(onChange)) {}

const DispatchTable<OleFont>& OleFont::dispatchTable() {
  // Also built once, and each name given to get and put is one of the properties in
  // oleFontTypeLibrary. Bold and Weight are bound separately but both read and write the same
  // weight field.
  static const auto table = [] {
    DispatchTable<OleFont> t(oleFontTypeLibrary(), IID_IFontDisp);
    t.get("Name", &OleFont::getName)
        .put("Name", &OleFont::putName)
        .get("Size", &OleFont::getSize)
        .put("Size", &OleFont::putSize)
        .get("Bold", &OleFont::getBold)
        .put("Bold", &OleFont::putBold)
        .get("Italic", &OleFont::getItalic)
        .put("Italic", &OleFont::putItalic)
        .get("Underline", &OleFont::getUnderline)
        .put("Underline", &OleFont::putUnderline)
        .get("Strikethrough", &OleFont::getStrikethrough)
        .put("Strikethrough", &OleFont::putStrikethrough)
        .get("Weight", &OleFont::getWeight)
        .put("Weight", &OleFont::putWeight)
        .get("Charset", &OleFont::getCharset)
        .put("Charset", &OleFont::putCharset);
    t.setErrorSource("stdole.IFontDisp");
    return t;
  }();
  return table;
}

// Returns S_OK whatever the handler does. attributes_ holds the new value before the handler runs,
// so attributes() called inside the handler already sees it.
HRESULT OleFont::change(FontAttributes next) {
  attributes_ = std::move(next);
  // A copy: the handler may rebind or replace this object's attributes.
  if (ChangeHandler handler = onChange_) handler(attributes_);
  return S_OK;
}

BSTR OleFont::getName() { return bstrFromUtf8(attributes_.name); }
HRESULT OleFont::putName(BSTR value) {
  // SysStringLen of a null BSTR is 0, so a null name is refused along with an empty one.
  if (SysStringLen(value) == 0) return invalid("A font needs a name.");
  FontAttributes next = attributes_;
  next.name = bstrToUtf8(value);
  return change(std::move(next));
}

double OleFont::getSize() { return attributes_.size; }
HRESULT OleFont::putSize(double value) {
  // isfinite is needed because NaN fails both range tests and would pass without it. Example: 0
  // and 4096.5 are refused, and 4096 is accepted.
  if (!std::isfinite(value) || value <= 0 || value > 4096) return invalid("Invalid font size.");
  FontAttributes next = attributes_;
  next.size = value;
  return change(std::move(next));
}

bool OleFont::getBold() { return attributes_.bold(); }
HRESULT OleFont::putBold(bool value) {
  FontAttributes next = attributes_;
  // Setting Bold replaces any other weight. Weight 800 with Bold put true becomes 700, and weight
  // 550 (read as not bold) with Bold put false becomes 400.
  next.weight = value ? kFontWeightBold : kFontWeightNormal;
  return change(std::move(next));
}

bool OleFont::getItalic() { return attributes_.italic; }
HRESULT OleFont::putItalic(bool value) {
  FontAttributes next = attributes_;
  next.italic = value;
  return change(std::move(next));
}

bool OleFont::getUnderline() { return attributes_.underline; }
HRESULT OleFont::putUnderline(bool value) {
  FontAttributes next = attributes_;
  next.underline = value;
  return change(std::move(next));
}

bool OleFont::getStrikethrough() { return attributes_.strikethrough; }
HRESULT OleFont::putStrikethrough(bool value) {
  FontAttributes next = attributes_;
  next.strikethrough = value;
  return change(std::move(next));
}

SHORT OleFont::getWeight() { return attributes_.weight; }
HRESULT OleFont::putWeight(SHORT value) {
  // Both ends are allowed: 0 and 1000 pass, while -1 and 1001 fail.
  if (value < 0 || value > 1000) return invalid("Invalid font weight.");
  FontAttributes next = attributes_;
  next.weight = value;
  return change(std::move(next));
}

SHORT OleFont::getCharset() { return attributes_.charset; }
HRESULT OleFont::putCharset(SHORT value) {
  // Charset is not checked; any SHORT is stored as given.
  FontAttributes next = attributes_;
  next.charset = value;
  return change(std::move(next));
}

HRESULT readFontAttributes(IDispatch* font, FontAttributes& out) {
  if (!font) return E_POINTER;
  // Reads into a local, so out changes only after all seven gets succeed.
  FontAttributes read;
  Variant v;
  // Bold is not read, since Weight carries it. The order of the gets decides which failure is
  // reported: a font that fails both Name and Size returns Name's code.
  HRESULT hr = getProperty(font, DISPID_FONT_NAME, VT_BSTR, v);
  if (FAILED(hr)) return hr;
  read.name = bstrToUtf8(v.get().bstrVal);
  if (FAILED(hr = getProperty(font, DISPID_FONT_SIZE, VT_R8, v))) return hr;
  read.size = v.get().dblVal;
  if (FAILED(hr = getProperty(font, DISPID_FONT_WEIGHT, VT_I2, v))) return hr;
  read.weight = v.get().iVal;
  if (FAILED(hr = getProperty(font, DISPID_FONT_CHARSET, VT_I2, v))) return hr;
  read.charset = v.get().iVal;
  if (FAILED(hr = getProperty(font, DISPID_FONT_ITALIC, VT_BOOL, v))) return hr;
  // Any non-zero boolVal counts as true, so both VARIANT_TRUE (-1) and 1 read as true.
  read.italic = v.get().boolVal != 0;
  if (FAILED(hr = getProperty(font, DISPID_FONT_UNDER, VT_BOOL, v))) return hr;
  read.underline = v.get().boolVal != 0;
  if (FAILED(hr = getProperty(font, DISPID_FONT_STRIKE, VT_BOOL, v))) return hr;
  read.strikethrough = v.get().boolVal != 0;
  out = std::move(read);
  return S_OK;
}

}  // namespace com
