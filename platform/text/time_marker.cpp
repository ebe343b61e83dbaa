/*
 * Finds the am/pm marker words of a format: timeMarkerLength tests one position, and hasTimeMarker
 * walks the format, skips quoted runs and asks it at each unquoted byte.
 */
#include "platform/text/time_marker.h"

#include "platform/text/ascii.h"

namespace platform::text {

std::size_t timeMarkerLength(std::string_view format, std::size_t at) {
  const std::string_view rest = format.substr(at);
  // "ampm" before "am/pm": neither word begins the other.
  for (std::string_view word : {"ampm", "am/pm", "a/p"})
    if (startsWithIgnoreAsciiCase(rest, word)) return word.size();
  return 0;
}

bool hasTimeMarker(std::string_view format) {
  // 0 outside quotes; inside, the character that opened the run, which only the same character
  // closes.
  char quote = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (timeMarkerLength(format, i) > 0) {
      return true;
    }
  }
  return false;
}

}  // namespace platform::text
