/*
 * Answers whether a name opens as a regular file for reading, and creates an empty file
 * exclusively, optionally removing it again. Both turn the name into an absolute path and go
 * through the profile cache's file system.
 */
#include "platform/profile/file_probe.h"

#include <cerrno>
#include <fcntl.h>

#include "platform/profile/profile.h"

namespace profile {

bool opensForReading(std::string_view file) {
  const std::string path = absoluteFileName(file);
  if (path.empty()) return false;
  FileSystem& fs = ProfileCache::instance().fileSystem();
  // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; fstat then rejects anything
  // that is not regular.
  const UniqueFd fd(fs, fs.open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0));
  FileStatus st;
  return fd && fs.fstat(fd.get(), st) == 0 && st.type == FileType::Regular;
}

CreateResult createEmptyFile(std::string_view file, bool keep) {
  const std::string path = absoluteFileName(file);
  if (path.empty()) return CreateResult::Failed;
  FileSystem& fs = ProfileCache::instance().fileSystem();
  const int opened = fs.open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (opened == -EEXIST) return CreateResult::AlreadyThere;
  if (opened < 0) return CreateResult::Failed;
  const UniqueFd fd(fs, opened);
  FileStatus made;
  const bool known = fs.fstat(fd.get(), made) == 0;
  if (!keep && known) {
    FileStatus now;
    // The file is unlinked only while the name still points at the inode this call created and it
    // is still empty.
    if (fs.lstat(path, now) == 0 && now.device == made.device && now.inode == made.inode && now.size == 0)
      (void)fs.unlink(path);
  }
  // Created is returned even when keep is false and the file was removed again.
  return CreateResult::Created;
}

}  // namespace profile
