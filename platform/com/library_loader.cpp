#include "platform/com/library_loader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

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

// Runs a reentrant user or group database call (getpwuid_r and the like),
// with a buffer that grows while the call asks for more; null when it finds
// nothing or fails, with the call's result in *status.
template <typename Entry, typename Call>
Entry* lookUp(Entry& entry, std::vector<char>& buffer, Call call, int* status = nullptr) {
  if (buffer.empty()) {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    buffer.resize(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  }
  Entry* found = nullptr;
  int result = 0;
  while ((result = call(&entry, buffer.data(), buffer.size(), &found)) == ERANGE)
    buffer.resize(buffer.size() * 2);
  if (status) *status = result;
  return result == 0 ? found : nullptr;
}

class SystemAccounts : public AccountDatabase {
 public:
  bool isPrivateGroup(gid_t gid, uid_t owner) const override {
    std::vector<char> buffer;
    passwd user {};
    const passwd* ownerEntry = lookUp(user, buffer, [&](passwd* e, char* b, std::size_t n, passwd** f) {
      return ::getpwuid_r(owner, e, b, n, f);
    });
    if (!ownerEntry || ownerEntry->pw_gid != gid) return false;
    const std::string ownerName = ownerEntry->pw_name;
    // The group's entry lists no member but the owner (a group without an
    // entry cannot be vouched for).
    group entry {};
    const group* found = lookUp(entry, buffer, [&](group* e, char* b, std::size_t n, group** f) {
      return ::getgrgid_r(gid, e, b, n, f);
    });
    if (!found) return false;
    for (char** member = found->gr_mem; member && *member; ++member)
      if (ownerName != *member) return false;
    return nobodyElseHasItAsPrimary(gid, owner, buffer);
  }

 private:
  // Every user's entry, to the end of the database: none but the owner's
  // has this primary group.
  static bool nobodyElseHasItAsPrimary(gid_t gid, uid_t owner, std::vector<char>& buffer) {
    ::setpwent();
    passwd entry {};
    int status = 0;
    const passwd* found = nullptr;
    while ((found = lookUp(entry, buffer, ::getpwent_r, &status)))
      if (found->pw_gid == gid && found->pw_uid != owner) break;
    ::endpwent();
    return !found && status == ENOENT;
  }
};

// Whether the group bits of `st` let no user but its owner write it.
bool groupMayWrite(const struct stat& st, const AccountDatabase& accounts) {
  return !(st.st_mode & S_IWGRP) || accounts.isPrivateGroup(st.st_gid, st.st_uid);
}

// Empty when no other user can have replaced or renamed anything in `folder`.
std::string whyFolderNotTrusted(const std::string& folder, const AccountDatabase& accounts) {
  struct stat dir {};
  if (::lstat(folder.c_str(), &dir) != 0) return "its folder " + folder + ": " + std::strerror(errno);
  if (!S_ISDIR(dir.st_mode)) return "its folder " + folder + " changed while it was checked";
  if (!trustedOwner(dir.st_uid))
    return "in a folder owned by another user (" + folder + ", uid " + std::to_string(dir.st_uid) +
           ")";
  // In a sticky folder only an entry's owner can rename or remove it, and the
  // entries on the way are checked for their owners.
  if (dir.st_mode & S_ISVTX) return {};
  if (dir.st_mode & S_IWOTH) return "in a folder that other users can write (" + folder + ")";
  if (!groupMayWrite(dir, accounts))
    return "in a folder that group " + std::to_string(dir.st_gid) +
           " can write, not its owner's private group (" + folder + ")";
  return {};
}

// Empty when the opened file may be loaded, else why not.
std::string whyNotTrusted(int fd, const AccountDatabase& accounts) {
  struct stat file {};
  if (::fstat(fd, &file) != 0) return std::strerror(errno);
  if (!S_ISREG(file.st_mode)) return "not a regular file";
  if (!trustedOwner(file.st_uid))
    return "owned by another user (uid " + std::to_string(file.st_uid) + ")";
  if (file.st_mode & S_IWOTH) return "writable by other users";
  if (!groupMayWrite(file, accounts))
    return "writable by group " + std::to_string(file.st_gid) + ", not its owner's private group";
  std::string real;
  if (!openedPath(fd, real)) return "its folder cannot be determined";
  // Every folder from the file's own up to the root.
  for (std::size_t slash = real.find_last_of('/'); slash != std::string::npos;
       slash = slash == 0 ? std::string::npos : real.find_last_of('/', slash - 1)) {
    const std::string folder = slash == 0 ? "/" : real.substr(0, slash);
    if (std::string why = whyFolderNotTrusted(folder, accounts); !why.empty()) return why;
  }
  return {};
}

}  // namespace

const AccountDatabase& systemAccounts() {
  static const SystemAccounts accounts;
  return accounts;
}

void* loadServerLibrary(const std::string& path, std::string& error) {
  return loadServerLibrary(path, error, systemAccounts());
}

void* loadServerLibrary(const std::string& path, std::string& error,
                        const AccountDatabase& accounts) {
  if (path.find('\0') != std::string::npos) {
    error = "the path holds a NUL character";
    return nullptr;
  }
  if (path.empty() || path.front() != '/') {
    error = "not an absolute path";
    return nullptr;
  }
  const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  error = whyNotTrusted(fd, accounts);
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
