// Window timers: a timer belongs to a window and an id, and ticks from the
// loop (the main one or any nested one) as WM_TIMER (wParam: the id) to the
// window's handler, or to a callback given when it was set.
//
// Setting an id that is already set replaces that timer and restarts its
// interval. No tick arrives after KillTimer or once the window is gone. A
// timer does not tick again while its own tick is still being handled (a
// handler that runs a nested loop); the window's other timers go on.
// Single-threaded: UI thread only.
#pragma once
#include <functional>

#include "platform/ui/message_vocabulary.h"

namespace ui {

// Called on each tick instead of the window's handler.
using TimerCallback = std::function<void(HWND hwnd, UINT_PTR id)>;

// Shortest and longest intervals; shorter and longer ones are brought into range.
inline constexpr UINT kTimerMinimumMs = 10;
inline constexpr UINT kTimerMaximumMs = 0x7FFFFFFF;

// Sets (or replaces) timer id of hwnd with the interval in milliseconds.
// Returns id, or 0 when hwnd names no window or id is 0.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT intervalMs, TimerCallback callback = nullptr);

// Stops timer id of hwnd; false when there was no such timer.
bool KillTimer(HWND hwnd, UINT_PTR id);

namespace detail {
// Stops every timer of a window that is going away.
void killWindowTimers(HWND hwnd);
}  // namespace detail

}  // namespace ui
