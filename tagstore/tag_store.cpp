#include "tagstore/tag_store.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_set>

#include "platform/profile/ascii_case.h"
#include "platform/profile/file_probe.h"
#include "platform/profile/profile.h"
#include "tagstore/tag_value_text.h"

namespace {

constexpr std::uint32_t kListSize = 4096;
constexpr std::uint32_t kStringSize = 256;
constexpr std::uint32_t kNumberSize = 32;

struct SplitPath {
  bool hasDot = false;
  std::string node;
  std::string tag;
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

// A NUL-separated list read into a buffer of 4096 bytes, doubled while the
// result is size - 2; items point into the buffer, up to the terminating
// empty entry.
struct List {
  std::unique_ptr<char[]> buffer;
  std::vector<std::string_view> items;
};

template <typename Read>
List ReadList(Read read) {
  for (std::uint32_t size = kListSize;; size *= 2) {
    auto buffer = std::make_unique_for_overwrite<char[]>(size);
    const std::uint32_t n = read(buffer.get(), size);
    if (n == size - 2) continue;
    List list;
    for (std::uint32_t p = 0; p < n;) {
      const void* nul = std::memchr(buffer.get() + p, '\0', n - p);
      const std::uint32_t end = nul ? static_cast<std::uint32_t>(static_cast<const char*>(nul) - buffer.get()) : n;
      if (end == p) break;
      list.items.emplace_back(buffer.get() + p, end - p);
      p = end + 1;
    }
    list.buffer = std::move(buffer);
    return list;
  }
}

List SectionNames(const std::string& file) {
  return ReadList([&](char* b, std::uint32_t n) { return GetPrivateProfileSectionNamesA(b, n, file.c_str()); });
}

List SectionLines(const std::string& file, const std::string& section) {
  return ReadList(
      [&](char* b, std::uint32_t n) { return GetPrivateProfileSectionA(section.c_str(), b, n, file.c_str()); });
}

}  // namespace

std::string CTagStore::ReadValue(const std::string& pTagPath, std::uint32_t firstSize, bool& found) const {
  found = false;
  if (HoldsNul(pTagPath)) return {};
  const SplitPath p = Split(pTagPath);
  if (!p.hasDot) return {};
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
  const List names = SectionNames(owner_.iniFile());
  for (std::string_view name : names.items) {
    if (profile::equalsIgnoreAsciiCase(name, path)) {
      path = name;
      return true;
    }
    if (name.size() > path.size() && name[path.size()] == '.' && profile::startsWithIgnoreAsciiCase(name, path)) {
      path = name.substr(0, path.size());
      return true;
    }
  }
  return false;
}

std::string CTagStore::Browse(const std::string& pRoot) const {
  profile::ConsistentReads snapshot;
  if (HoldsNul(pRoot)) return {};
  const List names = SectionNames(owner_.iniFile());
  std::string result;
  for (std::string_view name : names.items) {
    if (!profile::equalsIgnoreAsciiCase(name, pRoot)) continue;
    const List lines = SectionLines(owner_.iniFile(), pRoot);
    if (!lines.items.empty()) {
      result.push_back(':');
      for (std::string_view line : lines.items) result.append(line.substr(0, line.find('='))).append(":");
    }
    break;  // only the first matching section
  }
  const std::size_t len = pRoot.size();
  // Child names already listed, folded A to Z: the first spelling wins, and a
  // node with thousands of children is listed in linear time.
  std::unordered_set<std::string> children;
  for (std::string_view name : names.items) {
    std::string_view rest;
    if (len == 0) {
      rest = name;
    } else if (name.size() > len + 1 && name[len] == '.' && profile::startsWithIgnoreAsciiCase(name, pRoot)) {
      rest = name.substr(len + 1);
    } else {
      continue;
    }
    const std::string_view child = rest[0] == '.' ? rest : rest.substr(0, rest.find('.'));
    if (!children.insert(profile::toAsciiLower(child)).second) continue;
    if (children.size() == 1) result += ";";
    result.append(child).append(";");
  }
  return result;
}

bool CTagStore::Exists(const std::string& pTagPath) const {
  profile::ConsistentReads snapshot;
  if (HoldsNul(pTagPath)) return false;
  const SplitPath p = Split(pTagPath);
  const std::string listing = profile::toAsciiLower(Browse(p.node));
  const std::string name = profile::toAsciiLower(p.tag);
  return listing.find(":" + name + ":") != std::string::npos || listing.find(";" + name + ";") != std::string::npos;
}

std::string CTagStore::GetString(const std::string& pTagPath, const std::string& pDefault) const {
  if (HoldsNul(pTagPath)) return pDefault;
  const SplitPath p = Split(pTagPath);
  if (!p.hasDot) return {};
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
  if (!p.hasDot) return false;
  char buffer[4];
  return GetPrivateProfileStringA(p.node.c_str(), p.tag.c_str(), "", buffer, sizeof buffer,
                                  owner_.iniFile().c_str()) > 0;
}

bool CTagStore::IsBool(const std::string& pTagPath) const {
  if (HoldsNul(pTagPath)) return false;
  const SplitPath p = Split(pTagPath);
  if (!p.hasDot) return false;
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
  if (!p.hasDot) return false;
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
  if (!p.hasDot || !KeyExists(p.node, p.tag)) return false;
  std::string old = GetString(pTagPath, "");
  if (profile::removeValue(owner_.iniFile(), p.node, p.tag) != profile::WriteResult::Written) return false;
  Post(WM_TAGDELETED, pTagPath, std::move(old), {}, 0);
  return true;
}

bool CTagStore::AddNode(const std::string& pNodePath) {
  profile::ConsistentReads snapshot;
  if (HoldsNul(pNodePath) || HoldsListSeparator(pNodePath)) return false;
  std::string path = pNodePath;
  if (NodeExists(path)) return false;
  if (!EnsureIniFile()) return false;
  // One write: a section that appeared meanwhile is left as it is.
  if (profile::addSection(owner_.iniFile(), pNodePath) != profile::WriteResult::Written) return false;
  Post(WM_NODEADDED, pNodePath, {}, {}, 0);
  return true;
}

bool CTagStore::DeleteNode(const std::string& pNodePath) {
  profile::ConsistentReads snapshot;
  if (HoldsNul(pNodePath)) return false;
  const std::size_t len = pNodePath.size();
  int removed = 0;
  const List names = SectionNames(owner_.iniFile());  // a snapshot taken before any removal
  for (std::string_view name : names.items) {
    const bool below = name.size() > len && name[len] == '.' && profile::startsWithIgnoreAsciiCase(name, pNodePath);
    if (!below && !profile::equalsIgnoreAsciiCase(name, pNodePath)) continue;
    if (profile::removeSection(owner_.iniFile(), name) == profile::WriteResult::Written) ++removed;
  }
  if (removed == 0) return false;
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
