// Makes the control of one template item: the widget chosen by the item's
// class and styles, placed in pixels by the dialog's base units. Internal to
// the UI layer: dialogs make their template items through it.
#pragma once
#include "platform/ui/control.h"
#include "platform/ui/dialog_template.h"

namespace ui {

// The new control, a child of parent, with the item's id, text, geometry,
// visibility, enabled state and tab stop.
[[nodiscard]] Control* createTemplateControl(const DialogItemTemplate& item, QWidget* parent,
                                             DialogBaseUnits base);

// Closed height of a template combo box: its template height is that of the
// box with its list dropped down.
inline constexpr int kTemplateComboHeight = 21;

}  // namespace ui
