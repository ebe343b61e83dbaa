/*
 * Runs the ui::Timer component's OnTimer callback from a private QObject driver that owns one Qt
 * timer. Every setter calls update(), which starts the driver only when the timer is enabled, has
 * a nonzero interval and has a callback, and stops it otherwise. The driver is made lazily, and
 * only once a Qt application exists.
 */
#include "platform/ui/timer.h"

#include <algorithm>

#include <QCoreApplication>
#include <QObject>
#include <QTimerEvent>

#include "platform/ui/window_timers.h"

namespace ui {

// Runs one Qt timer and forwards its ticks to the component.
class Timer::Driver : public QObject {
 public:
  explicit Driver(Timer* owner) : owner_(owner) {}
  ~Driver() override { stop(); }

  void start(unsigned ms) {
    stop();
    // The interval is clamped to the window-timer limits before it reaches Qt.
    const unsigned interval = std::clamp<unsigned>(ms, kTimerMinimumMs, kTimerMaximumMs);
    qtTimerId_ = startTimer(static_cast<int>(interval), Qt::PreciseTimer);
  }
  void stop() {
    if (qtTimerId_ != 0) killTimer(qtTimerId_);
    qtTimerId_ = 0;
  }
  [[nodiscard]] bool running() const { return qtTimerId_ != 0; }

 protected:
  void timerEvent(QTimerEvent* event) override {
    // Events for any other Qt timer id, such as one already killed, are ignored.
    if (event->timerId() == qtTimerId_) owner_->tick();
  }

 private:
  Timer* owner_;
  int qtTimerId_ = 0;
};

Timer::Timer() = default;
Timer::~Timer() = default;

void Timer::setInterval(unsigned ms) {
  if (interval_ == ms) return;
  interval_ = ms;
  update();
}

void Timer::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  update();
}

void Timer::setOnTimer(std::function<void()> callback) {
  onTimer_ = std::move(callback);
  update();
}

bool Timer::isRunning() const { return driver_ && driver_->running(); }

void Timer::update() {
  const bool wanted = enabled_ && interval_ > 0 && onTimer_;
  if (!wanted) {
    if (driver_) driver_->stop();
    return;
  }
  // With no QCoreApplication, no driver is made and the timer stays stopped; a later setter call
  // tries again.
  if (!QCoreApplication::instance()) return;
  if (!driver_) driver_ = std::make_unique<Driver>(this);
  driver_->start(interval_);
}

void Timer::tick() {
  // A copy: the callback may replace itself or delete this timer.
  std::function<void()> callback = onTimer_;
  if (callback) callback();
}

}  // namespace ui
