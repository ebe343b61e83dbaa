#include "platform/ui/messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

namespace ui {

namespace detail {

struct MessageDelivery {
  static LRESULT deliver(Window* window, UINT message, WPARAM wParam, LPARAM lParam,
                         std::unique_ptr<PostedRecord> record) {
    return window->handleMessage(message, wParam, lParam, std::move(record));
  }
};

}  // namespace detail

namespace {

// One queued message. Destroying an undelivered event frees its record.
class PostedMessageEvent : public QEvent {
 public:
  static QEvent::Type eventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }

  PostedMessageEvent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                     std::unique_ptr<PostedRecord> record)
      : QEvent(eventType()),
        hwnd(hwnd),
        message(message),
        wParam(wParam),
        lParam(lParam),
        record(std::move(record)) {}

  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::unique_ptr<PostedRecord> record;
};

// Every posted message goes to this one object, so posting order is kept
// across windows and the handle is checked at the moment of delivery: a
// window that is gone (deleted or destroyed) gets nothing.
class PostedMessageDispatcher : public QObject {
 public:
  using QObject::QObject;

  bool event(QEvent* event) override {
    if (event->type() != PostedMessageEvent::eventType()) return QObject::event(event);
    auto* posted = static_cast<PostedMessageEvent*>(event);
    if (Window* window = detail::WindowTable::instance().find(posted->hwnd)) {
      detail::MessageDelivery::deliver(window, posted->message, posted->wParam, posted->lParam,
                                       std::move(posted->record));
    }
    return true;
  }
};

PostedMessageDispatcher* dispatcher() {
  // A child of the application object: when that goes, the dispatcher and
  // its undelivered messages go with it, and their records are freed.
  static QPointer<PostedMessageDispatcher> instance;
  if (!instance) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return nullptr;
    instance = new PostedMessageDispatcher(app);
  }
  return instance;
}

}  // namespace

bool IsWindow(HWND hwnd) { return hwnd != 0 && detail::WindowTable::instance().find(hwnd); }

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                    std::unique_ptr<PostedRecord> record) {
  Window* window = hwnd == 0 ? nullptr : detail::WindowTable::instance().find(hwnd);
  if (!window) return 0;
  return detail::MessageDelivery::deliver(window, message, wParam, lParam, std::move(record));
}

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                 std::unique_ptr<PostedRecord> record) {
  if (!IsWindow(hwnd)) return false;
  PostedMessageDispatcher* target = dispatcher();
  if (!target) return false;
  QCoreApplication::postEvent(
      target, new PostedMessageEvent(hwnd, message, wParam, lParam, std::move(record)));
  return true;
}

}  // namespace ui
