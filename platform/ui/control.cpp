/*
 * Holds the base of the wrapped Qt widgets and the text and drawing helpers they share. A Control
 * is a Window that owns one inner widget, keeps it filling its own rectangle, hands it the focus
 * and watches it for context-menu requests. Each request becomes a WM_CONTEXTMENU sent to the
 * control itself, which passes it to its nearest Window ancestor. Commands and notices go as
 * WM_COMMAND and WM_NOTIFY to the notify target. Anchors keep the gap between a control's right or
 * bottom edge and its parent's edge fixed by filtering the parent's resize events.
 */
#include "platform/ui/control.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QEvent>
#include <QPainter>
#include <QPolygon>
#include <QResizeEvent>

#include "platform/text/utf8.h"
#include "platform/ui/messages.h"

namespace ui {

// Both directions use the shared UTF-8 conversion, so bytes that are not valid UTF-8 survive a
// round trip through a QString.
QString toQString(std::string_view text) {
  const std::u16string units = platform::text::utf8ToUtf16(text);
  return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
}

std::string fromQString(const QString& text) {
  const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
  return platform::text::utf16ToUtf8(std::u16string_view(units, static_cast<std::size_t>(text.size())));
}

void drawDottedLine(QPainter& painter, int x1, int y1, int x2, int y2) {
  // Only lines that run right, down or diagonally down-right are drawn; a reversed pair draws
  // nothing.
  if (x1 > x2 || y1 > y2) return;
  QPolygon points;
  // x and y each step by one until they reach their end, and only points with even x + y are kept:
  // (0,0) to (4,0) draws (0,0), (2,0) and (4,0).
  for (int x = x1, y = y1;; x += x1 < x2 ? 1 : 0, y += y1 < y2 ? 1 : 0) {
    if (((x + y) & 1) == 0) points << QPoint(x, y);
    if (x >= x2 && y >= y2) break;
  }
  painter.drawPoints(points);
}

void drawFocusRectangle(QPainter& painter, const QRect& rect, const QColor& colour) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  painter.save();
  painter.setPen(colour);
  drawDottedLine(painter, rect.left(), rect.top(), rect.right(), rect.top());
  drawDottedLine(painter, rect.left(), rect.bottom(), rect.right(), rect.bottom());
  // The sides skip the corner pixels that the top and bottom lines already drew, and are left out
  // at two pixels high or less, where no pixel lies between.
  if (rect.height() > 2) {
    drawDottedLine(painter, rect.left(), rect.top() + 1, rect.left(), rect.bottom() - 1);
    drawDottedLine(painter, rect.right(), rect.top() + 1, rect.right(), rect.bottom() - 1);
  }
  painter.restore();
}

Control::Control(QWidget* parent, QWidget* inner) : Window(parent), inner_(inner) {
  // The inner widget fills the control, and resizeEvent keeps it that way.
  inner_->setParent(this);
  inner_->setGeometry(rect());
  inner_->show();
  // Focus and Tab order belong to the inner widget alone.
  setFocusPolicy(Qt::NoFocus);
  setFocusProxy(inner_);
  watchContextMenus(inner_);
}

Control::~Control() {
  if (anchoredTo_) anchoredTo_->removeEventFilter(this);
  // The wrapped widget goes first, while this control can still take the
  // signals it may send on its way out.
  delete inner_.data();
}

std::string Control::windowText() const { return {}; }

void Control::setTabStop(bool tabStop) {
  // A widget that takes no focus stays that way; otherwise a tab stop gets StrongFocus and any
  // other control gets ClickFocus, which still takes focus from the mouse.
  if (inner_->focusPolicy() == Qt::NoFocus) return;
  inner_->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool Control::isTabStop() const { return (inner_->focusPolicy() & Qt::TabFocus) != 0; }

void Control::setWindowText(std::string_view) {}

HWND Control::notifyTarget() const {
  // An explicit target comes first. Otherwise the target is the nearest ancestor that is a Window
  // but not a Control, so a control nested in another control reports past it. It is 0 when there
  // is none.
  if (notifyTarget_ != 0) return notifyTarget_;
  for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
    auto* window = dynamic_cast<Window*>(up);
    if (window && !dynamic_cast<Control*>(window)) return window->hwnd();
  }
  return 0;
}

void Control::setAnchors(unsigned anchors) {
  // The filter on the old anchor is removed before anything else, so a later call, even one with
  // no right or bottom anchor, leaves no old watcher behind.
  if (anchoredTo_) anchoredTo_->removeEventFilter(this);
  anchors_ = anchors;
  anchoredTo_ = nullptr;
  QWidget* parent = parentWidget();
  if (!(anchors & (kAnchorRight | kAnchorBottom)) || !parent) return;
  // Inside a control that holds others (a group box) the size to follow is
  // that control's: its inner widget takes a new size only when shown.
  auto* holder = dynamic_cast<Control*>(parent->parentWidget());
  anchoredTo_ = holder && holder->childContainer() == parent ? holder : parent;
  // The gaps are measured once, here: a parent 200 wide and a geometry().right() of 179 give a
  // rightGap_ of 20, which followParent keeps.
  rightGap_ = anchoredTo_->width() - geometry().right() - 1;
  bottomGap_ = anchoredTo_->height() - geometry().bottom() - 1;
  anchoredTo_->installEventFilter(this);
}

void Control::followParent() {
  QRect r = geometry();
  const int pw = anchoredTo_->width();
  const int ph = anchoredTo_->height();
  if (anchors_ & kAnchorRight) {
    // Anchored left and right, the control stretches, never below width 0; anchored right alone,
    // it moves and keeps its width.
    if (anchors_ & kAnchorLeft)
      r.setWidth(std::max(0, pw - rightGap_ - r.left()));
    else
      r.moveLeft(pw - rightGap_ - r.width());
  }
  if (anchors_ & kAnchorBottom) {
    if (anchors_ & kAnchorTop)
      r.setHeight(std::max(0, ph - bottomGap_ - r.top()));
    else
      r.moveTop(ph - bottomGap_ - r.height());
  }
  setGeometry(r);
}

void Control::sendCommand(UINT code) {
  SendMessage(notifyTarget(), WM_COMMAND, makeWParam(static_cast<unsigned>(id_), code),
              static_cast<LPARAM>(hwnd()));
}

LRESULT Control::sendNotify(std::unique_ptr<NotifyHeader> record) {
  // The notice record travels with the message and lParam is 0.
  return SendMessage(notifyTarget(), WM_NOTIFY, static_cast<WPARAM>(id_), 0, std::move(record));
}

LRESULT Control::sendNotify(UINT code) {
  return sendNotify(std::make_unique<NotifyHeader>(hwnd(), id_, code));
}

void Control::watchContextMenus(QWidget* source) { source->installEventFilter(this); }

LRESULT Control::handleMessage(UINT message, WPARAM wParam, LPARAM lParam,
                               std::unique_ptr<PostedRecord> record) {
  // The request goes on to the nearest Window ancestor, so the window that holds the control
  // answers it.
  if (message == WM_CONTEXTMENU) {
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
      if (auto* window = dynamic_cast<Window*>(up))
        return SendMessage(window->hwnd(), message, wParam, lParam, std::move(record));
    }
  }
  return Window::handleMessage(message, wParam, lParam, std::move(record));
}

void Control::resizeEvent(QResizeEvent* event) {
  // The inner widget takes the new size before the resize notice goes out.
  inner_->setGeometry(0, 0, event->size().width(), event->size().height());
  Window::resizeEvent(event);
  // No notice is sent before the control has a handle (hwnd() 0).
  if (notifyResize_ && hwnd() != 0) sendNotify(kNotifyResized);
}

void Control::requestContextMenu(const QContextMenuEvent& event) {
  const bool keyboard = event.reason() == QContextMenuEvent::Keyboard;
  const QPoint at = event.globalPos();
  // A keyboard request sends (-1, -1) in place of a position; a mouse request sends its screen
  // position.
  SendMessage(hwnd(), WM_CONTEXTMENU, static_cast<WPARAM>(hwnd()),
              keyboard ? makePointLParam(-1, -1) : makePointLParam(at.x(), at.y()));
}

void Control::contextMenuEvent(QContextMenuEvent* event) {
  requestContextMenu(*event);
  event->accept();
}

bool Control::eventFilter(QObject* watched, QEvent* event) {
  if (watched == anchoredTo_ && event->type() == QEvent::Resize) {
    followParent();
    // false lets the parent still handle its own resize.
    return false;
  }
  if (event->type() == QEvent::ContextMenu) {
    // Only requests from inside this control: a parent that this control is
    // anchored to is watched for its size alone.
    auto* source = qobject_cast<QWidget*>(watched);
    if (source && (source == inner_ || inner_->isAncestorOf(source))) {
      requestContextMenu(*static_cast<QContextMenuEvent*>(event));
      // true stops the inner widget from handling the event itself.
      return true;
    }
  }
  return Window::eventFilter(watched, event);
}

}  // namespace ui
