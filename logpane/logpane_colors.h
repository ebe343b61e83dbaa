// The Logpane control's colours: an OLE_COLOR is an RGB value (0x00BBGGRR) or
// a system colour (0x80000000 | index, the published indexes 0 to 30); a
// system colour takes its shade from the application's palette when drawn.
#pragma once
#include <QColor>

#include "platform/com/types.h"

namespace logpane {

inline constexpr OLE_COLOR kWindowColor = 0x80000005;      // COLOR_WINDOW
inline constexpr OLE_COLOR kWindowTextColor = 0x80000008;  // COLOR_WINDOWTEXT

[[nodiscard]] bool isValidColor(OLE_COLOR color);
// The shade to draw with; an invalid QColor for an invalid value.
[[nodiscard]] QColor toQColor(OLE_COLOR color);

}  // namespace logpane
