// Private-profile (INI file) functions: the five calls under their customary
// names with their published buffer and result rules, and the same operations
// as plain C++ calls for code that wants a precise result.
//
// Reading. Sections and keys match with A to Z folded; the file's spelling is
// returned; the first of two equal names wins; blanks (space, tab) around names
// and values and one pair of matching enclosing quotes (' or ") around a value
// are removed; ";" starts a comment line; a line without "=" is a key with an
// empty value and is listed by its text; a missing file reads as empty. A
// relative file name is taken from the current folder. Reads use a parsed copy
// that is checked against the file with one stat() per call (profile_cache.h).
//
// Writing. A write changes only the line it is about (or adds lines at the end
// of its section, or a new section at the end of the file; removing a section
// takes all its lines up to the next header, comments and blank lines
// included); every other byte of the file stays, line endings included; a new
// file gets LF endings. It is
// refused (FALSE, file untouched) when the section name holds CR, LF, NUL or
// "]", the key holds CR, LF, NUL or "=" or begins with "[" or ";", or the text
// holds CR, LF or NUL. Names are trimmed of blanks as on reading. A value
// that the read would change (a blank at either end, or one pair of matching
// enclosing quotes) is written in double quotes, so that it reads back as
// written; every other value is written as given.
//
// What a successful write guarantees: the change is in the file, flushed to
// disk, before the call returns (inside a write group: before its commit
// returns); other processes see either the old or the new
// file, never a mix (atomic rename); a concurrent writer that also uses these
// functions loses no update (advisory lock); the file keeps its permissions and
// owner (setuid and setgid as file_replacer.h says); a symbolic link stays a link to the rewritten file. Links are followed
// by the kernel when the file is opened, so its protections apply; a link to
// nothing is not written through (writes that would create the file fail,
// removals find nothing). A process's first write of a file, and its first
// after one of its own failed, also removes the temporary files that a killed
// writer of the same file left.
// A writer killed leaves the old content or the new one: at any point on the
// rename path, and between its steps when the folder is not writable and the
// file is rewritten in place (one write of the whole content, padded with line
// ends, then the cut). A write waits at most 4 s for another holder of the
// lock, then fails; a read at most 1 s (profile_cache.h).
// What it does not guarantee: that an in-place rewrite survives a power loss
// or a kill inside the kernel's write of a large file without tearing
// (file_replacer.h); that the rename itself survives a power cut when flushing
// the folder fails (the call still succeeds, since the new content is in
// place); extended attributes, ACLs and other hard links of the file (they
// keep the old content); protection from programs that change the file
// without taking the lock.
//
// Several writes can reach the file as one (WriteGroup, below).
//
// Limits: files up to 1 GiB (larger ones read as empty and refuse writes).
// Single-threaded. The state (parsed copies, scopes, groups) is one per
// process: this is a shared library, so the program and the libraries it
// loads share it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile/file_system.h"
#include "platform/profile/profile_cache.h"

// The section names, each ended by a NUL, then one more NUL. Returns the
// characters stored without the last NUL; size - 2 when the list was cut.
std::uint32_t GetPrivateProfileSectionNamesA(char* buffer, std::uint32_t size, const char* file);
// The section's lines ("key=value", or a key-less line's text), in the same
// list form; 0 for a missing section; size - 2 when cut.
std::uint32_t GetPrivateProfileSectionA(const char* section, char* buffer, std::uint32_t size, const char* file);
// The key's value, or defaultText (trailing blanks removed; null is empty)
// when the section or key is missing; returns the characters stored, size - 1
// when cut. A null key lists the section's keys, a null section the section
// names, in list form (size - 2 when cut).
std::uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText, char* buffer,
                                       std::uint32_t size, const char* file);
// Sets the key, creating the file, section and key as needed; a null text
// removes the key; a null key removes the section. Non-zero on success
// (removing what is not there succeeds). With section, key and text all null
// it drops the cached copy of file and returns 0.
int WritePrivateProfileStringA(const char* section, const char* key, const char* text, const char* file);
// Replaces the section's entries with lines (each ended by a NUL, the list by
// one more NUL), creating file and section as needed. Each line is refused
// like a key line: CR or LF inside, or a leading "[" or ";".
int WritePrivateProfileSectionA(const char* section, const char* lines, const char* file);

namespace profile {

// The rules above, on trimmed names.
[[nodiscard]] bool isValidSectionName(std::string_view section);
[[nodiscard]] bool isValidKeyName(std::string_view key);
[[nodiscard]] bool isValidValue(std::string_view text);

// The file name made absolute against the current folder; empty when it
// cannot be (an empty name, no current folder).
[[nodiscard]] std::string absoluteFileName(std::string_view file);

// The text as a value line holds it so that a read gives it back exactly.
[[nodiscard]] std::string storedValue(std::string_view text);

[[nodiscard]] WriteResult writeValue(std::string_view file, std::string_view section, std::string_view key,
                                     std::string_view text);
[[nodiscard]] WriteResult removeValue(std::string_view file, std::string_view section, std::string_view key);
// Written only when a section was really removed (the first one of that name).
[[nodiscard]] WriteResult removeSection(std::string_view file, std::string_view section);
// Removes, in one locked rewrite, every section whose name `which` accepts,
// each whole as above; Written when any went, Unchanged when none matched;
// on failure the file is as it was.
[[nodiscard]] WriteResult removeSections(std::string_view file, const std::function<bool(std::string_view)>& which);
// Creates an empty section unless one of that name exists (then Unchanged).
[[nodiscard]] WriteResult addSection(std::string_view file, std::string_view section);
[[nodiscard]] WriteResult replaceSection(std::string_view file, std::string_view section,
                                         const std::vector<std::string_view>& lines);
void flushCachedCopy(std::string_view file);
// The parsed copy of file that a read would use now (checked against the file
// like every read); nullptr when the file is missing or unreadable. Valid
// until the next profile call; for several queries on one state of the file,
// hold a ConsistentReads.
[[nodiscard]] const IniDocument* parsedCopy(std::string_view file);

// While one of these lives, each file is checked once and every read sees that
// one state of it (writes made meanwhile included). Nests.
class ConsistentReads {
 public:
  ConsistentReads() { ProfileCache::instance().beginConsistentReads(); }
  ~ConsistentReads() { ProfileCache::instance().endConsistentReads(); }
  ConsistentReads(const ConsistentReads&) = delete;
  ConsistentReads& operator=(const ConsistentReads&) = delete;
};

// While a group for `file` is open, the writes above to that file (by the
// same name) in this process edit this process's copy, which every read here
// sees, and reach the disk together, in one locked rewrite, when the
// outermost group is committed. Each write answers at once as it will take
// effect (a refused write is refused, a failed one is not kept). The commit
// takes the file's lock within the usual bound and makes the group's writes,
// in order, on the file as it is then, so that what another process wrote
// meanwhile stays; then one replacement as a single write would make it. Other
// processes see the file before the group or after it, never a part; a
// commit that fails leaves the file as it was and this process's copy goes
// back to the file. Groups nest: an inner group joins the open one, and its
// commit only says what the outermost one would write so far. A group that
// goes without a commit drops its writes (an inner group the writes made
// since it opened); the file is not touched. The file system in use must
// stay the same while a group is open (a group opened under another fails).
class WriteGroup {
 public:
  explicit WriteGroup(std::string_view file);
  ~WriteGroup();
  WriteGroup(const WriteGroup&) = delete;
  WriteGroup& operator=(const WriteGroup&) = delete;

  // Written, Unchanged (nothing to write), or Failed (nothing written; also
  // for a name that cannot be made absolute). Only the first call acts.
  [[nodiscard]] WriteResult commit();

 private:
  ProfileCache::GroupMark mark_;
  bool committed_ = false;
  WriteResult result_ = WriteResult::Failed;
};

// Routes every file operation through fs (tests, measurements); drops all
// cached copies. Returns the previous one.
FileSystem& useFileSystem(FileSystem& fs);

// Uses fs while it lives, then the previous one again.
class ScopedFileSystem {
 public:
  explicit ScopedFileSystem(FileSystem& fs) : previous_(useFileSystem(fs)) {}
  ~ScopedFileSystem() { useFileSystem(previous_); }
  ScopedFileSystem(const ScopedFileSystem&) = delete;
  ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

 private:
  FileSystem& previous_;
};

// Off: every call parses the file again (the baseline for measurements).
void setReadCaching(bool on);
// Bytes held by the parsed copy of file (0 when none).
[[nodiscard]] std::size_t cachedCopyBytes(std::string_view file);

}  // namespace profile
