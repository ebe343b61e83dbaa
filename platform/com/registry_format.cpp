// The registry's in-memory tree and its text form.
#include <cstdio>
#include <set>

#include "platform/com/registry.h"
#include "platform/text/ascii.h"

namespace com {
namespace {

// The exact first line that parseRegistry requires and formatRegistry writes; the number in it is
// part of the string compared, so a file with any other first line is reported as Corrupt.
constexpr std::string_view kHeader = "timekeep-registry 1";

// Rejects an empty name, any control character (below 0x20 or 0x7F) and the path separator, so a
// name can sit between backslashes and inside "[...]" with no escaping; for example "a\tb" fails.
bool validName(std::string_view name) {
  if (name.empty()) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '\\') return false;
  return true;
}

// Writes text that readQuoted turns back into the same bytes: backslash, quote, newline, return
// and tab get letter escapes; other control bytes become \x with two uppercase hex digits (byte
// 0x01 gives \x01); bytes from 0x80 up pass through, so UTF-8 stays readable.
void appendQuoted(std::string& out, std::string_view text) {
  out.push_back('"');
  for (unsigned char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          out += hex;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

// Reads a quoted text at the start of `s`; leaves `s` after the closing quote.
bool readQuoted(std::string_view& s, std::string& out) {
  // On failure `s` is left as it was, since it is only advanced once the closing quote is found.
  if (s.empty() || s[0] != '"') return false;
  out.clear();
  std::size_t i = 1;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '"') {
      s.remove_prefix(i + 1);
      return true;
    }
    if (c != '\\') {
      out.push_back(c);
      ++i;
      continue;
    }
    // A backslash as the last character has no escape letter after it, so the text is rejected.
    if (i + 1 >= s.size()) return false;
    const char e = s[i + 1];
    switch (e) {
      case '\\': out.push_back('\\'); i += 2; break;
      case '"': out.push_back('"'); i += 2; break;
      case 'n': out.push_back('\n'); i += 2; break;
      case 'r': out.push_back('\r'); i += 2; break;
      case 't': out.push_back('\t'); i += 2; break;
      case 'x': {
        // Both hex digits, at i+2 and i+3, must lie inside `s`; "\x4" at the end fails here.
        if (i + 3 >= s.size()) return false;
        unsigned value = 0;
        for (std::size_t k = i + 2; k < i + 4; ++k) {
          const int digit = platform::text::hexDigitValue(s[k]);
          if (digit < 0) return false;
          // Each digit adds four bits: "\x4A" gives 4 << 4 | 10 = 74.
          value = value << 4 | static_cast<unsigned>(digit);
        }
        out.push_back(static_cast<char>(value));
        i += 4;
        break;
      }
      // An unknown escape letter is an error rather than being kept as written.
      default:
        return false;
    }
  }
  return false;  // no closing quote
}

// Depth-first, each key's header and values come before its children, so parents are written
// first. The root, whose path is empty, writes no header and no values, only its children.
// Children come in RegistryNameLess order, so the same tree always gives the same text, which lets
// Registry::update compare the new text with the old.
void formatKey(const RegistryKey& key, const std::string& path, std::string& out) {
  if (!path.empty()) {
    out += "[" + path + "]\n";
    if (key.defaultValue()) {
      out += "@=";
      appendQuoted(out, *key.defaultValue());
      out += "\n";
    }
    for (const auto& [name, value] : key.namedValues()) {
      appendQuoted(out, name);
      out += "=";
      appendQuoted(out, value);
      out += "\n";
    }
  }
  for (const std::string& name : key.childNames()) {
    const RegistryKey* child = key.child(name);
    // Top-level keys get no leading separator: "CLSID", then "CLSID\{id}".
    formatKey(*child, path.empty() ? child->name() : path + "\\" + child->name(), out);
  }
}

RegistryResult corrupt(std::size_t line, const std::string& what) {
  return {RegistryStatus::Corrupt, "line " + std::to_string(line) + ": " + what};
}

}  // namespace

// Names that differ only in ASCII case, such as "Clsid" and "CLSID", are the same map key.
bool RegistryNameLess::operator()(const std::string& a, const std::string& b) const {
  return platform::text::compareIgnoreAsciiCase(a, b) < 0;
}

// An empty path is valid and gives no parts, which means the key itself. Any other path must have
// every part pass validName, so "a\\b" or a trailing "\" fails. `parts` may hold some parts when
// false is returned.
bool splitRegistryPath(std::string_view path, std::vector<std::string>& parts) {
  parts.clear();
  if (path.empty()) return true;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = path.find('\\', start);
    const std::string_view part =
        path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!validName(part)) return false;
    parts.emplace_back(part);
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

const std::string* RegistryKey::value(const std::string& name) const {
  // The default value is kept in default_, outside values_.
  if (name.empty()) return default_ ? &*default_ : nullptr;
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}

void RegistryKey::setValue(const std::string& name, std::string value) {
  if (name.empty()) {
    default_ = std::move(value);
    return;
  }
  auto it = values_.find(name);
  // When the name is already there in another case, only the value is replaced and the stored name
  // keeps its first spelling.
  if (it == values_.end()) values_.emplace(name, std::move(value));
  else it->second = std::move(value);
}

// The result says whether anything was removed; deleteValue turns false into NotFound.
bool RegistryKey::removeValue(const std::string& name) {
  if (name.empty()) {
    const bool had = default_.has_value();
    default_.reset();
    return had;
  }
  return values_.erase(name) > 0;
}

std::vector<std::pair<std::string, std::string>> RegistryKey::namedValues() const {
  return {values_.begin(), values_.end()};
}

RegistryKey* RegistryKey::child(const std::string& name) {
  auto it = children_.find(name);
  return it == children_.end() ? nullptr : it->second.get();
}

const RegistryKey* RegistryKey::child(const std::string& name) const {
  auto it = children_.find(name);
  return it == children_.end() ? nullptr : it->second.get();
}

// Returning an existing child makes create repeatable; a new key keeps the spelling it was given.
RegistryKey& RegistryKey::addChild(const std::string& name) {
  auto it = children_.find(name);
  if (it != children_.end()) return *it->second;
  // Children are held by unique_ptr, so the reference returned here and the pointers from find and
  // create stay valid when siblings are added.
  auto made = std::make_unique<RegistryKey>(name);
  RegistryKey& ref = *made;
  children_.emplace(name, std::move(made));
  return ref;
}

bool RegistryKey::removeChild(const std::string& name) { return children_.erase(name) > 0; }

std::vector<std::string> RegistryKey::childNames() const {
  std::vector<std::string> names;
  for (const auto& entry : children_) names.push_back(entry.second->name());
  return names;
}

RegistryKey* RegistryKey::find(std::string_view path) {
  return const_cast<RegistryKey*>(static_cast<const RegistryKey*>(this)->find(path));
}

const RegistryKey* RegistryKey::find(std::string_view path) const {
  std::vector<std::string> parts;
  if (!splitRegistryPath(path, parts)) return nullptr;
  const RegistryKey* key = this;
  for (const std::string& part : parts) {
    key = key->child(part);
    if (!key) return nullptr;
  }
  return key;
}

// An empty path returns this key; each missing part along the way is added.
RegistryKey* RegistryKey::create(std::string_view path) {
  std::vector<std::string> parts;
  if (!splitRegistryPath(path, parts)) return nullptr;
  RegistryKey* key = this;
  for (const std::string& part : parts) key = &key->addChild(part);
  return key;
}

// An empty path returns false, so the root cannot be removed. Erasing the child frees everything
// below it.
bool RegistryKey::remove(std::string_view path) {
  std::vector<std::string> parts;
  if (!splitRegistryPath(path, parts) || parts.empty()) return false;
  RegistryKey* parent = this;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    parent = parent->child(parts[i]);
    if (!parent) return false;
  }
  return parent->removeChild(parts.back());
}

std::string formatRegistry(const RegistryKey& root) {
  std::string out(kHeader);
  out += "\n";
  formatKey(root, {}, out);
  return out;
}

RegistryResult parseRegistry(std::string_view text, RegistryKey& root) {
  // The tree is cleared first, so after a failure `root` holds whatever was parsed before the bad
  // line.
  root = RegistryKey();
  if (text.empty()) return {};
  RegistryKey* current = nullptr;
  std::size_t lineNumber = 0;
  std::size_t pos = 0;
  bool sawHeader = false;
  std::set<std::string, RegistryNameLess> listed;
  while (pos < text.size()) {
    const std::size_t end = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    ++lineNumber;
    // Lines may end in CRLF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The header must be the very first line; a comment or an empty line before it is also an
    // error.
    if (!sawHeader) {
      if (line != kHeader) return corrupt(lineNumber, "not a registry file (no \"timekeep-registry 1\" header)");
      sawHeader = true;
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      // "[x]" is the shortest key line.
      if (line.size() < 3 || line.back() != ']') return corrupt(lineNumber, "unterminated key");
      const std::string_view path = line.substr(1, line.size() - 2);
      std::vector<std::string> parts;
      if (!splitRegistryPath(path, parts)) return corrupt(lineNumber, "invalid key path");
      // The check ignores case, so "[CLSID]" after "[clsid]" fails. A key made only as a parent is
      // not in `listed`, so "[A\B]" followed by "[A]" is accepted.
      if (!listed.insert(std::string(path)).second) return corrupt(lineNumber, "key listed twice");
      current = root.create(path);
      continue;
    }
    if (!current) return corrupt(lineNumber, "a value before any key");
    std::string name;
    std::string_view rest = line;
    // "@=" starts the default value. Anything else needs a quoted, non-empty name, since the empty
    // name stands for the default value.
    if (line.size() >= 2 && line[0] == '@' && line[1] == '=') {
      rest.remove_prefix(2);
    } else {
      if (!readQuoted(rest, name) || name.empty()) return corrupt(lineNumber, "bad value name");
      if (rest.empty() || rest[0] != '=') return corrupt(lineNumber, "expected = after the value name");
      rest.remove_prefix(1);
    }
    std::string value;
    // Anything after the closing quote, even a space, makes the line bad.
    if (!readQuoted(rest, value) || !rest.empty()) return corrupt(lineNumber, "bad quoted value");
    // The check ignores case, so repeating a name in another case also fails.
    if (current->value(name)) return corrupt(lineNumber, "value listed twice");
    current->setValue(name, std::move(value));
  }
  if (!sawHeader) return corrupt(1, "not a registry file");
  return {};
}

}  // namespace com
