/*
 * Writes the text and a newline, then flushes so each line leaves at once.
 */
#include "tools/autocall/output.h"

namespace autocall {

void Output::line(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream_);
  std::fputc('\n', stream_);
  std::fflush(stream_);
}

}  // namespace autocall
