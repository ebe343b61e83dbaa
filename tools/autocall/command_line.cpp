/*
 * Splits a command line into words in one left-to-right pass. Blanks separate words. A word that
 * starts with a double quote is read up to the closing quote, with backslash escapes decoded by
 * readEscape, and any other word runs to the next blank. Quoted words are flagged so that parsers
 * can tell "5" from 5, and Word::written quotes them again for messages.
 */
#include "tools/autocall/command_line.h"

#include "platform/text/ascii.h"
#include "tools/autocall/value_text.h"

namespace autocall {
namespace {

// Carriage returns and line feeds count as blanks, so a line read with its line ending still
// splits cleanly.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

using platform::text::hexDigitValue;

// Reads the escape after a backslash at line[i]; advances i past it.
bool readEscape(std::string_view line, std::size_t& i, std::string& out, std::string& error) {
  if (i >= line.size()) {
    error = "unterminated text";
    return false;
  }
  const char c = line[i++];
  switch (c) {
    case '"': out += '"'; return true;
    case '\\': out += '\\'; return true;
    case '\'': out += '\''; return true;
    case '?': out += '?'; return true;
    case 'n': out += '\n'; return true;
    case 't': out += '\t'; return true;
    case 'r': out += '\r'; return true;
    case 'a': out += '\a'; return true;
    case 'b': out += '\b'; return true;
    case 'f': out += '\f'; return true;
    case 'v': out += '\v'; return true;
    case 'x': {
      int value = 0;
      int digits = 0;
      // At most two hexadecimal digits are read. In \x4G only the 4 is read, and G stays as plain
      // text.
      while (digits < 2 && i < line.size() && hexDigitValue(line[i]) >= 0) {
        value = value * 16 + hexDigitValue(line[i++]);
        ++digits;
      }
      if (digits == 0) {
        error = "\\x needs a hexadecimal digit";
        return false;
      }
      out += static_cast<char>(value);
      return true;
    }
    default:
      if (c >= '0' && c <= '7') {
        int value = c - '0';
        // Up to three octal digits are read, so the value can reach 511. \777 is rejected by the
        // range check below.
        for (int digits = 1; digits < 3 && i < line.size() && line[i] >= '0' && line[i] <= '7'; ++digits)
          value = value * 8 + (line[i++] - '0');
        if (value > 0xFF) {
          error = "octal escape out of range";
          return false;
        }
        out += static_cast<char>(value);
        return true;
      }
      error = std::string("unknown escape \\") + c;
      return false;
  }
}

}  // namespace

// A quoted word is quoted again, with its escapes, so messages show the word the way it was typed.
std::string Word::written() const { return quoted ? quoteText(text) : text; }

bool splitWords(std::string_view line, std::vector<Word>& words, std::string& error) {
  // If splitting fails, words keeps the words split before the error.
  words.clear();
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i >= line.size()) return true;
    Word word;
    if (line[i] == '"') {
      word.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\') {
          if (!readEscape(line, i, word.text, error)) return false;
        } else {
          word.text += c;
        }
      }
      if (!closed) {
        error = "unterminated text";
        return false;
      }
      // A word such as "ab"c is rejected instead of being split or joined.
      if (i < line.size() && !isBlank(line[i])) {
        error = "a blank must follow the closing quote";
        return false;
      }
    } else {
      while (i < line.size() && !isBlank(line[i])) word.text += line[i++];
    }
    words.push_back(std::move(word));
  }
}

}  // namespace autocall
