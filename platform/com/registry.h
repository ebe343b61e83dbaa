// The registry: the class registrations (the classes root that servers
// register under and the object loader reads) as a tree of keys, each with an optional default value and named
// string values, kept in one per-user file:
//   $TIMEKEEP_REGISTRY when set, otherwise $XDG_CONFIG_HOME/timekeep/registry
//   (XDG_CONFIG_HOME defaults to ~/.config).
// Key paths are separated by "\" ("CLSID\{...}\InprocServer32"); key and value
// names compare without regard to ASCII case and keep the case they were
// created with. The empty value name is the default value.
//
// File format (text, UTF-8), for example:
//   timekeep-registry 1
//   [CLSID]
//   [CLSID\{6A1F...}]
//   @="Keyhive Control"
//   [CLSID\{6A1F...}\InprocServer32]
//   @="/opt/timekeep/lib/libKeyhive.so"
//   "ThreadingModel"="Apartment"
// The first line names the format. Each key is a line "[path]" followed by
// its values: "@=" the default value, "name"=value for a named one; names and
// values are in double quotes with the escapes \\ \" \n \r \t and \xHH.
// Keys are written parents first, in name order; lines starting with "#" and
// empty lines are ignored. A missing or empty file is an empty registry. The
// file is opened without blocking and read only when it is a regular file of
// at most 64 MiB; anything else (a FIFO, a device, a folder) is an IoError.
//
// What is guaranteed: every call reads the file as it is now (so another
// process's writes are seen at the next call). Every write is one
// read-modify-write under the registry file's own advisory lock, taken and
// checked as the INI files' is (platform/profile/locked_file.h), and replaces
// the file as they are replaced (platform/profile/file_replacer.h: a temporary
// file in the same folder, flushed to disk, renamed over the old one; one
// padded rewrite in place when the folder is not writable), so a crash leaves
// the old file or the new one and two processes writing at once lose nothing.
// Before anything is locked or made, the path must be a regular file, or
// missing in a folder (a missing folder is made, private to the user); a link
// that leads nowhere is not written through. A write waits at most 4 s for
// another process's lock, says on standard error after 1 s that it is waiting,
// and then fails (IoError, "another process held the lock ..."), the file
// untouched. Writers of an earlier build locked "<file>.lock" instead: while
// that file is there, a write locks it first, the same way. A registry file
// made by a write is private to the user (mode 0600); an existing one keeps its
// owner and mode. A file that does not parse is reported
// (RegistryStatus::Corrupt with the line) and never overwritten: writes are
// refused until it is mended. Not guaranteed: writers that ignore the lock, and
// file systems without flock or atomic rename.
// Single-threaded per process (no internal locking between threads).
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/profile/file_system.h"

namespace com {

enum class RegistryStatus {
  Ok,
  NotFound,     // no such key or value
  InvalidPath,  // an empty key name, or a name with a control character
  Corrupt,      // the file does not parse; it is left as it is
  IoError,      // the file or its folder could not be read or written
};

struct RegistryResult {
  RegistryStatus status = RegistryStatus::Ok;
  std::string message;  // for Corrupt and IoError: what and where

  [[nodiscard]] bool ok() const { return status == RegistryStatus::Ok; }
  // REGDB_E_KEYMISSING, REGDB_E_INVALIDVALUE, REGDB_E_READREGDB, REGDB_E_WRITEREGDB.
  [[nodiscard]] HRESULT toHresult(bool writing) const;
};

// Compares names the registry's way.
struct RegistryNameLess {
  bool operator()(const std::string& a, const std::string& b) const;
};

// One key in memory: the tree that a Registry reads and writes whole.
class RegistryKey {
 public:
  explicit RegistryKey(std::string name = {}) : name_(std::move(name)) {}

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] const std::optional<std::string>& defaultValue() const { return default_; }
  void setDefaultValue(std::optional<std::string> value) { default_ = std::move(value); }

  // Named values; the empty name is the default value.
  [[nodiscard]] const std::string* value(const std::string& name) const;
  void setValue(const std::string& name, std::string value);
  bool removeValue(const std::string& name);
  [[nodiscard]] std::vector<std::pair<std::string, std::string>> namedValues() const;

  [[nodiscard]] RegistryKey* child(const std::string& name);
  [[nodiscard]] const RegistryKey* child(const std::string& name) const;
  RegistryKey& addChild(const std::string& name);  // existing or new
  bool removeChild(const std::string& name);
  [[nodiscard]] std::vector<std::string> childNames() const;
  [[nodiscard]] bool hasChildren() const { return !children_.empty(); }

  // Keys below this one by a "\"-separated relative path; null when missing.
  [[nodiscard]] RegistryKey* find(std::string_view path);
  [[nodiscard]] const RegistryKey* find(std::string_view path) const;
  // Creates the missing keys of a path; null for an invalid path.
  RegistryKey* create(std::string_view path);
  // Removes the key at `path` with everything below it.
  bool remove(std::string_view path);

 private:
  std::string name_;
  std::optional<std::string> default_;
  std::map<std::string, std::string, RegistryNameLess> values_;
  std::map<std::string, std::unique_ptr<RegistryKey>, RegistryNameLess> children_;
};

// Splits a key path at "\"; false for an empty component or a control character.
[[nodiscard]] bool splitRegistryPath(std::string_view path, std::vector<std::string>& parts);

class Registry {
 public:
  // The registry in `file`, reached through `fs` (a test's file system to
  // inject faults).
  explicit Registry(std::string file, profile::FileSystem& fs = profile::posixFileSystem());
  // The current user's registry (the path is read from the environment now).
  [[nodiscard]] static Registry currentUser();
  [[nodiscard]] static std::string defaultPath();

  [[nodiscard]] const std::string& file() const { return file_; }

  // Reads the whole tree (the root key has an empty name).
  [[nodiscard]] RegistryResult read(RegistryKey& root) const;
  // One read-modify-write: `edit` changes the tree and returns false to
  // abandon the write (the file is then left alone).
  [[nodiscard]] RegistryResult update(const std::function<bool(RegistryKey& root)>& edit);

  [[nodiscard]] bool keyExists(std::string_view path) const;
  [[nodiscard]] RegistryResult createKey(std::string_view path);
  // Default value; NotFound when the key is missing or has none.
  [[nodiscard]] RegistryResult getDefault(std::string_view path, std::string& value) const;
  [[nodiscard]] RegistryResult setDefault(std::string_view path, const std::string& value);
  // Named value ("" is the default value); the key is created by set.
  [[nodiscard]] RegistryResult getValue(std::string_view path, const std::string& name,
                                        std::string& value) const;
  [[nodiscard]] RegistryResult setValue(std::string_view path, const std::string& name,
                                        const std::string& value);
  [[nodiscard]] RegistryResult deleteValue(std::string_view path, const std::string& name);
  // Names of the subkeys of `path` ("" for the top level), in name order.
  [[nodiscard]] RegistryResult subkeys(std::string_view path,
                                       std::vector<std::string>& names) const;
  // Removes a key and everything below it; NotFound when it is missing.
  [[nodiscard]] RegistryResult deleteKey(std::string_view path);

 private:
  std::string file_;
  profile::FileSystem* fs_;
};

// The text form of a tree, and back (line numbers in messages count from 1).
[[nodiscard]] std::string formatRegistry(const RegistryKey& root);
[[nodiscard]] RegistryResult parseRegistry(std::string_view text, RegistryKey& root);

}  // namespace com
