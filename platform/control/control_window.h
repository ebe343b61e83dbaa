// The window a control gets when its container activates it in place: a
// ui::Window whose messages and painting go to the control that owns it.
// The control detaches itself before it goes, so a window that outlives its
// control (it is deleted later, from the loop) calls nothing.
#pragma once
#include <memory>

#include "platform/ui/window.h"

namespace control {

class ControlFrame;

class ControlWindow : public ui::Window {
 public:
  ControlWindow(ControlFrame& owner, QWidget* parent);

  // The owner is going: messages and painting reach nobody from now on.
  void detach() { owner_ = nullptr; }

 protected:
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam,
                        std::unique_ptr<ui::PostedRecord> record) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  ControlFrame* owner_;
};

}  // namespace control
