/*
 * Copies a string, or a list of NUL-ended items, into a caller's buffer, cutting it to fit.
 * Whenever a buffer of at least one byte is given, it ends in a NUL, and the characters stored are
 * returned.
 */
#include "platform/profile/list_buffer.h"

#include <cstring>

namespace profile {

std::uint32_t copyText(std::string_view text, char* buffer, std::uint32_t size) {
  if (!buffer || size == 0) return 0;
  const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
  if (n > 0) std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<std::uint32_t>(n);
}

std::uint32_t copyList(std::string_view items, char* buffer, std::uint32_t size) {
  if (!buffer || size == 0) return 0;
  if (items.size() + 1 <= size) {
    if (!items.empty()) std::memcpy(buffer, items.data(), items.size());
    buffer[items.size()] = '\0';
    // An empty list still ends in two NULs when there is room, so a reader that stops at an empty
    // item finds the end at once.
    if (items.empty() && size >= 2) buffer[1] = '\0';
    return static_cast<std::uint32_t>(items.size());
  }
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  std::memcpy(buffer, items.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

}  // namespace profile
