// Stored control data: the property values a form keeps for each control it
// hosts, as one versioned little-endian record, and their application to a
// newly made control (after InitNew) through property puts by DISPID.
//
// Record layout (all integers little-endian):
//   "TKCD"            4 bytes, the record's mark
//   version           uint16, kControlDataVersion
//   width, height     int32 each, the site's size in pixels (0: the control's own)
//   count             uint16, then `count` entries:
//     dispid          int32
//     type            uint8 (StoredType)
//     value           Long: int32 | Bool: uint8 (0 or 1) | Color: uint32 |
//                     Text: uint32 byte count + UTF-8 bytes |
//                     Font: uint32 byte count + UTF-8 name, int32 size in
//                     hundredths of a point
// A record that is cut short, has another mark or version, an unknown type,
// a boolean other than 0 or 1, or bytes after the last entry does not decode:
// the caller gets a reason and nothing is applied.
// Single-threaded: UI thread only.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/control/active_form/ole_color.h"

namespace timekeep_test {

inline constexpr std::uint16_t kControlDataVersion = 1;

// Colours as the controls take them: system colour indexes with the high bit.
inline constexpr OLE_COLOR kColorWindow = control::systemColor(control::COLOR_WINDOW);
inline constexpr OLE_COLOR kColorWindowText = control::systemColor(control::COLOR_WINDOWTEXT);
inline constexpr OLE_COLOR kColorBtnFace = control::systemColor(control::COLOR_BTNFACE);

enum class StoredType : std::uint8_t { Long = 1, Bool = 2, Color = 3, Text = 4, Font = 5 };

struct StoredFont {
  std::string name;
  double size = 8;  // points
  friend bool operator==(const StoredFont&, const StoredFont&) = default;
};

struct StoredColor {
  OLE_COLOR value = 0;
  friend bool operator==(const StoredColor&, const StoredColor&) = default;
};

using StoredValue = std::variant<LONG, bool, StoredColor, std::string, StoredFont>;

struct StoredProperty {
  DISPID id = 0;
  StoredValue value;
  friend bool operator==(const StoredProperty&, const StoredProperty&) = default;
};

struct ControlData {
  int width = 0;
  int height = 0;
  std::vector<StoredProperty> properties;
  friend bool operator==(const ControlData&, const ControlData&) = default;
};

[[nodiscard]] std::vector<std::uint8_t> EncodeControlData(const ControlData& data);
// The decoded record, or nothing with the reason in `error`.
[[nodiscard]] std::optional<ControlData> DecodeControlData(std::span<const std::uint8_t> record,
                                                           std::string& error);

// Puts each stored value into the control in record order (a font as a new
// font object). Throws HostCallError naming the property that failed.
void ApplyControlData(IDispatch* control, const ControlData& data);

}  // namespace timekeep_test
