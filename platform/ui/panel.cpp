/*
 * Creates a panel over a plain QWidget that never takes focus.
 */
#include "platform/ui/panel.h"

namespace ui {

Panel::Panel(QWidget* parent) : Control(parent, new QWidget) { widget()->setFocusPolicy(Qt::NoFocus); }

}  // namespace ui
