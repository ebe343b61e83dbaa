// Vocabulary of window messages: handle and parameter types, the standard
// message numbers and the helpers that pack two 16-bit values into an LPARAM.
#pragma once
#include <cstdint>

// A window handle: a small integer naming a live window; 0 names none.
using HWND = std::uint32_t;
using UINT = unsigned int;
using UINT_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_TIMER = 0x0113;
// First number free for a window class's private messages.
inline constexpr UINT WM_USER = 0x0400;

// wParam of WM_SIZE for an ordinary resize.
inline constexpr WPARAM SIZE_RESTORED = 0;

namespace ui {

// Packs low and high 16-bit words into an LPARAM, as WM_SIZE carries width and height.
[[nodiscard]] constexpr LPARAM makeLParam(unsigned low, unsigned high) {
  return static_cast<LPARAM>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
[[nodiscard]] constexpr unsigned loWord(LPARAM value) {
  return static_cast<unsigned>(value) & 0xFFFFu;
}
[[nodiscard]] constexpr unsigned hiWord(LPARAM value) {
  return (static_cast<unsigned>(value) >> 16) & 0xFFFFu;
}

}  // namespace ui
