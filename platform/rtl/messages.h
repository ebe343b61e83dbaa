// Messages of the run-time library: the string ids of its errors, the
// replaceable string table they are looked up in, and the safe message
// formatter that puts a caller's text into a fixed format.
//
// Everything here runs on the one UI thread; the installed table is global.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace rtl {

// String ids of the run-time library's messages.
enum class MessageId : unsigned {
  invalidVariantConversion = 65519,  // "Invalid variant type conversion"
  invalidInteger = 65520,            // "'%s' is not a valid integer value"
  invalidDate = 65521,               // "'%s' is not a valid date"
  invalidTime = 65522,               // "'%s' is not a valid time"
  timeEncode = 65523,                // "Invalid argument to time encode"
  dateEncode = 65524,                // "Invalid argument to date encode"
};

// A string table: the text of an id, or nothing when the table has none.
using StringTable = std::function<std::optional<std::string>(unsigned id)>;

// Installs the table that messages are looked up in; an empty function
// returns to the built-in English texts. Ids the installed table does not
// hold fall back to the built-in texts, so a message is never empty.
void installStringTable(StringTable table);

// The text of an id: the installed table's, else the built-in English text,
// else the empty text.
[[nodiscard]] std::string loadString(unsigned id);
[[nodiscard]] std::string loadString(MessageId id);

// The built-in English text of one of the ids above (empty for others).
[[nodiscard]] std::string_view builtInText(unsigned id);

// Builds a message from a fixed format: each "%s" takes the next argument
// (the empty text when none is left), "%%" gives "%", and every other
// character, "%" included, is copied as it is. The arguments are inserted
// verbatim and never read as a format, so a "%s" or "%n" in them comes out
// literally.
[[nodiscard]] std::string formatMessage(std::string_view format,
                                        std::initializer_list<std::string_view> arguments);

// Installs a string table for the lifetime of the object and puts the
// previous one back afterwards (for tests and for a library's own table).
class ScopedStringTable {
 public:
  explicit ScopedStringTable(StringTable table);
  ~ScopedStringTable();
  ScopedStringTable(const ScopedStringTable&) = delete;
  ScopedStringTable& operator=(const ScopedStringTable&) = delete;

 private:
  StringTable previous_;
};

}  // namespace rtl
