#include "platform/profile/file_probe.h"

#include <cerrno>
#include <fcntl.h>

#include "platform/profile/profile.h"

namespace profile {

bool opensForReading(std::string_view file) {
  const std::string path = absoluteFileName(file);
  if (path.empty()) return false;
  FileSystem& fs = ProfileCache::instance().fileSystem();
  const int fd = fs.open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
  if (fd < 0) return false;
  FileStatus st;
  const bool regular = fs.fstat(fd, st) == 0 && st.type == FileType::Regular;
  fs.close(fd);
  return regular;
}

CreateResult createEmptyFile(std::string_view file, bool keep) {
  const std::string path = absoluteFileName(file);
  if (path.empty()) return CreateResult::Failed;
  FileSystem& fs = ProfileCache::instance().fileSystem();
  const int fd = fs.open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd == -EEXIST) return CreateResult::AlreadyThere;
  if (fd < 0) return CreateResult::Failed;
  FileStatus made;
  const bool known = fs.fstat(fd, made) == 0;
  fs.close(fd);
  if (!keep && known) {
    FileStatus now;
    if (fs.lstat(path, now) == 0 && now.device == made.device && now.inode == made.inode && now.size == 0)
      (void)fs.unlink(path);
  }
  return CreateResult::Created;
}

}  // namespace profile
