/*
 * Parses the text description of a version resource into a VersionDescription. Parser::run splits
 * the text into lines, trims each one and hands it to parseLine. parseLine skips blanks and '#'
 * comments, refuses text that is not UTF-8, and routes each statement by the section set by the
 * last header: [fixed] keys go to parseFixed, [strings LLLL CCCC] entries go to the last table
 * added, and [translation] lines go to parseTranslation. The first error stops parsing and is
 * returned with its 1-based line number and an empty description. Sets of seen names refuse
 * duplicates: fixed keys across the text, string keys within each table, and tables.
 */
#include "platform/version/version_description.h"

#include <cstdint>
#include <optional>
#include <set>

#include "platform/text/ascii.h"
#include "platform/version/text_conversion.h"

namespace platform::version {
namespace {

using platform::text::toAsciiLower;

// Blanks here include the CR of a CRLF line ending.
std::string_view trim(std::string_view s) { return platform::text::trimmed(s, " \t\r"); }

// Decimal, or hexadecimal after 0x or 0X. The prefix needs at least one digit after it, because
// "0x" alone has size 2, stays decimal and fails on 'x'.
std::optional<uint64_t> parseNumber(std::string_view s, uint64_t max) {
  uint64_t value = 0;
  unsigned base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return std::nullopt;
  for (char c : s) {
    const int d = platform::text::hexDigitValue(c);
    // Refuses digits outside the base, such as 'A' in a decimal number.
    if (d < 0 || static_cast<unsigned>(d) >= base) return std::nullopt;
    // Checks before multiplying, since value * base + d <= max exactly when value <= (max - d) /
    // base. With max 65535, "65536" stops at value 6553, d 6: (65535 - 6) / 10 = 6552 < 6553, so
    // it is refused.
    if (value > (max - static_cast<unsigned>(d)) / base) return std::nullopt;
    value = value * base + static_cast<unsigned>(d);
  }
  return value;
}

// "a.b.c.d" with one to four parts.
std::optional<std::pair<uint32_t, uint32_t>> parseVersion(std::string_view s) {
  uint32_t parts[4] = {0, 0, 0, 0};
  size_t count = 0;
  while (true) {
    const size_t dot = s.find('.');
    const std::string_view part = s.substr(0, dot);
    // At most four parts of 1 to 5 characters; a fifth part, "1..2" or a trailing dot gives an
    // empty or extra part and is refused.
    if (count == 4 || part.empty() || part.size() > 5) return std::nullopt;
    // Only plain decimal digits are allowed here, since parseNumber would otherwise read "0x1" as
    // hexadecimal.
    for (char c : part)
      if (c < '0' || c > '9') return std::nullopt;
    const auto value = parseNumber(part, 0xFFFF);
    if (!value) return std::nullopt;
    parts[count++] = static_cast<uint32_t>(*value);
    if (dot == std::string_view::npos) break;
    s.remove_prefix(dot + 1);
  }
  // Missing parts stay 0: "2.1" gives MS 0x00020001 and LS 0.
  return std::make_pair(parts[0] << 16 | parts[1], parts[2] << 16 | parts[3]);
}

// "LLLL CCCC": two groups of exactly four hexadecimal digits.
std::optional<std::pair<uint16_t, uint16_t>> parseLanguagePair(std::string_view s) {
  s = trim(s);
  // The groups are split at the first space or tab; trimming the rest allows any run of blanks
  // between them.
  const size_t gap = s.find_first_of(" \t");
  if (gap == std::string_view::npos) return std::nullopt;
  const std::string_view first = s.substr(0, gap);
  const std::string_view second = trim(s.substr(gap));
  uint16_t out[2] = {0, 0};
  int i = 0;
  for (std::string_view group : {first, second}) {
    // Exactly four hex digits, so v always fits in 16 bits; "0409 04E4 x" leaves a second group of
    // six characters and fails.
    if (group.size() != 4) return std::nullopt;
    unsigned v = 0;
    for (char c : group) {
      const int d = platform::text::hexDigitValue(c);
      if (d < 0) return std::nullopt;
      v = v * 16 + static_cast<unsigned>(d);
    }
    out[i++] = static_cast<uint16_t>(v);
  }
  return std::make_pair(out[0], out[1]);
}

class Parser {
 public:
  DescriptionResult run(std::string_view text) {
    size_t lineNo = 0;
    // pos <= size also visits the last line when it has no newline; after a final newline the
    // empty tail is visited and skipped as blank.
    for (size_t pos = 0; pos <= text.size();) {
      ++lineNo;
      size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      const std::string error = parseLine(trim(text.substr(pos, end - pos)));
      // An error discards everything parsed so far.
      if (!error.empty()) return {{}, "line " + std::to_string(lineNo) + ": " + error};
      pos = end + 1;
    }
    return {std::move(result_), {}};
  }

 private:
  enum class Section { none, fixed, strings, translation };

  std::string parseLine(std::string_view line) {
    if (line.empty() || line.front() == '#') return {};
    std::u16string units;
    // Every non-comment line, headers included, must be well-formed UTF-8.
    if (!utf8ToUtf16(line, units)) return "the line is not valid UTF-8";
    // Headers are checked before the section, so the first header is accepted while no section is
    // open.
    if (line.front() == '[') return parseHeader(line);
    switch (section_) {
      case Section::none:
        return "a statement before the first [section]";
      case Section::translation:
        return parseTranslation(line);
      case Section::fixed:
      case Section::strings:
        break;
    }
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return "expected \"key = value\"";
    const std::string_view key = trim(line.substr(0, eq));
    std::string_view value = trim(line.substr(eq + 1));
    if (key.empty()) return "the key is empty";
    if (section_ == Section::fixed) return parseFixed(key, value);
    // One pair of surrounding double quotes is removed and the blanks inside it are kept, so "\"
    // x  \"" gives "  x  ".
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    // Safe: section_ becomes strings only after parseHeader has pushed a table.
    StringTable& table = result_.stringTables.back();
    // Keys are compared in ASCII lower case, so "Comments" and "comments" clash; the entry keeps
    // the spelling given.
    if (!tableKeys_.insert(toAsciiLower(key)).second)
      return "string key \"" + std::string(key) + "\" given twice in this table";
    table.entries.push_back({std::string(key), std::string(value)});
    return {};
  }

  std::string parseHeader(std::string_view line) {
    if (line.back() != ']') return "a section header must end with ']'";
    const std::string_view inner = trim(line.substr(1, line.size() - 2));
    const size_t gap = inner.find_first_of(" \t");
    const std::string name = toAsciiLower(inner.substr(0, gap));
    // The name is the first word, lower-cased. [fixed] and [translation] take no arguments, so
    // "[fixed x]" is an unknown section.
    const std::string_view args = gap == std::string_view::npos ? "" : trim(inner.substr(gap));
    if (name == "fixed" && args.empty()) {
      section_ = Section::fixed;
      return {};
    }
    if (name == "translation" && args.empty()) {
      section_ = Section::translation;
      return {};
    }
    if (name == "strings") {
      const auto pair = parseLanguagePair(args);
      if (!pair) return "expected [strings LLLL CCCC] with four hexadecimal digits each";
      // Tables are keyed by language << 16 | code page, so 0409 04E4 becomes 0x040904E4; giving
      // the same pair twice is refused.
      if (!tables_.insert(uint32_t{pair->first} << 16 | pair->second).second)
        return "string table given twice";
      result_.stringTables.push_back({pair->first, pair->second, {}});
      // A new table starts with no keys seen.
      tableKeys_.clear();
      section_ = Section::strings;
      return {};
    }
    return "unknown section [" + std::string(inner) + "]";
  }

  std::string parseTranslation(std::string_view line) {
    const auto pair = parseLanguagePair(line);
    if (!pair) return "expected \"LLLL CCCC\" with four hexadecimal digits each";
    result_.translations.push_back({pair->first, pair->second});
    return {};
  }

  std::string parseFixed(std::string_view key, std::string_view value) {
    const std::string name = toAsciiLower(key);
    // Fixed keys are compared in lower case, so "Flags" after "flags" is a duplicate.
    if (!fixedKeys_.insert(name).second) return "\"" + name + "\" given twice";
    FixedFileInfo& f = result_.fixed;
    if (name == "file_version" || name == "product_version") {
      const auto version = parseVersion(value);
      if (!version) return "expected a version of one to four numbers 0..65535, like 1.2.3.4";
      (name == "file_version" ? f.fileVersionMS : f.productVersionMS) = version->first;
      (name == "file_version" ? f.fileVersionLS : f.productVersionLS) = version->second;
      return {};
    }
    if (name == "date") {
      const auto number = parseNumber(value, UINT64_MAX);
      if (!number) return "expected a 64-bit number";
      // The high 32 bits go to fileDateMS and the low 32 bits to fileDateLS.
      f.fileDateMS = static_cast<uint32_t>(*number >> 32);
      f.fileDateLS = static_cast<uint32_t>(*number & 0xFFFFFFFF);
      return {};
    }
    // The remaining keys each set one 32-bit field; any other name is refused below.
    uint32_t* target = name == "flags_mask" ? &f.fileFlagsMask
                       : name == "flags"    ? &f.fileFlags
                       : name == "os"       ? &f.fileOS
                       : name == "type"     ? &f.fileType
                       : name == "subtype"  ? &f.fileSubtype
                                            : nullptr;
    if (!target) return "unknown key \"" + std::string(key) + "\" in [fixed]";
    const auto number = parseNumber(value, UINT32_MAX);
    if (!number) return "expected a 32-bit number";
    *target = static_cast<uint32_t>(*number);
    return {};
  }

  VersionDescription result_;
  Section section_ = Section::none;
  std::set<std::string> fixedKeys_;
  std::set<std::string> tableKeys_;
  std::set<uint32_t> tables_;
};

}  // namespace

DescriptionResult parseVersionDescription(std::string_view text) { return Parser().run(text); }

}  // namespace platform::version
