// Splitting one command line into words: words are separated by blanks; a
// word that starts with a double quote is text up to the closing quote, with
// C escapes (\" \\ \n \t \r \a \b \f \v, \ooo octal, \xHH hexadecimal).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace autocall {

struct Word {
  std::string text;     // without the quotes, escapes resolved
  bool quoted = false;  // written as "..."

  // The word as it was written, for messages.
  [[nodiscard]] std::string written() const;
};

// The words of `line`; false with `error` set for an unterminated text, a bad
// escape, or a closing quote that is not followed by a blank.
[[nodiscard]] bool splitWords(std::string_view line, std::vector<Word>& words, std::string& error);

}  // namespace autocall
