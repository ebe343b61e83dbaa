// The fonts that dialog templates and forms name ("MS Sans Serif", "Tahoma",
// "MS Shell Dlg") are not on Linux. They are mapped once per process to
// Liberation Sans, whose widths are close to theirs, so that texts fit the
// geometry the templates give; DejaVu Sans serves when Liberation is missing.
#pragma once

namespace ui {

// Installs the substitutions; later calls do nothing.
void installFontSubstitutions();

}  // namespace ui
