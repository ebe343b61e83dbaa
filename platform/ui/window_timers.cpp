/*
 * Maps window timers onto Qt timers that all run on one hidden QObject, which is created on the
 * first SetTimer as a child of the application object. Each timer is stored twice: by (window, id)
 * in an ordered map, and by Qt timer id in a reverse map. The Qt tick looks up the pair and calls
 * the callback, or sends WM_TIMER when there is none. KillTimer and killWindowTimers never create
 * the host, so with no timer ever set they do nothing.
 */
#include "platform/ui/window_timers.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimerEvent>

#include "platform/ui/messages.h"

namespace ui {
namespace {

using TimerKey = std::pair<HWND, UINT_PTR>;

// qtTimerId is the key into keys_, so killing a timer can drop both map entries.
struct TimerEntry {
  int qtTimerId = 0;
  TimerCallback callback;
};

// Holds every window timer on Qt timers of one object, keyed both ways.
class WindowTimerHost : public QObject {
 public:
  using QObject::QObject;

  UINT_PTR set(HWND hwnd, UINT_PTR id, UINT intervalMs, TimerCallback callback) {
    kill(hwnd, id);
    // Out-of-range intervals are brought into range, so 0 ms becomes 10 ms; the maximum still fits
    // the int that startTimer takes.
    const UINT interval = std::clamp(intervalMs, kTimerMinimumMs, kTimerMaximumMs);
    const int qtId = startTimer(static_cast<int>(interval), Qt::PreciseTimer);
    // The old timer is already gone here, so when Qt refuses to start the new one the id has no
    // timer at all.
    if (qtId == 0) return 0;
    timers_[{hwnd, id}] = TimerEntry{qtId, std::move(callback)};
    keys_[qtId] = {hwnd, id};
    return id;
  }

  bool kill(HWND hwnd, UINT_PTR id) {
    auto it = timers_.find({hwnd, id});
    if (it == timers_.end()) return false;
    killTimer(it->second.qtTimerId);
    keys_.erase(it->second.qtTimerId);
    timers_.erase(it);
    return true;
  }

  void killAll(HWND hwnd) {
    // Keys sort by window first, so all of a window's timers sit next to each other from this
    // point on.
    auto it = timers_.lower_bound({hwnd, 0});
    while (it != timers_.end() && it->first.first == hwnd) {
      killTimer(it->second.qtTimerId);
      keys_.erase(it->second.qtTimerId);
      it = timers_.erase(it);
    }
  }

 protected:
  void timerEvent(QTimerEvent* event) override {
    auto key = keys_.find(event->timerId());
    // No entry means the timer was killed after Qt queued this event; the event is ignored.
    if (key == keys_.end()) return;
    const auto [hwnd, id] = key->second;
    // The first tick after the window is gone removes the timer instead of delivering anything.
    if (!IsWindow(hwnd)) {
      kill(hwnd, id);
      return;
    }
    // A copy: the handler may kill or replace this very timer.
    TimerCallback callback = timers_[{hwnd, id}].callback;
    if (callback)
      callback(hwnd, id);
    else
      SendMessage(hwnd, WM_TIMER, static_cast<WPARAM>(id), 0);
  }

 private:
  // The ordered map lets killAll walk one window's range; keys_ is its exact inverse.
  std::map<TimerKey, TimerEntry> timers_;
  std::unordered_map<int, TimerKey> keys_;
};

WindowTimerHost* host(bool create) {
  // A child of the application object, so its Qt timers go with it.
  static QPointer<WindowTimerHost> instance;
  // QPointer goes null when the host is destroyed along with the application, so a later SetTimer
  // builds a new one.
  if (!instance && create) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return nullptr;
    instance = new WindowTimerHost(app);
  }
  return instance;
}

}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT intervalMs, TimerCallback callback) {
  // Id 0 is refused because 0 is the failure result.
  if (id == 0 || !IsWindow(hwnd)) return 0;
  WindowTimerHost* timers = host(true);
  return timers ? timers->set(hwnd, id, intervalMs, std::move(callback)) : 0;
}

bool KillTimer(HWND hwnd, UINT_PTR id) {
  WindowTimerHost* timers = host(false);
  return timers && timers->kill(hwnd, id);
}

namespace detail {
void killWindowTimers(HWND hwnd) {
  if (WindowTimerHost* timers = host(false)) timers->killAll(hwnd);
}
}  // namespace detail

}  // namespace ui
