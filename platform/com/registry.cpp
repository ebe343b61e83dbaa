// The registry file: reading, and locked atomic replacement.
#include "platform/com/registry.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace com {
namespace {

RegistryResult ioError(const std::string& what, const std::string& file, int error) {
  return {RegistryStatus::IoError, what + " " + file + ": " + std::strerror(error)};
}

std::string folderOf(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return file.substr(0, slash);
}

// Creates a folder and its missing parents (private to the user).
bool makeFolders(const std::string& folder) {
  if (folder.empty() || folder == "/" || folder == ".") return true;
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (!makeFolders(folderOf(folder))) return false;
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// The largest registry file that is read; a real one is a few kilobytes.
constexpr std::size_t kLargestFile = std::size_t{64} << 20;

// Reads the registry file. It is opened without blocking and read only when
// it is a regular file of at most kLargestFile bytes, so a FIFO or a device
// named as the registry cannot hang the caller or fill its memory.
RegistryResult readText(const std::string& file, std::string& text, bool& exists, mode_t& mode) {
  text.clear();
  exists = false;
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    return ioError("cannot open", file, errno);
  }
  exists = true;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return ioError("cannot read", file, error);
  }
  const RegistryResult refused{RegistryStatus::IoError,
                               "registry file " + file +
                                   (S_ISREG(st.st_mode) ? " is larger than 64 MiB"
                                                        : " is not a regular file")};
  if (!S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) > kLargestFile) {
    ::close(fd);
    return refused;
  }
  mode = st.st_mode & 07777;
  char buffer[8192];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return ioError("cannot read", file, error);
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > kLargestFile) {  // it grew while being read
      ::close(fd);
      text.clear();
      return refused;
    }
  }
  ::close(fd);
  return {};
}

RegistryResult readTree(const std::string& file, RegistryKey& root, std::string* text = nullptr,
                        bool* existed = nullptr, mode_t* mode = nullptr) {
  std::string content;
  bool exists = false;
  mode_t fileMode = 0600;
  RegistryResult r = readText(file, content, exists, fileMode);
  if (!r.ok()) return r;
  r = parseRegistry(content, root);
  if (r.status == RegistryStatus::Corrupt) r.message = "registry file " + file + " " + r.message;
  if (text) *text = std::move(content);
  if (existed) *existed = exists;
  if (mode) *mode = fileMode;
  return r;
}

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Replaces `file` with `text`: temporary file, fsync, rename, fsync of the folder.
RegistryResult replaceFile(const std::string& file, const std::string& text, mode_t mode) {
  const std::string folder = folderOf(file);
  std::string temporary = file + ".tmp-XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return ioError("cannot create a temporary file beside", file, errno);
  bool ok = writeAll(fd, text) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temporary.c_str(), file.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return ioError("cannot write", file, error);
  }
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

// Holds the advisory lock beside the file for one read-modify-write.
class FileLock {
 public:
  explicit FileLock(const std::string& file) {
    const std::string path = file + ".lock";
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      error_ = errno;
      return;
    }
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        error_ = errno;
        ::close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  [[nodiscard]] bool held() const { return fd_ >= 0; }
  [[nodiscard]] int error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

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

Registry::Registry(std::string file) : file_(std::move(file)) {}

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

RegistryResult Registry::read(RegistryKey& root) const { return readTree(file_, root); }

RegistryResult Registry::update(const std::function<bool(RegistryKey& root)>& edit) {
  if (!makeFolders(folderOf(file_))) return ioError("cannot create the folder of", file_, errno);
  FileLock lock(file_);
  if (!lock.held()) return ioError("cannot lock", file_, lock.error());
  RegistryKey root;
  std::string before;
  bool existed = false;
  mode_t mode = 0600;
  RegistryResult r = readTree(file_, root, &before, &existed, &mode);
  if (!r.ok()) return r;  // a corrupt file is never overwritten
  if (!edit(root)) return {};
  const std::string after = formatRegistry(root);
  if (existed && after == before) return {};
  return replaceFile(file_, after, mode);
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
