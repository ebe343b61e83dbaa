// The fonts that dialog templates and forms name ("MS Sans Serif", "Tahoma",
// "MS Shell Dlg") are not on Linux. They are mapped once per process to
// Liberation Sans, whose shapes are close to theirs; DejaVu Sans serves when
// Liberation is missing.
//
// The substitutes are wider than the named fonts at the same pixel size, so
// texts would overflow the geometry that dialog templates were laid out for
// in dialog units. dialogFont() therefore picks the pixel size at which the
// substitute's average letter is no wider than the base units the geometry
// expects, measured over the whole alphabet (an average rounded to whole
// pixels would let about a tenth more through).
// Forms, laid out in pixels, keep the pixel size they name.
//
// Internal to the UI layer: the application object, forms and dialogs use it.
#pragma once
#include <string_view>

#include <QFont>

#include "platform/ui/dialog_units.h"

namespace ui {

// Installs the substitutions; later calls do nothing.
void installFontSubstitutions();

// family at the largest pixel size, from pixelSize down to a third of it,
// at which the average width of "A" to "Z" and "a" to "z" is at most
// expected.width and the line height at most expected.height.
[[nodiscard]] QFont dialogFont(std::string_view family, int pixelSize, DialogBaseUnits expected);

}  // namespace ui
