// A panel: a plain surface without bevel that holds other windows, such as a
// control that the form hosts. It takes no focus itself; the windows placed in
// it are reached by Tab where the panel stands in its form's Tab order.
#pragma once
#include "platform/ui/control.h"

namespace ui {

class Panel : public Control {
 public:
  explicit Panel(QWidget* parent = nullptr);
};

}  // namespace ui
