/*
 * Implements Window. The constructor takes a handle from the process-wide window table.
 * finishCreate and destroyWindow deliver WM_CREATE and WM_DESTROY through SendMessage, and
 * unregister frees the handle and its timers, whether reached from destroyWindow or from the
 * destructor. The free functions place top-level windows and pick an owner for dialogs.
 */
#include "platform/ui/window.h"

#include <algorithm>

#include <QApplication>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>

#include "platform/ui/messages.h"
#include "platform/ui/window_table.h"
#include "platform/ui/window_timers.h"

namespace ui {

Window::Window(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
  hwnd_ = detail::WindowTable::instance().add(this);
}

Window::~Window() { unregister(); }

Window* Window::fromHandle(HWND hwnd) { return detail::WindowTable::instance().find(hwnd); }

bool Window::finishCreate() {
  if (created_ || hwnd_ == 0) return created_;
  // Set before WM_CREATE goes out, so a handler that calls finishCreate again gets true without a
  // second WM_CREATE; a -1 reply clears it.
  created_ = true;
  if (SendMessage(hwnd_, WM_CREATE) == -1) {
    created_ = false;
    return false;
  }
  return true;
}

void Window::destroyWindow() {
  if (hwnd_ == 0 || destroying_) return;
  // Set first, so a nested call from a handler returns at once, and the loop below skips a window
  // already being destroyed.
  destroying_ = true;
  QPointer<Window> self(this);
  SendMessage(hwnd_, WM_DESTROY);
  if (!self) return;  // the handler deleted the window itself
  // Then the child windows, parents before their children; a handler may
  // delete some of them on the way.
  QList<QPointer<Window>> children;
  // Window has no meta-object of its own, so findChildren<Window*> would
  // return every widget below this one: filter by the real type.
  for (QWidget* widget : findChildren<QWidget*>())
    if (auto* child = dynamic_cast<Window*>(widget)) children.append(child);
  for (const QPointer<Window>& child : children) {
    if (child && child->hwnd_ != 0 && !child->destroying_) {
      child->destroying_ = true;
      SendMessage(child->hwnd_, WM_DESTROY);
    }
  }
  // Checked again because a child's WM_DESTROY handler may have deleted this window.
  if (!self) return;
  for (const QPointer<Window>& child : children)
    if (child) child->unregister();
  unregister();
  hide();
  deleteLater();
}

void Window::unregister() {
  if (hwnd_ == 0) return;
  // hwnd_ is cleared before the table and timers are touched, so a later call (the destructor
  // after destroyWindow) returns early.
  HWND gone = hwnd_;
  hwnd_ = 0;
  detail::WindowTable::instance().remove(gone);
  detail::killWindowTimers(gone);
}

LRESULT Window::handleMessage(UINT, WPARAM, LPARAM, std::unique_ptr<PostedRecord>) { return 0; }

void Window::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (hwnd_ != 0) {
    const QSize size = event->size();
    SendMessage(hwnd_, WM_SIZE, SIZE_RESTORED,
                makeLParam(static_cast<unsigned>(size.width()),
                           static_cast<unsigned>(size.height())));
  }
}

void centreOn(QWidget& window, const QWidget* over) {
  QRect area;
  if (over)
    area = over->window()->frameGeometry();
  else if (const QScreen* screen = QGuiApplication::primaryScreen())
    area = screen->availableGeometry();
  if (!area.isEmpty()) {
    QRect place(QPoint(0, 0), window.frameGeometry().size());
    place.moveCenter(area.center());
    window.move(place.topLeft());
  }
  keepOnScreen(window);
}

void keepOnScreen(QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QScreen* screen = QGuiApplication::screenAt(frame.topLeft());
  if (!screen) screen = QGuiApplication::screenAt(frame.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // With an area 1920 wide and a frame 400 wide at left 1700, min gives 1520 and the frame moves
  // 180 left; a frame wider than the area gives a smaller bound, which max raises to area.left().
  const int left = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
  const int top = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
  if (left != frame.left() || top != frame.top()) window.move(left, top);
}

QWidget* defaultOwner() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  QWidget* only = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = widget->windowType();
    // Only visible, unminimized plain windows and dialogs count; a second one means no single
    // owner.
    if (!widget->isVisible() || widget->isMinimized() || (type != Qt::Window && type != Qt::Dialog)) continue;
    if (only) return nullptr;
    only = widget;
  }
  return only;
}

}  // namespace ui
