#include "platform/ui/window_table.h"

namespace ui::detail {

WindowTable& WindowTable::instance() {
  // Never destroyed: windows may outlive static destruction order.
  static auto* table = new WindowTable;
  return *table;
}

HWND WindowTable::add(Window* window) {
  // Skip 0 and, after a wrap of the counter, handles still in use.
  while (next_ == 0 || windows_.count(next_) != 0) ++next_;
  HWND hwnd = next_++;
  windows_.emplace(hwnd, window);
  return hwnd;
}

void WindowTable::remove(HWND hwnd) { windows_.erase(hwnd); }

Window* WindowTable::find(HWND hwnd) const {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second;
}

}  // namespace ui::detail
