/*
 * Implements the private-profile calls and their C++ counterparts on top of the process-wide
 * ProfileCache. Reads make the file name absolute, take a parsed IniDocument from the cache, and
 * copy names, entries or a value into the caller's buffer through copyList or copyText. Writes
 * trim and check names and text first, then hand the cache a planner lambda that turns a document
 * into an optional splice. The cache may run a planner again later, at a group commit or when an
 * inner group is dropped, so each lambda owns copies of what it needs. The C entry points fold
 * WriteResult into 1 or 0, with Unchanged counted as success.
 */
#include "platform/profile/profile.h"

#include <cstring>
#include <memory>
#include <set>

#include "platform/profile/ini_document.h"
#include "platform/profile/list_buffer.h"
#include "platform/text/ascii.h"

namespace profile {
namespace {

// The explicit length 3 puts the NUL into the set; without it the literal would stop after "\r\n".
bool holdsLineBreakOrNul(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos; }

// A value as read: one pair of matching enclosing quotes removed.
std::string_view unquoted(std::string_view v) {
  // Only the same quote character at both ends counts: 'x' gives x, while "x' and a lone " are
  // kept as they are.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
  return v;
}

// A null file name reads as a missing file, so the Get calls answer with an empty list or the
// default.
const IniDocument* readFile(const char* file) {
  if (!file) return nullptr;
  const std::string path = absoluteFileName(file);
  if (path.empty()) return nullptr;
  return ProfileCache::instance().read(path);
}

std::string keyList(const IniDocument& doc, std::size_t section) {
  std::string list;
  for (std::size_t line : doc.sectionEntries(section)) {
    const std::string_view key = doc.entryKey(line);
    if (key.empty()) continue;  // an empty item would end the list early
    list.append(key);
    list.push_back('\0');
  }
  return list;
}

WriteResult modify(std::string_view file, const ProfileCache::Planner& plan, bool createMissing) {
  const std::string path = absoluteFileName(file);
  if (path.empty()) return WriteResult::Failed;
  return ProfileCache::instance().modify(path, plan, createMissing);
}

// Removing a key or section that is not there gives Unchanged, so the C calls report success for
// it.
int asBool(WriteResult r) { return r == WriteResult::Written || r == WriteResult::Unchanged ? 1 : 0; }

}  // namespace

bool isValidSectionName(std::string_view section) {
  return !holdsLineBreakOrNul(section) && section.find(']') == section.npos;
}

bool isValidKeyName(std::string_view key) {
  if (holdsLineBreakOrNul(key) || key.find('=') != key.npos) return false;
  // A leading "[" or ";" would read back as a header or a comment line instead of this key.
  return key.empty() || (key.front() != '[' && key.front() != ';');
}

bool isValidValue(std::string_view text) { return !holdsLineBreakOrNul(text); }

std::string absoluteFileName(std::string_view file) {
  // The empty result is what every caller here takes as failure or as a missing file.
  if (file.empty() || file.find('\0') != file.npos) return {};
  if (file.front() == '/') return std::string(file);
  std::string folder;
  // For example, folder "/srv" and file "a.ini" give "/srv/a.ini"; ".." and "." parts are kept as
  // given.
  if (ProfileCache::instance().fileSystem().currentFolder(folder) != 0 || folder.empty()) return {};
  if (folder.back() != '/') folder.push_back('/');
  return folder.append(file);
}

std::string storedValue(std::string_view text) {
  // Examples: abc is stored as is; " abc" becomes "\" abc\""; 'x' becomes "'x'", whose outer
  // double quotes the read removes to give 'x' back.
  if (trimmed(text).size() == text.size() && unquoted(text).size() == text.size()) return std::string(text);
  // The read takes the blanks outside the quotes and then the quotes themselves.
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append(1, '"').append(text).append(1, '"');
  return quoted;
}

WriteResult writeValue(std::string_view file, std::string_view section, std::string_view key, std::string_view text) {
  section = trimmed(section);
  key = trimmed(key);
  if (!isValidSectionName(section) || !isValidKeyName(key) || !isValidValue(text)) return WriteResult::Refused;
  const std::string stored = storedValue(text);
  return modify(
      file,
      [section = std::string(section), key = std::string(key), stored](const IniDocument& doc) {
        return std::optional(doc.planSetValue(section, key, stored));
      },
      true);
}

WriteResult removeValue(std::string_view file, std::string_view section, std::string_view key) {
  section = trimmed(section);
  key = trimmed(key);
  if (!isValidSectionName(section) || !isValidKeyName(key)) return WriteResult::Refused;
  return modify(
      file,
      [section = std::string(section), key = std::string(key)](const IniDocument& doc) {
        return doc.planRemoveKey(section, key);
      },
      false);
}

WriteResult removeSection(std::string_view file, std::string_view section) {
  section = trimmed(section);
  if (!isValidSectionName(section)) return WriteResult::Refused;
  return modify(
      file, [section = std::string(section)](const IniDocument& doc) { return doc.planRemoveSection(section); }, false);
}

WriteResult removeSections(std::string_view file, const std::function<bool(std::string_view)>& which) {
  // `which` lives only for this call; a write group makes the removal again
  // at its commit, then by the names (folded) that `which` accepted here.
  struct Chosen {
    bool taken = false;
    std::set<std::string> names;
  };
  // Shared, so every copy of the planner kept by the cache sees the same record of chosen names.
  auto chosen = std::make_shared<Chosen>();
  return modify(
      file,
      [which = &which, chosen](const IniDocument& doc) {
        if (chosen->taken)
          return doc.planRemoveSections(
              [&](std::string_view name) { return chosen->names.count(platform::text::toAsciiLower(name)) != 0; });
        chosen->taken = true;
        return doc.planRemoveSections([&](std::string_view name) {
          if (!(*which)(name)) return false;
          chosen->names.insert(platform::text::toAsciiLower(name));
          return true;
        });
      },
      false);
}

WriteResult addSection(std::string_view file, std::string_view section) {
  section = trimmed(section);
  if (!isValidSectionName(section)) return WriteResult::Refused;
  return modify(
      file, [section = std::string(section)](const IniDocument& doc) { return doc.planAddSection(section); }, true);
}

WriteResult replaceSection(std::string_view file, std::string_view section, const std::vector<std::string_view>& lines) {
  section = trimmed(section);
  if (!isValidSectionName(section)) return WriteResult::Refused;
  for (std::string_view line : lines) {
    const std::string_view t = trimmed(line);
    // Each line is trimmed before the check, so "  [x" is refused like "[x"; an empty line is
    // allowed.
    if (holdsLineBreakOrNul(line) || (!t.empty() && (t.front() == '[' || t.front() == ';'))) return WriteResult::Refused;
  }
  return modify(
      file,
      [section = std::string(section), owned = std::vector<std::string>(lines.begin(), lines.end())](
          const IniDocument& doc) {
        // The views are made again from the owned strings on each run, so they never point into a
        // caller's buffers.
        const std::vector<std::string_view> views(owned.begin(), owned.end());
        return std::optional(doc.planReplaceSection(section, views));
      },
      true);
}

void flushCachedCopy(std::string_view file) {
  const std::string path = absoluteFileName(file);
  if (!path.empty()) ProfileCache::instance().flush(path);
}

const IniDocument* parsedCopy(std::string_view file) {
  const std::string path = absoluteFileName(file);
  return path.empty() ? nullptr : ProfileCache::instance().read(path);
}

FileSystem& useFileSystem(FileSystem& fs) {
  // Taken before setFileSystem, which drops every cached copy and makes any open group fail.
  FileSystem& previous = ProfileCache::instance().fileSystem();
  ProfileCache::instance().setFileSystem(fs);
  return previous;
}

WriteGroup::WriteGroup(std::string_view file) : mark_(ProfileCache::instance().beginGroup(absoluteFileName(file))) {}

// Runs whether or not commit was called: an uncommitted outermost group drops all its writes, an
// uncommitted inner one only those made since it opened.
WriteGroup::~WriteGroup() { ProfileCache::instance().endGroup(mark_, committed_); }

WriteResult WriteGroup::commit() {
  // A second commit answers with the first result and does not write again.
  if (committed_) return result_;
  committed_ = true;
  result_ = ProfileCache::instance().commitGroup(mark_);
  return result_;
}

// Switching either way drops every cached copy first.
void setReadCaching(bool on) { ProfileCache::instance().setCaching(on); }

std::size_t cachedCopyBytes(std::string_view file) {
  const std::string path = absoluteFileName(file);
  return path.empty() ? 0 : ProfileCache::instance().memoryUsage(path);
}

}  // namespace profile

using profile::IniDocument;

std::uint32_t GetPrivateProfileSectionNamesA(char* buffer, std::uint32_t size, const char* file) {
  const IniDocument* doc = profile::readFile(file);
  return profile::copyList(doc ? std::string_view(doc->sectionNameList()) : std::string_view(), buffer, size);
}

std::uint32_t GetPrivateProfileSectionA(const char* section, char* buffer, std::uint32_t size, const char* file) {
  // A null section reads nothing and yields an empty list.
  const IniDocument* doc = section ? profile::readFile(file) : nullptr;
  std::string lines;
  if (doc) {
    if (const auto s = doc->findSection(profile::trimmed(section))) {
      for (std::size_t line : doc->sectionEntries(*s)) {
        lines.append(doc->entryKey(line));
        // A line without "=" is listed by its key text alone; values are given as stored, quotes
        // included.
        if (doc->lineKind(line) == IniDocument::LineKind::Entry) lines.append("=").append(doc->entryValue(line));
        lines.push_back('\0');
      }
    }
  }
  return profile::copyList(lines, buffer, size);
}

std::uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText, char* buffer,
                                       std::uint32_t size, const char* file) {
  const IniDocument* doc = profile::readFile(file);
  // A null section lists the section names, as GetPrivateProfileSectionNamesA does; a null key
  // below lists the section's keys.
  if (!section) return profile::copyList(doc ? std::string_view(doc->sectionNameList()) : std::string_view(), buffer, size);
  const auto s = doc ? doc->findSection(profile::trimmed(section)) : std::nullopt;
  if (!key) return profile::copyList(s ? profile::keyList(*doc, *s) : std::string(), buffer, size);
  if (s) {
    if (const auto e = doc->findEntry(*s, profile::trimmed(key)))
      return profile::copyText(profile::unquoted(doc->entryValue(*e)), buffer, size);
  }
  std::string_view fallback = defaultText ? defaultText : "";
  while (!fallback.empty() && profile::isBlank(fallback.back())) fallback.remove_suffix(1);
  return profile::copyText(fallback, buffer, size);
}

int WritePrivateProfileStringA(const char* section, const char* key, const char* text, const char* file) {
  if (!file) return 0;
  if (!section) {
    if (!key && !text) profile::flushCachedCopy(file);
    return 0;  // the flush reports 0 whatever happened; a key without a section is an error
  }
  if (!key) return profile::asBool(profile::removeSection(file, section));
  if (!text) return profile::asBool(profile::removeValue(file, section, key));
  return profile::asBool(profile::writeValue(file, section, key, text));
}

int WritePrivateProfileSectionA(const char* section, const char* lines, const char* file) {
  if (!section || !file) return 0;
  std::vector<std::string_view> list;
  if (lines) {
    // Walks a NUL-ended list of strings up to the empty one: "a=1\0b=2\0\0" gives two lines.
    for (const char* p = lines; *p; p += std::strlen(p) + 1) list.emplace_back(p);
  }
  // A null lines pointer gives an empty list, which empties the section's entries.
  return profile::asBool(profile::replaceSection(file, section, list));
}
