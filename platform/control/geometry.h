// Rectangles and sizes that containers and controls exchange: rectangles in
// pixels of the parent window, extents in HIMETRIC units (hundredths of a
// millimetre), and the conversion between the two at a given dpi.
#pragma once
#include "platform/com/types.h"

namespace control {

struct Rect {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;

  [[nodiscard]] LONG width() const { return right - left; }
  [[nodiscard]] LONG height() const { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct SIZEL {
  LONG cx = 0;
  LONG cy = 0;
  friend bool operator==(const SIZEL&, const SIZEL&) = default;
};

inline constexpr double kHimetricPerInch = 2540.0;

// Rounded to the nearest unit.
[[nodiscard]] constexpr LONG pixelsToHimetric(LONG pixels, double dpi) {
  const double v = pixels * kHimetricPerInch / dpi;
  return static_cast<LONG>(v < 0 ? v - 0.5 : v + 0.5);
}
[[nodiscard]] constexpr LONG himetricToPixels(LONG himetric, double dpi) {
  const double v = himetric * dpi / kHimetricPerInch;
  return static_cast<LONG>(v < 0 ? v - 0.5 : v + 0.5);
}

}  // namespace control
