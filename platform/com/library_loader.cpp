#include "platform/com/library_loader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace com {
namespace {

constexpr const char* kDescriptorFolder = "/proc/self/fd/";

std::string descriptorName(int fd) { return kDescriptorFolder + std::to_string(fd); }

// The path of the opened file itself, every link resolved.
bool openedPath(int fd, std::string& path) {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink(descriptorName(fd).c_str(), buffer, sizeof buffer - 1);
  if (length <= 0) return false;
  path.assign(buffer, static_cast<std::size_t>(length));
  return !path.empty() && path.front() == '/';
}

bool trustedOwner(uid_t owner) { return owner == 0 || owner == ::geteuid(); }

// Empty when the opened file may be loaded, else why not.
std::string whyNotTrusted(int fd) {
  struct stat file {};
  if (::fstat(fd, &file) != 0) return std::strerror(errno);
  if (!S_ISREG(file.st_mode)) return "not a regular file";
  if (!trustedOwner(file.st_uid))
    return "owned by another user (uid " + std::to_string(file.st_uid) + ")";
  if (file.st_mode & S_IWOTH) return "writable by other users";
  std::string real;
  if (!openedPath(fd, real)) return "its folder cannot be determined";
  const std::string folder = real.substr(0, real.find_last_of('/'));
  struct stat dir {};
  if (::stat(folder.empty() ? "/" : folder.c_str(), &dir) != 0)
    return "its folder " + folder + ": " + std::strerror(errno);
  if ((dir.st_mode & S_IWOTH) && !(dir.st_mode & S_ISVTX))
    return "in a folder that other users can write (" + (folder.empty() ? "/" : folder) + ")";
  return {};
}

}  // namespace

void* loadServerLibrary(const std::string& path, std::string& error) {
  if (path.empty() || path.front() != '/') {
    error = "not an absolute path";
    return nullptr;
  }
  const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  error = whyNotTrusted(fd);
  if (!error.empty()) {
    ::close(fd);
    return nullptr;
  }
  dlerror();
  void* handle = dlopen(descriptorName(fd).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    const char* message = dlerror();
    error = message ? message : "unknown error";
    ::close(fd);
    return nullptr;
  }
  return handle;  // the descriptor stays open: see the header
}

std::string resolveLoadedLibraryName(const std::string& name) {
  if (name.rfind(kDescriptorFolder, 0) != 0) return name;
  char resolved[PATH_MAX];
  return realpath(name.c_str(), resolved) ? std::string(resolved) : name;
}

}  // namespace com
