/*
 * Keeps a child panel's anchored right and bottom edges at a fixed gap from its parent's edges by
 * filtering the parent's resize events.
 */
#include "testprogram/HostPanel.h"

#include <QEvent>

#include "platform/ui/control.h"

namespace timekeep_test {

HostPanel::HostPanel(QWidget* parent, const char* name, QRect geometry, unsigned anchors)
    : QWidget(parent), anchors_(anchors) {
  setObjectName(QString::fromUtf8(name));
  setGeometry(geometry);
  // The gaps come from the first geometry. For example, parent width 500 and panel right 389 give
  // rightGap_ 110, so a resize to 600 moves the right edge to 489.
  rightGap_ = parent->width() - geometry.right() - 1;
  bottomGap_ = parent->height() - geometry.bottom() - 1;
  parent->installEventFilter(this);
}

bool HostPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    QRect place = geometry();
    if (anchors_ & ui::kAnchorRight) place.setRight(parentWidget()->width() - rightGap_ - 1);
    if (anchors_ & ui::kAnchorBottom) place.setBottom(parentWidget()->height() - bottomGap_ - 1);
    // Only the right and bottom edges move while left and top stay put, so an anchored edge
    // stretches or shrinks the panel.
    if (place != geometry()) setGeometry(place);
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace timekeep_test
