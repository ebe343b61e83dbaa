#include "platform/com/library_loader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <set>
#include <vector>

#include "platform/com/access_control_list.h"
#include "platform/profile/file_replacer.h"
#include "platform/profile/file_system.h"
#include "platform/version/elf_dynamic.h"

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

constexpr int kMostLinks = 40;          // as many as the kernel follows in one path
constexpr std::size_t kMostLibraries = 512;  // libraries walked for one load

// Pushes the components of path so that the first one is taken next.
void pushComponents(std::vector<std::string>& rest, const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  rest.insert(rest.end(), parts.rbegin(), parts.rend());
}

// One load's checks, with the folders already found trusted.
class TrustCheck {
 public:
  explicit TrustCheck(const AccountDatabase& accounts) : accounts_(accounts) {}

  // Empty when the opened file may be loaded, else why not.
  std::string whyFileNotTrusted(int fd) {
    struct stat file {};
    if (::fstat(fd, &file) != 0) return std::strerror(errno);
    if (!S_ISREG(file.st_mode)) return "not a regular file";
    if (!trustedOwner(file.st_uid))
      return "owned by another user (uid " + std::to_string(file.st_uid) + ")";
    if (file.st_mode & S_IWOTH) return "writable by other users";
    std::string acl;
    if (const int error = readAccessAcl(descriptorName(fd), true, acl); error != 0)
      return std::string("its ACL cannot be read: ") + std::strerror(error);
    if (acl.empty()) {
      if (!groupMayWrite(file))
        return "writable by group " + std::to_string(file.st_gid) + ", not its owner's private group";
    } else if (const AclWriteGrant grant = aclGrant(acl, file); grant.kind != AclWriteGrant::Kind::None) {
      if (grant.kind == AclWriteGrant::Kind::Malformed) return "its ACL has a layout that cannot be read";
      return "writable by " + grant.who + " through its ACL entry " + grant.entry + notPrivate(grant);
    }
    std::string real;
    if (!openedPath(fd, real)) return "its folder cannot be determined";
    // Every folder from the file's own up to the root.
    for (std::size_t slash = real.find_last_of('/'); slash != std::string::npos;
         slash = slash == 0 ? std::string::npos : real.find_last_of('/', slash - 1)) {
      if (std::string why = whyFolderNotTrusted(slash == 0 ? "/" : real.substr(0, slash)); !why.empty())
        return why;
    }
    return {};
  }

  // Empty when nothing that the dynamic loader would take from the RUNPATH
  // or RPATH folders of the opened library, or of the libraries it takes
  // from there, can have been put there or changed by another user.
  std::string whyDependenciesNotTrusted(int fd) {
    std::string real;
    if (!openedPath(fd, real)) return "its folder cannot be determined";
    std::deque<Library> queue;
    queue.push_back({descriptorName(fd), descriptorName(fd), {}, {}, true});
    std::set<std::string> seen{real};
    for (std::size_t walked = 0; !queue.empty(); ++walked) {
      if (walked == kMostLibraries)
        return "it needs more than " + std::to_string(kMostLibraries) + " libraries from RUNPATH folders";
      Library library = std::move(queue.front());
      queue.pop_front();
      if (std::string why = whyNeededNotTrusted(library, queue, seen); !why.empty()) return why;
    }
    return {};
  }

 private:
  // A library on the walk: the name to read it by, the name the dynamic
  // loader opens it by (its folder is `$ORIGIN`), the RPATH folders of the
  // libraries that brought it in, and its descriptor while it is read.
  struct Library {
    std::string readName;
    std::string loadedName;
    std::vector<std::string> inheritedRpath;
    profile::UniqueFd fd;
    bool first = false;
  };

  // Checks the folders that `library` takes its needed libraries from and
  // the libraries found there, and queues those for their own.
  std::string whyNeededNotTrusted(const Library& library, std::deque<Library>& queue, std::set<std::string>& seen) {
    const platform::version::ElfDynamic dynamic = platform::version::readElfDynamic(library.readName);
    const std::string subject = library.first ? "it" : library.loadedName;
    if (dynamic.status == platform::version::ElfDynamicStatus::malformed)
      return "the dynamic section of " + (library.first ? std::string("the library") : library.loadedName) +
             " cannot be read";
    if (dynamic.status != platform::version::ElfDynamicStatus::found) return {};  // the dynamic loader judges it
    // Its own RUNPATH; without one, its RPATH and those of the libraries
    // that brought it in.
    const bool runpath = dynamic.runpath.has_value();
    const char* kind = runpath ? "RUNPATH" : "RPATH";
    std::vector<std::string> own;
    if (runpath || dynamic.rpath) {
      const std::string& list = runpath ? *dynamic.runpath : *dynamic.rpath;
      for (std::size_t start = 0; start <= list.size();) {
        const std::size_t colon = std::min(list.find(':', start), list.size());
        std::string folder;
        if (std::string why = expandFolder(list.substr(start, colon - start), library.loadedName, folder);
            !why.empty())
          return std::string(kind) + " of " + (library.first ? "the library" : library.loadedName) + ": " + why;
        own.push_back(std::move(folder));
        start = colon + 1;
      }
    }
    std::vector<std::string> searched = own;
    if (!runpath) searched.insert(searched.end(), library.inheritedRpath.begin(), library.inheritedRpath.end());
    for (const std::string& folder : searched) {
      std::string resolved;
      if (std::string why = whyWayNotTrusted(folder, resolved); !why.empty())
        return std::string(library.first ? "its " : "") + kind + " folder " + folder +
               (library.first ? "" : " of " + library.loadedName) + ": " + why;
    }
    std::vector<std::string> passedOn = runpath ? std::vector<std::string>{} : own;
    passedOn.insert(passedOn.end(), library.inheritedRpath.begin(), library.inheritedRpath.end());

    for (const std::string& name : dynamic.needed) {
      std::string path;
      if (name.find('/') != std::string::npos) {
        path = absolute(name);
      } else {
        for (const std::string& folder : searched) {
          struct stat st {};
          const std::string candidate = folder == "/" ? "/" + name : folder + "/" + name;
          if (::stat(candidate.c_str(), &st) == 0) {
            path = candidate;
            break;
          }
        }
      }
      if (path.empty()) continue;  // from the system's own folders: left to the system
      const std::string needs = "the library " + path + " that " + subject + " needs: ";
      std::string resolved;
      if (std::string why = whyWayNotTrusted(path, resolved); !why.empty()) return needs + why;
      const int opened = ::open(resolved.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
      if (opened < 0) return needs + std::strerror(errno);
      profile::UniqueFd fd(profile::posixFileSystem(), opened);
      if (std::string why = whyFileNotTrusted(fd.get()); !why.empty()) return needs + why;
      std::string real;
      if (!openedPath(fd.get(), real)) return needs + "its folder cannot be determined";
      if (!seen.insert(real).second) continue;
      const std::string readName = descriptorName(fd.get());
      queue.push_back({readName, path, passedOn, std::move(fd), false});
    }
    return {};
  }

  // A RUNPATH or RPATH entry as the dynamic loader takes it: `$ORIGIN` is the
  // folder of the name it opened the library by, and a relative folder is
  // taken from the current folder.
  static std::string expandFolder(std::string entry, const std::string& loadedName, std::string& folder) {
    const std::string origin = profile::folderOf(loadedName);
    for (const std::string token : {"${ORIGIN}", "$ORIGIN"}) {
      for (std::size_t at = entry.find(token); at != std::string::npos; at = entry.find(token, at + origin.size()))
        entry.replace(at, token.size(), origin);
    }
    if (entry.find('$') != std::string::npos)
      return "the folder " + entry + " names a substitution other than $ORIGIN, which is not checked";
    folder = absolute(entry);
    return {};
  }

  static std::string absolute(const std::string& name) {
    if (!name.empty() && name.front() == '/') return name;
    char here[PATH_MAX];
    if (!::getcwd(here, sizeof here)) return "/" + name;
    return name.empty() ? std::string(here) : std::string(here) + "/" + name;
  }

  // Follows `path` as the kernel resolves it and checks every folder on the
  // way, the folders that hold the links it follows included; `resolved` is
  // where it leads. A path that leads to nothing is fine: the folder that
  // would hold it is trusted, so nothing can appear there.
  std::string whyWayNotTrusted(const std::string& path, std::string& resolved) {
    std::vector<std::string> rest;
    pushComponents(rest, path);
    std::string current = "/";
    if (std::string why = whyFolderNotTrusted(current); !why.empty()) return why;
    int links = 0;
    while (!rest.empty()) {
      const std::string name = std::move(rest.back());
      rest.pop_back();
      if (name == ".") continue;
      if (name == "..") {
        current = profile::folderOf(current);
        continue;
      }
      const std::string next = current == "/" ? "/" + name : current + "/" + name;
      struct stat st {};
      if (::lstat(next.c_str(), &st) != 0) {
        current = next;
        break;
      }
      if (S_ISLNK(st.st_mode)) {
        if (++links > kMostLinks) return "too many links on the way to " + path;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(next.c_str(), target, sizeof target - 1);
        if (length <= 0) return "the link " + next + " cannot be read";
        if (target[0] == '/') current = "/";
        pushComponents(rest, std::string(target, static_cast<std::size_t>(length)));
        continue;
      }
      current = next;
      if (!S_ISDIR(st.st_mode)) break;
      if (std::string why = whyFolderNotTrusted(current); !why.empty()) return why;
    }
    resolved = current;
    for (auto it = rest.rbegin(); it != rest.rend(); ++it) resolved += "/" + *it;
    return {};
  }

  // Empty when no other user can have replaced or renamed anything in `folder`.
  std::string whyFolderNotTrusted(const std::string& folder) {
    if (trustedFolders_.count(folder)) return {};
    std::string why = checkFolder(folder);
    if (why.empty()) trustedFolders_.insert(folder);
    return why;
  }

  std::string checkFolder(const std::string& folder) {
    struct stat dir {};
    if (::lstat(folder.c_str(), &dir) != 0) return "its folder " + folder + ": " + std::strerror(errno);
    if (!S_ISDIR(dir.st_mode)) return "its folder " + folder + " changed while it was checked";
    if (!trustedOwner(dir.st_uid))
      return "in a folder owned by another user (" + folder + ", uid " + std::to_string(dir.st_uid) + ")";
    // In a sticky folder only an entry's owner can rename or remove it, and the
    // entries on the way are checked for their owners.
    if (dir.st_mode & S_ISVTX) return {};
    if (dir.st_mode & S_IWOTH) return "in a folder that other users can write (" + folder + ")";
    std::string acl;
    if (const int error = readAccessAcl(folder, false, acl); error != 0)
      return "in a folder whose ACL cannot be read (" + folder + ": " + std::strerror(error) + ")";
    if (acl.empty()) {
      if (!groupMayWrite(dir))
        return "in a folder that group " + std::to_string(dir.st_gid) + " can write, not its owner's private group (" +
               folder + ")";
    } else if (const AclWriteGrant grant = aclGrant(acl, dir); grant.kind != AclWriteGrant::Kind::None) {
      if (grant.kind == AclWriteGrant::Kind::Malformed)
        return "in a folder whose ACL has a layout that cannot be read (" + folder + ")";
      return "in a folder that " + grant.who + " can write through its ACL entry " + grant.entry + notPrivate(grant) +
             " (" + folder + ")";
    }
    return {};
  }

  // Whether the group bits of `st` let no user but its owner write it.
  bool groupMayWrite(const struct stat& st) const {
    return !(st.st_mode & S_IWGRP) || accounts_.isPrivateGroup(st.st_gid, st.st_uid);
  }

  AclWriteGrant aclGrant(const std::string& acl, const struct stat& st) const {
    return findAclWriteGrant(acl, st.st_uid, st.st_gid,
                             [&](gid_t group) { return accounts_.isPrivateGroup(group, st.st_uid); });
  }

  static std::string notPrivate(const AclWriteGrant& grant) {
    return grant.group ? ", not its owner's private group" : "";
  }

  const AccountDatabase& accounts_;
  std::set<std::string> trustedFolders_;
};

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
  const int opened = ::open(path.c_str(), O_PATH | O_CLOEXEC);
  if (opened < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  profile::UniqueFd fd(profile::posixFileSystem(), opened);
  TrustCheck check(accounts);
  error = check.whyFileNotTrusted(fd.get());
  if (error.empty()) error = check.whyDependenciesNotTrusted(fd.get());
  if (!error.empty()) return nullptr;
  dlerror();
  void* handle = dlopen(descriptorName(fd.get()).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    const char* message = dlerror();
    error = message ? message : "unknown error";
    return nullptr;
  }
  (void)fd.release();  // the descriptor stays open: see the header
  return handle;
}

std::string resolveLoadedLibraryName(const std::string& name) {
  if (name.rfind(kDescriptorFolder, 0) != 0) return name;
  char resolved[PATH_MAX];
  return realpath(name.c_str(), resolved) ? std::string(resolved) : name;
}

}  // namespace com
