#include "tagstore/tag_store.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <optional>
#include <span>

#include "platform/profile/file_probe.h"
#include "platform/profile/ini_document.h"
#include "platform/profile/profile.h"
#include "platform/text/ascii.h"
#include "tagstore/tag_value_text.h"

namespace {

constexpr std::uint32_t kStringSize = 256;
constexpr std::uint32_t kNumberSize = 32;

// The INI functions trim blanks from the ends of section and key names, so
// such a name could only ever reach another section or key.
bool BlankAtAnEnd(std::string_view s) { return platform::text::trimmed(s).size() != s.size(); }

// A name the file can hold as a section or key name that reads back as
// itself: not empty (a list of names cannot carry the empty one, so it could
// never be listed) and without a blank at either end.
bool Storable(std::string_view name) { return !name.empty() && !BlankAtAnEnd(name); }

struct SplitPath {
  bool hasDot = false;
  std::string node;
  std::string tag;

  // The node path names a section and the tag a key as the file can hold them.
  [[nodiscard]] bool storable() const { return Storable(node) && Storable(tag); }
};

// At the last ".": node path before it, tag name after it.
SplitPath Split(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return SplitPath {false, {}, path};
  return SplitPath {true, path.substr(0, dot), path.substr(dot + 1)};
}

bool HoldsNul(const std::string& s) { return s.find('\0') != std::string::npos; }

// The Browse listing cannot carry these in names.
bool HoldsListSeparator(const std::string& s) { return s.find_first_of(":;") != std::string::npos; }

// The node's listing and existence come from the parsed copy's index of
// section names sorted by folded name, so they cost what they find, not the
// number of sections. Empty names take no part: a section or a key without a
// name (in a file written elsewhere) is neither listed nor found, and no
// write makes one.

// The first section named path exactly (A to Z folded), among the sections
// whose names begin with it (equal names sort first, in file order).
std::optional<std::uint32_t> OwnSection(const profile::IniDocument& doc, std::string_view path,
                                        std::span<const std::uint32_t> withPrefix) {
  if (path.empty() || withPrefix.empty() || doc.sectionName(withPrefix[0]).size() != path.size()) return std::nullopt;
  return withPrefix[0];
}

// The first section in file order that is the node path itself or lies below
// it (its name continues the path with ".").
struct NodeMatch {
  std::uint32_t section;
  bool equal;
};

// within: the sections whose names begin with a beginning of path, when known.
std::optional<NodeMatch> FirstNodeSection(const profile::IniDocument& doc, std::string_view path,
                                          std::optional<std::span<const std::uint32_t>> within = std::nullopt) {
  const auto withPrefix = [&](std::string_view prefix) {
    return within ? doc.sectionsWithPrefix(prefix, *within) : doc.sectionsWithPrefix(prefix);
  };
  std::optional<NodeMatch> first;
  std::span<const std::uint32_t> below;
  if (path.empty()) {
    below = withPrefix(".");  // the empty path has no section of its own (empty names do not count)
  } else {
    const auto named = withPrefix(path);
    if (const auto own = OwnSection(doc, path, named)) first = NodeMatch {*own, true};
    below = doc.sectionsWithPrefix(std::string(path) + ".", named);
  }
  if (!below.empty()) {
    const std::uint32_t s = doc.firstInFileOrder(below);
    if (!first || s < first->section) first = NodeMatch {s, false};
  }
  return first;
}

// How many names from the start of sorted equal its first one (A to Z folded).
std::size_t EqualRun(const profile::IniDocument& doc, std::span<const std::uint32_t> sorted) {
  const std::string_view name = doc.sectionName(sorted[0]);
  if (sorted.size() == 1 || !platform::text::equalsIgnoreAsciiCase(doc.sectionName(sorted[1]), name)) return 1;
  return static_cast<std::size_t>(std::partition_point(sorted.begin(), sorted.end(), [&](std::uint32_t s) {
                                    return platform::text::equalsIgnoreAsciiCase(doc.sectionName(s), name);
                                  }) - sorted.begin());
}

// A section line as Browse lists it: its text up to the first "=".
std::string_view TagItem(const profile::IniDocument& doc, std::size_t line) {
  const std::string_view key = doc.entryKey(line);
  return key.substr(0, key.find('='));
}

// ":" and each tag followed by ":", then ";" and each distinct child name
// followed by ";", the first spelling in file order winning.
std::string Listing(const profile::IniDocument& doc, const std::string& root) {
  std::string result;
  const std::size_t len = root.size();
  const auto withPrefix = doc.sectionsWithPrefix(root);
  if (const auto own = OwnSection(doc, root, withPrefix)) {
    for (const std::size_t line : doc.sectionEntries(*own)) {
      const std::string_view item = TagItem(doc, line);
      if (item.empty()) continue;  // a line such as "=v" names no tag
      if (result.empty()) result.push_back(':');
      result.append(item).push_back(':');
    }
  }
  struct Child {
    std::uint32_t section;
    std::string_view name;
  };
  // The names below the root, sorted: each child is either one name (a rest
  // without "." or beginning with it, repeats of it following) or one range
  // of names beginning with the child's name and "."; each is stepped over
  // whole, so the cost follows the number of children, not of descendants.
  const std::size_t skip = len == 0 ? 0 : len + 1;
  const auto below = len == 0 ? withPrefix : doc.sectionsWithPrefix(root + ".", withPrefix);
  std::vector<Child> children;
  children.reserve(std::min<std::size_t>(below.size(), 64));
  std::string childPrefix;
  for (std::size_t i = 0; i < below.size();) {
    const std::string_view name = doc.sectionName(below[i]);
    const std::string_view rest = name.substr(skip);
    const std::size_t dot = rest.empty() || rest[0] == '.' ? std::string_view::npos : rest.find('.');
    if (dot == std::string_view::npos) {
      // Equal names keep file order, so the first of the run is the first in the file.
      if (!rest.empty()) children.push_back(Child {below[i], rest});
      i += EqualRun(doc, below.subspan(i));
    } else {
      childPrefix.assign(name.substr(0, skip + dot + 1));
      const auto range = doc.sectionsWithPrefix(childPrefix, below.subspan(i));
      const std::uint32_t first = doc.firstInFileOrder(range);
      children.push_back(Child {first, doc.sectionName(first).substr(skip, dot)});
      i += range.size();
    }
  }
  // Keep the first in file order of each folded name, then list in file order.
  std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
    const int c = platform::text::compareIgnoreAsciiCase(a.name, b.name);
    return c != 0 ? c < 0 : a.section < b.section;
  });
  children.erase(std::unique(children.begin(), children.end(),
                             [](const Child& a, const Child& b) { return platform::text::equalsIgnoreAsciiCase(a.name, b.name); }),
                 children.end());
  std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) { return a.section < b.section; });
  if (!children.empty()) result.push_back(';');
  for (const Child& c : children) result.append(c.name).push_back(';');
  return result;
}

bool ListingHolds(const std::string& listing, const std::string& name) {
  const std::string lower = platform::text::toAsciiLower(listing), item = platform::text::toAsciiLower(name);
  return lower.find(":" + item + ":") != std::string::npos || lower.find(";" + item + ";") != std::string::npos;
}

}  // namespace

bool CTagStore::HasBlankAtAnEnd(std::string_view name) { return BlankAtAnEnd(name); }

std::string CTagStore::ReadValue(const std::string& pTagPath, std::uint32_t firstSize, bool& found) const {
  found = false;
  if (HoldsNul(pTagPath)) return {};
  const SplitPath p = Split(pTagPath);
  if (!p.hasDot || !p.storable()) return {};
  found = true;
  for (std::uint32_t size = firstSize;; size *= 2) {
    std::string buffer(size, '\0');
    const std::uint32_t n = GetPrivateProfileStringA(p.node.c_str(), p.tag.c_str(), "", buffer.data(), size,
                                                     owner_.iniFile().c_str());
    if (n != size - 1) return buffer.substr(0, n);
  }
}

bool CTagStore::KeyExists(const std::string& node, const std::string& tag) const {
  // Two reads with different one-character defaults: a key's text cannot equal both.
  const char* file = owner_.iniFile().c_str();
  char buffer[4];
  for (const char* fallback : {"\x01", "\x02"}) {
    const std::uint32_t n = GetPrivateProfileStringA(node.c_str(), tag.c_str(), fallback, buffer, sizeof buffer, file);
    if (n != 1 || buffer[0] != fallback[0]) return true;
  }
  return false;
}

void CTagStore::Post(unsigned message, const std::string& path, std::string oldValue, std::string newValue,
                     long lParam) {
  auto record = std::make_unique<TagEventData>();
  record->path = path;
  record->oldValue = std::move(oldValue);
  record->newValue = std::move(newValue);
  owner_.postTagEvent(message, std::move(record), lParam);
}

bool CTagStore::NodeExists(std::string& path) const {
  if (HoldsNul(path)) return false;
  const profile::IniDocument* doc = profile::parsedCopy(owner_.iniFile());
  const auto match = doc ? FirstNodeSection(*doc, path) : std::nullopt;
  if (!match) return false;
  const std::string_view name = doc->sectionName(match->section);
  path = match->equal ? name : name.substr(0, path.size());
  return true;
}

std::string CTagStore::Browse(const std::string& pRoot) const {
  if (HoldsNul(pRoot)) return {};
  const profile::IniDocument* doc = profile::parsedCopy(owner_.iniFile());
  return doc ? Listing(*doc, pRoot) : std::string();
}

bool CTagStore::Exists(const std::string& pTagPath) const {
  if (HoldsNul(pTagPath)) return false;
  const profile::IniDocument* doc = profile::parsedCopy(owner_.iniFile());
  if (!doc) return false;
  const std::size_t dot = pTagPath.rfind('.');
  const std::string_view path(pTagPath);
  const std::string_view node = dot == std::string::npos ? std::string_view() : path.substr(0, dot);
  const std::string_view tag = dot == std::string::npos ? path : path.substr(dot + 1);
  if (tag.empty()) return false;  // no tag and no node is without a name
  // A name holding a separator can match across items of the listing: only
  // the listing itself answers for it.
  if (tag.find_first_of(":;") != std::string_view::npos)
    return ListingHolds(Listing(*doc, std::string(node)), std::string(tag));
  // Otherwise the name is one whole item: a tag of the node or a child node.
  bool separators = doc->sectionNamesHold(':') || doc->sectionNamesHold(';');
  const auto underNode = doc->sectionsWithPrefix(node);
  if (const auto own = OwnSection(*doc, node, underNode)) {
    for (std::size_t line : doc->sectionEntries(*own)) {
      const std::string_view item = TagItem(*doc, line);
      if (platform::text::equalsIgnoreAsciiCase(item, tag)) return true;
      separators = separators || item.find_first_of(":;") != std::string_view::npos;
    }
  }
  // The child node is the node path, ".", and the name: the path itself
  // (with the empty node path, the name alone).
  if (FirstNodeSection(*doc, node.empty() ? tag : path, underNode)) return true;
  // Separators inside listed names can still form ":name:" or ";name;".
  return separators && ListingHolds(Listing(*doc, std::string(node)), std::string(tag));
}

std::string CTagStore::GetString(const std::string& pTagPath, const std::string& pDefault) const {
  if (HoldsNul(pTagPath)) return pDefault;
  const SplitPath p = Split(pTagPath);
  if (!p.hasDot) return {};
  if (!p.storable()) return pDefault;
  for (std::uint32_t size = kStringSize;; size *= 2) {
    std::string buffer(size, '\0');
    const std::uint32_t n = GetPrivateProfileStringA(p.node.c_str(), p.tag.c_str(), pDefault.c_str(), buffer.data(),
                                                     size, owner_.iniFile().c_str());
    if (n != size - 1) return buffer.substr(0, n);
  }
}

bool CTagStore::GetBool(const std::string& pTagPath, bool bDefault) const {
  bool found;
  const std::string text = ReadValue(pTagPath, kNumberSize, found);
  return tag_value_text::ParseBool(text).value_or(bDefault);
}

std::int32_t CTagStore::GetInt(const std::string& pTagPath, std::int32_t iDefault) const {
  bool found;
  return tag_value_text::ParseInt(ReadValue(pTagPath, kNumberSize, found)).value_or(iDefault);
}

float CTagStore::GetFloat(const std::string& pTagPath, float fDefault) const {
  bool found;
  const auto value = tag_value_text::ParseFloat(ReadValue(pTagPath, kNumberSize, found));
  if (!value) return fDefault;
  // Narrowed to single precision; beyond its range the result is an infinity.
  constexpr double kMax = std::numeric_limits<float>::max();
  if (*value > kMax) return std::numeric_limits<float>::infinity();
  if (*value < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(*value);
}

bool CTagStore::IsString(const std::string& pTagPath) const {
  if (HoldsNul(pTagPath)) return false;
  const SplitPath p = Split(pTagPath);
  if (!p.hasDot || !p.storable()) return false;
  char buffer[4];
  return GetPrivateProfileStringA(p.node.c_str(), p.tag.c_str(), "", buffer, sizeof buffer,
                                  owner_.iniFile().c_str()) > 0;
}

bool CTagStore::IsBool(const std::string& pTagPath) const {
  if (HoldsNul(pTagPath)) return false;
  const SplitPath p = Split(pTagPath);
  if (!p.hasDot || !p.storable()) return false;
  // Every accepted text has at most five characters; a longer one cut to seven matches none.
  char buffer[8];
  const std::uint32_t n = GetPrivateProfileStringA(p.node.c_str(), p.tag.c_str(), "", buffer, sizeof buffer,
                                                   owner_.iniFile().c_str());
  return n > 0 && tag_value_text::ParseBool(std::string_view(buffer, n)).has_value();
}

bool CTagStore::IsInt(const std::string& pTagPath) const {
  bool found;
  return tag_value_text::ParseInt(ReadValue(pTagPath, kNumberSize, found)).has_value();
}

bool CTagStore::IsFloat(const std::string& pTagPath) const {
  bool found;
  return tag_value_text::ParseFloat(ReadValue(pTagPath, kNumberSize, found)).has_value();
}

bool CTagStore::SetString(const std::string& pTagPath, const std::string& pValue) { return SetValue(pTagPath, pValue); }

bool CTagStore::SetBool(const std::string& pTagPath, bool bValue) {
  return SetValue(pTagPath, tag_value_text::FormatBool(bValue));
}

bool CTagStore::SetInt(const std::string& pTagPath, std::int32_t iValue) {
  return SetValue(pTagPath, tag_value_text::FormatInt(iValue));
}

bool CTagStore::SetFloat(const std::string& pTagPath, float fValue) {
  return SetValue(pTagPath, tag_value_text::FormatFloat(static_cast<double>(fValue)));
}

bool CTagStore::SetValue(const std::string& pTagPath, const std::string& text) {
  profile::ConsistentReads snapshot;
  if (HoldsNul(pTagPath) || HoldsNul(text) || HoldsListSeparator(pTagPath)) return false;
  const SplitPath p = Split(pTagPath);
  if (!p.hasDot || !p.storable()) return false;
  const bool existed = KeyExists(p.node, p.tag);
  std::string section = p.node;
  const bool nodeNew = !NodeExists(section);  // on false, section is the file's form
  std::string old = GetString(pTagPath, "");
  if (!WritePrivateProfileStringA(section.c_str(), p.tag.c_str(), text.c_str(), owner_.iniFile().c_str()))
    return false;
  if (existed) Post(WM_TAGCHANGED, pTagPath, std::move(old), text, 0);
  else Post(WM_TAGADDED, pTagPath, {}, text, nodeNew ? 1 : 0);
  owner_.refreshBrowserList();
  return true;
}

bool CTagStore::DeleteTag(const std::string& pTagPath) {
  profile::ConsistentReads snapshot;
  if (HoldsNul(pTagPath)) return false;
  const SplitPath p = Split(pTagPath);
  if (!p.hasDot || !p.storable() || !KeyExists(p.node, p.tag)) return false;
  std::string old = GetString(pTagPath, "");
  if (profile::removeValue(owner_.iniFile(), p.node, p.tag) != profile::WriteResult::Written) return false;
  Post(WM_TAGDELETED, pTagPath, std::move(old), {}, 0);
  return true;
}

bool CTagStore::AddNode(const std::string& pNodePath) {
  profile::ConsistentReads snapshot;
  if (HoldsNul(pNodePath) || HoldsListSeparator(pNodePath) || !Storable(pNodePath)) return false;
  std::string path = pNodePath;
  if (NodeExists(path)) return false;
  if (!EnsureIniFile()) return false;
  // One write: a section that appeared meanwhile is left as it is.
  if (profile::addSection(owner_.iniFile(), pNodePath) != profile::WriteResult::Written) return false;
  Post(WM_NODEADDED, pNodePath, {}, {}, 0);
  return true;
}

bool CTagStore::DeleteNode(const std::string& pNodePath) {
  if (HoldsNul(pNodePath)) return false;
  const std::size_t len = pNodePath.size();
  // Every section of the node and below it, in one rewrite: all go or none.
  const auto ofTheNode = [&](std::string_view name) {
    if (name.empty()) return false;  // an empty section name belongs to no node
    const bool below = name.size() > len && name[len] == '.' && platform::text::startsWithIgnoreAsciiCase(name, pNodePath);
    return below || platform::text::equalsIgnoreAsciiCase(name, pNodePath);
  };
  if (profile::removeSections(owner_.iniFile(), ofTheNode) != profile::WriteResult::Written) return false;
  Post(WM_NODEDELETED, pNodePath, {}, {}, 0);
  return true;
}

bool CTagStore::EnsureIniFile() const {
  const std::string& file = owner_.iniFile();
  if (profile::opensForReading(file)) return true;
  switch (profile::createEmptyFile(file, true)) {
    case profile::CreateResult::Created: return true;
    case profile::CreateResult::AlreadyThere: return profile::opensForReading(file);
    case profile::CreateResult::Failed: break;
  }
  return false;
}

bool CTagStore::TestIniFile(const std::string& path) {
  if (profile::opensForReading(path)) return true;
  switch (profile::createEmptyFile(path, false)) {
    case profile::CreateResult::Created: return true;
    case profile::CreateResult::AlreadyThere: return profile::opensForReading(path);
    case profile::CreateResult::Failed: break;
  }
  return false;
}
