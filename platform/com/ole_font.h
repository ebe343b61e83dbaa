// OLE fonts: IFontDisp, the dispatch interface that font properties of
// controls give and take (Name, Size, Bold, Italic, Underline,
// Strikethrough, Weight and Charset, by their published DISPIDs), and
// OleFont, a plain data object serving it. An OleFont may be bound to the
// font it stands for by a change handler, which hears every change made
// through the interface; the owner of that font keeps the object current
// with setAttributes (which the handler does not hear) and unbinds it before
// the font goes, since a container may hold the object longer.
//
// Size is in points and travels as VT_R8 (this layer has no currency type).
// Bold and Weight are one attribute: Bold reads true from weight 600 up, and
// setting it gives weight 700 or 400. Single-threaded, like every object.
#pragma once
#include <functional>
#include <string>

#include "platform/com/dispatch_table.h"
#include "platform/com/object.h"

inline constexpr IID IID_IFontDisp{0xBEF6E003, 0xA874, 0x101A,
                                   {0x8B, 0xBA, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};

// The font dispinterface: its members are reached through IDispatch only.
class IFontDisp : public IDispatch {
 public:
  using BaseInterface = IDispatch;
  static const IID& interfaceId() { return IID_IFontDisp; }

 protected:
  ~IFontDisp() = default;
};

inline constexpr DISPID DISPID_FONT_NAME = 0;
inline constexpr DISPID DISPID_FONT_SIZE = 2;
inline constexpr DISPID DISPID_FONT_BOLD = 3;
inline constexpr DISPID DISPID_FONT_ITALIC = 4;
inline constexpr DISPID DISPID_FONT_UNDER = 5;
inline constexpr DISPID DISPID_FONT_STRIKE = 6;
inline constexpr DISPID DISPID_FONT_WEIGHT = 7;
inline constexpr DISPID DISPID_FONT_CHARSET = 8;

namespace com {

inline constexpr SHORT kFontWeightNormal = 400;
inline constexpr SHORT kFontWeightBold = 700;
inline constexpr SHORT kDefaultCharset = 1;

struct FontAttributes {
  std::string name = "MS Sans Serif";
  double size = 8.25;  // points
  SHORT weight = kFontWeightNormal;
  SHORT charset = kDefaultCharset;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;

  [[nodiscard]] bool bold() const { return weight >= 600; }
  friend bool operator==(const FontAttributes&, const FontAttributes&) = default;
};

// The standard OLE library's description of IFontDisp ("stdole" 2.0).
[[nodiscard]] const TypeLibrary& oleFontTypeLibrary();

class OleFont final : public ComObject<OleFont, DispatchImpl<OleFont, IFontDisp>> {
 public:
  using ChangeHandler = std::function<void(const FontAttributes&)>;

  explicit OleFont(FontAttributes attributes = {}, ChangeHandler onChange = {});

  static const DispatchTable<OleFont>& dispatchTable();

  [[nodiscard]] const FontAttributes& attributes() const { return attributes_; }
  // Replaces the attributes; the change handler is not called.
  void setAttributes(const FontAttributes& attributes) { attributes_ = attributes; }
  // Binds the object (an empty handler unbinds it: changes then stay here).
  void setChangeHandler(ChangeHandler onChange) { onChange_ = std::move(onChange); }

  // Members of IFontDisp. A put outside the limits (an empty name, a size
  // not above 0 or above 4096 points, a weight outside 0 to 1000) fails with
  // E_INVALIDARG and changes nothing.
  BSTR getName();
  HRESULT putName(BSTR value);
  double getSize();
  HRESULT putSize(double value);
  bool getBold();
  HRESULT putBold(bool value);
  bool getItalic();
  HRESULT putItalic(bool value);
  bool getUnderline();
  HRESULT putUnderline(bool value);
  bool getStrikethrough();
  HRESULT putStrikethrough(bool value);
  SHORT getWeight();
  HRESULT putWeight(SHORT value);
  SHORT getCharset();
  HRESULT putCharset(SHORT value);

 private:
  HRESULT change(FontAttributes next);

  FontAttributes attributes_;
  ChangeHandler onChange_;
};

// Reads every attribute of any font object through its IDispatch (by
// DISPID); on failure the first failing call's HRESULT, and `out` untouched.
[[nodiscard]] HRESULT readFontAttributes(IDispatch* font, FontAttributes& out);

}  // namespace com
