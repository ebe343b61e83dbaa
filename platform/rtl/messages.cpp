/*
 * Holds one global string table in a function-local static. loadString asks that table first and
 * falls back to the built-in English texts. formatMessage fills the %s slots of a format from an
 * argument list in a single pass. ScopedStringTable swaps a table in and restores the saved one
 * when destroyed.
 */
#include "platform/rtl/messages.h"

#include <utility>

namespace rtl {
namespace {

StringTable& installedTable() {
  static StringTable table;
  return table;
}

}  // namespace

void installStringTable(StringTable table) { installedTable() = std::move(table); }

std::string_view builtInText(unsigned id) {
  switch (static_cast<MessageId>(id)) {
    case MessageId::invalidVariantConversion: return "Invalid variant type conversion";
    case MessageId::invalidInteger: return "'%s' is not a valid integer value";
    case MessageId::invalidDate: return "'%s' is not a valid date";
    case MessageId::invalidTime: return "'%s' is not a valid time";
    case MessageId::timeEncode: return "Invalid argument to time encode";
    case MessageId::dateEncode: return "Invalid argument to date encode";
  }
  // Reached for any id outside the enumeration, since the switch has no default.
  return {};
}

std::string loadString(unsigned id) {
  // An empty function tests false and is skipped. A table that returns nullopt for an id also
  // falls through to the built-in text.
  if (const StringTable& table = installedTable()) {
    if (std::optional<std::string> text = table(id)) return std::move(*text);
  }
  return std::string(builtInText(id));
}

std::string loadString(MessageId id) { return loadString(static_cast<unsigned>(id)); }

std::string formatMessage(std::string_view format,
                          std::initializer_list<std::string_view> arguments) {
  std::string result;
  result.reserve(format.size());
  // Arguments are consumed in order through one pointer, and any left over are ignored. "%s-%s"
  // with {"a"} gives "a-", and a lone % at the end is copied.
  const std::string_view* next = arguments.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '%' && i + 1 < format.size()) {
      const char spec = format[i + 1];
      if (spec == 's') {
        if (next != arguments.end()) result.append(*next++);
        ++i;
        continue;
      }
      if (spec == '%') {
        result.push_back('%');
        ++i;
        continue;
      }
    }
    result.push_back(c);
  }
  return result;
}

// Copies the current table, even an empty one, before installing, so the destructor restores
// exactly what was in place.
ScopedStringTable::ScopedStringTable(StringTable table) : previous_(installedTable()) {
  installStringTable(std::move(table));
}

ScopedStringTable::~ScopedStringTable() { installStringTable(std::move(previous_)); }

}  // namespace rtl
