// Loading an in-process server library from a path that may come from the
// registry. Only a file that no other user can have put there or changed is
// loaded: an absolute path to a regular file owned by this user or by root,
// not writable by others, in a folder (of the file itself, links resolved)
// that others cannot write unless it has the sticky bit. Group-writable is
// allowed (umask 002 setups). The file is opened without blocking (O_PATH: a
// FIFO or a device is never opened for reading), checked through that
// descriptor, and the same file is then loaded through /proc/self/fd, so it
// cannot be swapped between the check and the load. The descriptor stays open
// for the life of the process (libraries are never unloaded), so the
// library's name as the dynamic loader knows it keeps resolving to its file.
#pragma once
#include <string>

namespace com {

// The handle of the loaded library (dlopen with RTLD_NOW | RTLD_LOCAL |
// RTLD_NODELETE), or null with the reason in `error`: the check that failed
// or the dynamic loader's message.
[[nodiscard]] void* loadServerLibrary(const std::string& path, std::string& error);

// The file a name that the dynamic loader gives for a library loaded here
// (/proc/self/fd/N) stands for; any other name unchanged.
[[nodiscard]] std::string resolveLoadedLibraryName(const std::string& name);

}  // namespace com
