/*
 * Sends a ui::Window's messages and paint events to the ControlFrame that owns it; once detach()
 * clears the owner pointer, messages get 0 and painting draws nothing.
 */
#include "platform/control/control_window.h"

#include <QPainter>

#include "platform/control/control_frame.h"

namespace control {

ControlWindow::ControlWindow(ControlFrame& owner, QWidget* parent) : ui::Window(parent), owner_(&owner) {}

LRESULT ControlWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                     std::unique_ptr<ui::PostedRecord> record) {
  if (!owner_) return 0;
  return owner_->windowMessage(message, wParam, lParam, std::move(record));
}

void ControlWindow::paintEvent(QPaintEvent*) {
  if (!owner_) return;
  // The painter draws on this window, and the frame gets the window's own rectangle, whose origin
  // is 0,0.
  QPainter painter(this);
  owner_->paint(painter, rect());
}

}  // namespace control
