// A timer component: an interval, an enabled flag and an OnTimer callback.
// It runs while it is enabled, its interval is above 0 and it has a callback;
// changing the interval or the callback of a running timer restarts its
// interval. Ticks come from the loop, also from nested loops, but not again
// while its own callback is still running. The callback may change or delete
// the timer. Needs the application object; single-threaded.
#pragma once
#include <functional>
#include <memory>

namespace ui {

class Timer {
 public:
  Timer();
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Milliseconds between ticks; 1000 at construction. 0 stops the timer.
  [[nodiscard]] unsigned interval() const { return interval_; }
  void setInterval(unsigned ms);

  // True at construction.
  [[nodiscard]] bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);

  [[nodiscard]] const std::function<void()>& onTimer() const { return onTimer_; }
  void setOnTimer(std::function<void()> callback);

  // True while ticks are scheduled.
  [[nodiscard]] bool isRunning() const;

 private:
  class Driver;
  void update();
  void tick();

  unsigned interval_ = 1000;
  bool enabled_ = true;
  std::function<void()> onTimer_;
  std::unique_ptr<Driver> driver_;
};

}  // namespace ui
