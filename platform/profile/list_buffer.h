// Copying results into callers' buffers by the private-profile rules.
#pragma once
#include <cstdint>
#include <string_view>

namespace profile {

// text, cut to size - 1 characters, then a NUL; returns the characters stored.
std::uint32_t copyText(std::string_view text, char* buffer, std::uint32_t size);

// items: each item followed by a NUL. Stores them and one more NUL and returns
// the characters without that last NUL; when they do not fit, stores the first
// size - 2 characters and two NULs and returns size - 2.
std::uint32_t copyList(std::string_view items, char* buffer, std::uint32_t size);

}  // namespace profile
