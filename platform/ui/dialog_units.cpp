/*
 * Converts dialog units to pixels with rounded integer scaling; the base units depend only on the
 * point size, and the unit sizes are a quarter of the base width and an eighth of the base height.
 */
#include "platform/ui/dialog_units.h"

#include <cstdint>
#include <limits>

namespace ui {

int MulDiv(int a, int b, int c) {
  // A zero divisor and an overflowing quotient both return -1, which is indistinguishable from a
  // real result of -1.
  if (c == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  const bool negative = (product < 0) != (c < 0);
  const std::uint64_t magnitude = product < 0 ? static_cast<std::uint64_t>(-product)
                                              : static_cast<std::uint64_t>(product);
  const std::uint64_t divisor = c < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(c))
                                      : static_cast<std::uint64_t>(c);
  // Rounds the magnitude half up, so halves go away from zero: MulDiv(7, 1, 2) is 4 and MulDiv(-7,
  // 1, 2) is -4.
  const std::uint64_t quotient = (magnitude + divisor / 2) / divisor;
  if (quotient > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return -1;
  const int value = static_cast<int>(quotient);
  return negative ? -value : value;
}

DialogBaseUnits dialogBaseUnits(std::string_view, int pointSize) {
  // 6 x 13 at 8 point; the font's name does not change the measure, so that
  // the geometry never depends on which fonts happen to be installed.
  if (pointSize <= 0 || pointSize == 8) return {};
  // For 10 point: (60 + 4) / 8 gives a width of 8 and (130 + 4) / 8 gives a height of 16.
  return {MulDiv(6, pointSize, 8), MulDiv(13, pointSize, 8)};
}

// x = 4 at a base width of 6 gives 6 pixels.
int dialogXToPixels(int x, DialogBaseUnits base) { return MulDiv(x, base.width, 4); }
int dialogYToPixels(int y, DialogBaseUnits base) { return MulDiv(y, base.height, 8); }

DialogRect dialogUnitsToPixels(const DialogRect& units, DialogBaseUnits base) {
  return {dialogXToPixels(units.x, base), dialogYToPixels(units.y, base),
          dialogXToPixels(units.cx, base), dialogYToPixels(units.cy, base)};
}

}  // namespace ui
