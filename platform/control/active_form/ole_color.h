// Colours of forms and controls: an OLE_COLOR is either an RGB value
// (0x00BBGGRR) or a system colour (0x80000000 | index, the published indexes
// 0 to 30), which takes its shade from the style's palette when it is drawn.
#pragma once
#include <QColor>

#include "platform/com/types.h"

namespace control {

inline constexpr OLE_COLOR kSystemColorFlag = 0x80000000;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_BTNFACE = 15;

[[nodiscard]] constexpr OLE_COLOR systemColor(int index) {
  return kSystemColorFlag | static_cast<OLE_COLOR>(index);
}
[[nodiscard]] constexpr OLE_COLOR rgbColor(int red, int green, int blue) {
  return static_cast<OLE_COLOR>(red) | (static_cast<OLE_COLOR>(green) << 8) |
         (static_cast<OLE_COLOR>(blue) << 16);
}

// An RGB value, or a system colour with an index from 0 to 30.
[[nodiscard]] bool isValidOleColor(OLE_COLOR color);

// The shade to draw with (the application's palette for a system colour);
// an invalid QColor for an invalid value.
[[nodiscard]] QColor toQColor(OLE_COLOR color);

}  // namespace control
