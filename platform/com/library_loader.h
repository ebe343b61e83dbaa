// Loading an in-process server library from a path that may come from the
// registry. Only a file that no other user can have put there or changed is
// loaded:
// - the path is absolute and holds no NUL character;
// - the file is a regular file owned by this user or by root, not writable
//   by other users;
// - every folder from the file's real folder (links resolved) up to / is
//   owned by root or by this user and not writable by other users, unless
//   it has the sticky bit (like /tmp: only an entry's owner can rename or
//   remove it there);
// - group write, on the file or a folder without the sticky bit, is allowed
//   only when the group is its owner's private group: the owner's primary
//   group with no other member (the setups that umask 002 goes with);
// - where the file or a folder has an access ACL (access_control_list.h),
//   its entries take the place of the group bits: no named user other than
//   the owner, and no named group or owning group other than the owner's
//   private group, may write it once the mask is applied. The reason names
//   the entry. A file system without ACLs is judged by the mode bits alone;
//   default ACLs grant nothing by themselves and are not read.
// What the library brings in is held to the same rule before it is loaded:
// - every folder of its RUNPATH (or, without one, of its RPATH and those of
//   the libraries that brought it in) is followed as the kernel resolves it,
//   and every folder on the way, the folders holding the links on the way
//   included, must pass the folder rule, whether or not anything is found in
//   it yet; `$ORIGIN` is the folder of the name the dynamic loader opened the
//   library by, a relative folder is taken from the current folder, and any
//   other substitution ($LIB, $PLATFORM) is refused;
// - every DT_NEEDED library found in those folders (the first folder that
//   has the name, as the dynamic loader searches), and every needed name with
//   a "/", passes the file rule, and its own needed libraries are walked the
//   same way.
// Not checked: libraries found outside those folders (LD_LIBRARY_PATH, the
// system's cache and default folders, which are the system's to guard, and
// the program's own RUNPATH or RPATH), and what a library loads by itself
// later (dlopen, plug-ins). Libraries the process has already loaded are
// checked all the same, though the dynamic loader would not load them again.
// The file is opened without blocking (O_PATH: a FIFO or a device is never
// opened for reading), checked through that descriptor, and the same file is
// then loaded through /proc/self/fd, so it cannot be swapped between the
// check and the load. The libraries it needs are loaded by the dynamic loader
// by name, which is safe because every folder on their way was checked. The
// descriptor stays open for the life of the process (libraries are never
// unloaded), so the library's name as the dynamic loader knows it keeps
// resolving to its file. That name has one cost: the dynamic loader takes
// /proc/self/fd as the library's folder, so `$ORIGIN` in the library's
// RUNPATH does not point at its real folder. The build gives its libraries an
// absolute RUNPATH for this reason.
#pragma once
#include <sys/types.h>

#include <string>

namespace com {

// What the checks ask the user and group databases. The loader asks the
// system's; a test gives its own answers.
class AccountDatabase {
 public:
  virtual ~AccountDatabase() = default;
  // Whether `group` is the primary group of user `owner` and no other user
  // belongs to it, neither as a listed member nor by primary group.
  [[nodiscard]] virtual bool isPrivateGroup(gid_t group, uid_t owner) const = 0;
};

[[nodiscard]] const AccountDatabase& systemAccounts();

// The handle of the loaded library (dlopen with RTLD_NOW | RTLD_LOCAL |
// RTLD_NODELETE), or null with the reason in `error`: the check that failed
// or the dynamic loader's message.
[[nodiscard]] void* loadServerLibrary(const std::string& path, std::string& error);
[[nodiscard]] void* loadServerLibrary(const std::string& path, std::string& error,
                                      const AccountDatabase& accounts);

// The file a name that the dynamic loader gives for a library loaded here
// (/proc/self/fd/N) stands for; any other name unchanged.
[[nodiscard]] std::string resolveLoadedLibraryName(const std::string& name);

}  // namespace com
