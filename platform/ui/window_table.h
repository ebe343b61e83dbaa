// The handle table: maps window handles to live windows. Internal to the UI
// layer; handles are handed out in increasing order and not reused while the
// counter has not wrapped, so a stale handle names nothing.
#pragma once
#include <unordered_map>

#include "platform/ui/message_vocabulary.h"

namespace ui {
class Window;

namespace detail {

class WindowTable {
 public:
  static WindowTable& instance();

  // Registers a window and returns its new handle (never 0).
  [[nodiscard]] HWND add(Window* window);
  void remove(HWND hwnd);
  [[nodiscard]] Window* find(HWND hwnd) const;

 private:
  std::unordered_map<HWND, Window*> windows_;
  HWND next_ = 1;
};

}  // namespace detail
}  // namespace ui
