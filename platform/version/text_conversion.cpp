/*
 * Wraps platform/text/utf8.h, checking first that UTF-8 input is well formed before converting it
 * to UTF-16.
 */
#include "platform/version/text_conversion.h"

#include "platform/text/utf8.h"

namespace platform::version {

bool utf8ToUtf16(std::string_view in, std::u16string& out) {
  if (!text::isValidUtf8(in)) return false;
  out = text::utf8ToUtf16(in);
  return true;
}

std::string utf16ToUtf8(std::u16string_view in) { return text::utf16ToUtf8(in); }

}  // namespace platform::version
