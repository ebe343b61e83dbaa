// The am/pm marker words of date and time formats, shared by the formatting
// and parsing functions and the pickers that show such formats, so that all
// of them agree on whether a format's hours are 12-hour.
#pragma once
#include <cstddef>
#include <string_view>

namespace platform::text {

// The length of the marker word that starts at `at` in `format`: 4 for
// "ampm", 5 for "am/pm", 3 for "a/p", in any letter case; 0 for none.
[[nodiscard]] std::size_t timeMarkerLength(std::string_view format, std::size_t at);

// Whether `format` holds a marker word outside quoted text ("..." or '...',
// an unclosed quote running to the end); such a marker makes its hours
// 12-hour.
[[nodiscard]] bool hasTimeMarker(std::string_view format);

}  // namespace platform::text
