// Dialog units: the coordinates of dialog templates, converted to pixels by
// the dialog font's base units (x px = x du * base width / 4, y px = y du *
// base height / 8, each rounded as MulDiv rounds).
//
// The base units are fixed rather than measured from the installed fonts, so
// a template has the same pixel geometry on every machine: 6 x 13 for
// "MS Sans Serif" (and "MS Shell Dlg") 8 point at 96 dpi, the font of every
// template here. Other fonts and sizes scale those by the point size.
#pragma once
#include <string_view>

namespace ui {

// a * b / c in 64 bits, rounded half away from zero; -1 when c is 0 or the
// result does not fit in 32 bits, the failure value its callers test for.
[[nodiscard]] int MulDiv(int a, int b, int c);

struct DialogBaseUnits {
  int width = 6;
  int height = 13;
  friend bool operator==(const DialogBaseUnits&, const DialogBaseUnits&) = default;
};

// The base units of a dialog font.
[[nodiscard]] DialogBaseUnits dialogBaseUnits(std::string_view fontName, int pointSize);

// A position and size (x, y, cx, cy), in dialog units or in pixels.
struct DialogRect {
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  friend bool operator==(const DialogRect&, const DialogRect&) = default;
};

// Converts each of x, y, cx and cy, as a template's control is placed.
[[nodiscard]] DialogRect dialogUnitsToPixels(const DialogRect& units, DialogBaseUnits base = {});

// Horizontal and vertical dialog units to pixels.
[[nodiscard]] int dialogXToPixels(int x, DialogBaseUnits base = {});
[[nodiscard]] int dialogYToPixels(int y, DialogBaseUnits base = {});

}  // namespace ui
