#include "platform/ui/group_box.h"

#include <QGroupBox>
#include <QPainter>
#include <QStyle>

namespace ui {
namespace {

// The caption's distance from the box's left edge, and the gap left in the
// top line on either side of it.
constexpr int kCaptionLeft = 8;
constexpr int kCaptionGap = 2;
constexpr int kCaptionFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;

// The caption's line, or an empty one's.
QSize captionSize(const QGroupBox& box) {
  return box.fontMetrics().size(kCaptionFlags, box.title().isEmpty() ? QStringLiteral(" ") : box.title());
}

QRect captionRectOf(const QGroupBox& box) {
  if (box.title().isEmpty()) return {};
  return {QPoint(kCaptionLeft, 0), captionSize(box)};
}

QRect frameRectOf(const QGroupBox& box) {
  const int top = captionSize(box).height() / 2;
  return {0, top, box.width(), box.height() - top};
}

// Qt's group box with the classic drawing; the children it holds keep their
// own places.
class ClassicGroupBox : public QGroupBox {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect frame = frameRectOf(*this);
    const QRect caption = captionRectOf(*this);
    if (frame.width() >= 2 * GroupBox::kFrameLine && frame.height() >= 2 * GroupBox::kFrameLine) {
      // Etched: a shadow line with a light line inside it, light at the
      // bottom and right edges.
      const QColor shadow = palette().color(QPalette::Dark);
      const QColor light = palette().color(QPalette::Light);
      const int left = frame.left(), top = frame.top(), right = frame.right(), bottom = frame.bottom();
      const auto topLine = [&](int y, const QColor& colour) {
        painter.setPen(colour);
        if (caption.isEmpty()) {
          painter.drawLine(left, y, right, y);
          return;
        }
        const int gapLeft = caption.left() - kCaptionGap, gapRight = caption.right() + kCaptionGap;
        if (gapLeft > left) painter.drawLine(left, y, gapLeft - 1, y);
        if (gapRight < right) painter.drawLine(gapRight + 1, y, right, y);
      };
      topLine(top, shadow);
      topLine(top + 1, light);
      painter.setPen(shadow);
      painter.drawLine(left, top, left, bottom - 1);
      painter.drawLine(right - 1, top, right - 1, bottom - 1);
      painter.drawLine(left, bottom - 1, right - 1, bottom - 1);
      painter.setPen(light);
      painter.drawLine(left + 1, top + 1, left + 1, bottom - 2);
      painter.drawLine(right, top, right, bottom);
      painter.drawLine(left, bottom, right, bottom);
    }
    if (!caption.isEmpty())
      style()->drawItemText(&painter, caption, kCaptionFlags, palette(), isEnabled(), title(),
                            QPalette::WindowText);
  }
};

}  // namespace

GroupBox::GroupBox(QWidget* parent) : Control(parent, new ClassicGroupBox) {
  setFocusPolicy(Qt::NoFocus);
  groupBox()->setFocusPolicy(Qt::NoFocus);
}

QGroupBox* GroupBox::groupBox() const { return static_cast<QGroupBox*>(widget()); }

QWidget* GroupBox::childContainer() { return groupBox(); }

std::string GroupBox::windowText() const { return fromQString(groupBox()->title()); }

void GroupBox::setWindowText(std::string_view text) { groupBox()->setTitle(toQString(text)); }

QRect GroupBox::captionRect() const { return captionRectOf(*groupBox()); }

QRect GroupBox::frameRect() const { return frameRectOf(*groupBox()); }

}  // namespace ui
