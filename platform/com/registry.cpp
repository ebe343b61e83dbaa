// The registry file: reading, and locked atomic replacement.
#include "platform/com/registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/profile/file_replacer.h"
#include "platform/profile/locked_file.h"

namespace com {
namespace {

RegistryResult ioError(const std::string& what, const std::string& file, int error) {
  return {RegistryStatus::IoError, what + " " + file + ": " + std::strerror(error)};
}

// Creates a folder and its missing parents (private to the user).
bool makeFolders(const std::string& folder) {
  if (folder.empty() || folder == "/" || folder == ".") return true;
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (!makeFolders(profile::folderOf(folder))) return false;
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// The largest registry file that is read; a real one is a few kilobytes.
constexpr std::size_t kLargestFile = std::size_t{64} << 20;
// How long a write waits for another process's lock before it says so.
constexpr std::int64_t kWaitNoticeNs = 1'000'000'000;

RegistryResult notRegular(const std::string& file) {
  return {RegistryStatus::IoError, "registry file " + file + " is not a regular file"};
}

// Reads the opened registry file when it is a regular file of at most
// kLargestFile bytes, so that a FIFO or a device named as the registry cannot
// hang the caller or fill its memory.
RegistryResult readOpened(profile::FileSystem& fs, int fd, const std::string& file, std::string& text) {
  text.clear();
  profile::FileStatus st;
  if (const int rc = fs.fstat(fd, st); rc != 0) return ioError("cannot read", file, -rc);
  const RegistryResult tooLarge{RegistryStatus::IoError, "registry file " + file + " is larger than 64 MiB"};
  if (st.type != profile::FileType::Regular) return notRegular(file);
  if (static_cast<std::uintmax_t>(st.size) > kLargestFile) return tooLarge;
  char buffer[8192];
  while (true) {
    const long n = fs.readAt(fd, buffer, sizeof buffer, static_cast<std::int64_t>(text.size()));
    if (n == -EINTR) continue;
    if (n < 0) return ioError("cannot read", file, static_cast<int>(-n));
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > kLargestFile) {  // it grew while being read
      text.clear();
      return tooLarge;
    }
  }
  return {};
}

RegistryResult parseTree(const std::string& file, const std::string& text, RegistryKey& root) {
  RegistryResult r = parseRegistry(text, root);
  if (r.status == RegistryStatus::Corrupt) r.message = "registry file " + file + " " + r.message;
  return r;
}

// Before anything is made for a write: the registry is a regular file, or
// missing in a folder (made, with its missing parents, when missing); a link
// that leads nowhere is not written through.
RegistryResult checkWritablePath(profile::FileSystem& fs, const std::string& file) {
  profile::FileStatus st;
  const int rc = fs.stat(file, st);
  if (rc == 0) return st.type == profile::FileType::Regular ? RegistryResult{} : notRegular(file);
  if (rc != -ENOENT) return ioError("cannot open", file, -rc);
  if (fs.lstat(file, st) == 0) {
    if (st.type == profile::FileType::Symlink)
      return {RegistryStatus::IoError, "registry file " + file + " is a link that leads nowhere"};
    // Another writer made the file between the two looks.
    return st.type == profile::FileType::Regular ? RegistryResult{} : notRegular(file);
  }
  const std::string folder = profile::folderOf(file);
  if (!makeFolders(folder)) return ioError("cannot create the folder of", file, errno);
  if (fs.stat(folder, st) != 0 || st.type != profile::FileType::Directory)
    return {RegistryStatus::IoError, "the folder of the registry file " + file + " is not a folder"};
  return {};
}

// Locks `path` for a write by deadlineNs (on fs.steadyNs()), saying once on
// standard error when the wait for another process goes on for more than a
// moment. Empty `lock` on failure.
RegistryResult lockForWrite(profile::FileSystem& fs, const std::string& path, bool createMissing,
                            std::int64_t deadlineNs, bool& saidWaiting, std::optional<profile::LockedFile>& lock) {
  const std::int64_t startNs = fs.steadyNs();
  const std::int64_t beforeNotice = saidWaiting ? deadlineNs - startNs : std::min(kWaitNoticeNs, deadlineNs - startNs);
  lock.emplace(fs, path, createMissing, std::max<std::int64_t>(beforeNotice, 0));
  if (lock->state() == profile::LockedFile::State::Failed && lock->lockHeldElsewhere() && !saidWaiting &&
      fs.steadyNs() < deadlineNs) {
    std::fprintf(stderr, "registry: waiting for another process to release the lock of %s\n", path.c_str());
    saidWaiting = true;
    lock.reset();
    lock.emplace(fs, path, createMissing, deadlineNs - fs.steadyNs());
  }
  if (lock->state() != profile::LockedFile::State::Failed) return {};
  const bool held = lock->lockHeldElsewhere();
  lock.reset();
  if (held)
    return {RegistryStatus::IoError, "another process held the lock of " + path + " for " +
                                         std::to_string(profile::kWriteLockWaitNs / 1'000'000'000) +
                                         " s; nothing was written"};
  return {RegistryStatus::IoError, "cannot lock " + path};
}

std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

}  // namespace

HRESULT RegistryResult::toHresult(bool writing) const {
  switch (status) {
    case RegistryStatus::Ok: return S_OK;
    case RegistryStatus::NotFound: return REGDB_E_KEYMISSING;
    case RegistryStatus::InvalidPath: return REGDB_E_INVALIDVALUE;
    case RegistryStatus::Corrupt:
    case RegistryStatus::IoError: return writing ? REGDB_E_WRITEREGDB : REGDB_E_READREGDB;
  }
  return E_FAIL;
}

Registry::Registry(std::string file, profile::FileSystem& fs) : file_(std::move(file)), fs_(&fs) {}

Registry Registry::currentUser() { return Registry(defaultPath()); }

std::string Registry::defaultPath() {
  if (const char* explicitFile = std::getenv("TIMEKEEP_REGISTRY"); explicitFile && *explicitFile)
    return explicitFile;
  std::string config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
    config = xdg;
  else
    config = homeFolder() + "/.config";
  return config + "/timekeep/registry";
}

RegistryResult Registry::read(RegistryKey& root) const {
  const int opened = fs_->open(file_, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
  if (opened == -ENOENT) return parseTree(file_, {}, root);
  if (opened < 0) return ioError("cannot open", file_, -opened);
  const profile::UniqueFd fd(*fs_, opened);
  std::string text;
  RegistryResult r = readOpened(*fs_, fd.get(), file_, text);
  return r.ok() ? parseTree(file_, text, root) : r;
}

RegistryResult Registry::update(const std::function<bool(RegistryKey& root)>& edit) {
  profile::FileSystem& fs = *fs_;
  if (RegistryResult r = checkWritablePath(fs, file_); !r.ok()) return r;
  // An earlier build locked "<file>.lock" instead: while that file is there,
  // it is locked first, so that writers of both builds exclude each other.
  const std::string oldLock = file_ + ".lock";
  // Both locks within one wait.
  const std::int64_t deadlineNs = fs.steadyNs() + profile::kWriteLockWaitNs;
  bool saidWaiting = false;
  std::optional<profile::LockedFile> earlierBuildsLock;
  if (profile::FileStatus st; fs.stat(oldLock, st) == 0 && st.type == profile::FileType::Regular)
    if (RegistryResult r = lockForWrite(fs, oldLock, false, deadlineNs, saidWaiting, earlierBuildsLock); !r.ok())
      return r;
  std::optional<profile::LockedFile> file;
  if (RegistryResult r = lockForWrite(fs, file_, true, deadlineNs, saidWaiting, file); !r.ok()) return r;
  if (file->state() != profile::LockedFile::State::Locked) return {RegistryStatus::IoError, "cannot lock " + file_};

  std::string before;
  RegistryResult r = readOpened(fs, file->fd(), file_, before);
  RegistryKey root;
  if (r.ok()) r = parseTree(file_, before, root);
  if (!r.ok()) return r;  // a corrupt file is never overwritten
  if (!edit(root)) return {};
  const std::string after = formatRegistry(root);
  if (!file->created() && after == before) return {};
  profile::FileStatus old = file->status();
  if (file->created()) old.mode = 0600;  // a new registry is private to its user
  const std::string_view pieces[] = {after};
  profile::ReplaceOutcome out = profile::replaceFileContent(fs, file->realPath(), file->fd(), old, before, pieces);
  if (!out.written) return {RegistryStatus::IoError, "cannot write the registry file " + file_};
  // Closing the old file first lets the folder flush carry its removal too.
  out.fd.reset();
  file->commit().reset();
  if (!out.inPlace) profile::flushFolder(fs, file->realPath());
  return {};
}

bool Registry::keyExists(std::string_view path) const {
  RegistryKey root;
  return read(root).ok() && root.find(path) != nullptr;
}

RegistryResult Registry::createKey(std::string_view path) {
  std::vector<std::string> parts;
  if (!splitRegistryPath(path, parts) || parts.empty()) return {RegistryStatus::InvalidPath, {}};
  return update([&](RegistryKey& root) { return root.create(path) != nullptr; });
}

RegistryResult Registry::getDefault(std::string_view path, std::string& value) const {
  return getValue(path, std::string(), value);
}

RegistryResult Registry::setDefault(std::string_view path, const std::string& value) {
  return setValue(path, std::string(), value);
}

RegistryResult Registry::getValue(std::string_view path, const std::string& name,
                                  std::string& value) const {
  std::vector<std::string> parts;
  if (!splitRegistryPath(path, parts) || parts.empty()) return {RegistryStatus::InvalidPath, {}};
  RegistryKey root;
  RegistryResult r = read(root);
  if (!r.ok()) return r;
  const RegistryKey* key = root.find(path);
  const std::string* found = key ? key->value(name) : nullptr;
  if (!found) return {RegistryStatus::NotFound, {}};
  value = *found;
  return {};
}

RegistryResult Registry::setValue(std::string_view path, const std::string& name,
                                  const std::string& value) {
  std::vector<std::string> parts;
  if (!splitRegistryPath(path, parts) || parts.empty()) return {RegistryStatus::InvalidPath, {}};
  return update([&](RegistryKey& root) {
    root.create(path)->setValue(name, value);
    return true;
  });
}

RegistryResult Registry::deleteValue(std::string_view path, const std::string& name) {
  std::vector<std::string> parts;
  if (!splitRegistryPath(path, parts) || parts.empty()) return {RegistryStatus::InvalidPath, {}};
  bool found = false;
  RegistryResult r = update([&](RegistryKey& root) {
    RegistryKey* key = root.find(path);
    found = key && key->removeValue(name);
    return found;
  });
  if (r.ok() && !found) return {RegistryStatus::NotFound, {}};
  return r;
}

RegistryResult Registry::subkeys(std::string_view path, std::vector<std::string>& names) const {
  names.clear();
  std::vector<std::string> parts;
  if (!splitRegistryPath(path, parts)) return {RegistryStatus::InvalidPath, {}};
  RegistryKey root;
  RegistryResult r = read(root);
  if (!r.ok()) return r;
  const RegistryKey* key = root.find(path);
  if (!key) return {RegistryStatus::NotFound, {}};
  names = key->childNames();
  return {};
}

RegistryResult Registry::deleteKey(std::string_view path) {
  std::vector<std::string> parts;
  if (!splitRegistryPath(path, parts) || parts.empty()) return {RegistryStatus::InvalidPath, {}};
  bool found = false;
  RegistryResult r = update([&](RegistryKey& root) {
    found = root.remove(path);
    return found;
  });
  if (r.ok() && !found) return {RegistryStatus::NotFound, {}};
  return r;
}

}  // namespace com
