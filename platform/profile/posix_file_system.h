// The real file system: each operation is the POSIX call of the same name.
#pragma once
#include "platform/profile/file_system.h"

namespace profile {

// Like the other int results here, a failure comes back as a negative errno: the cache tells a
// missing file by comparing stat with -ENOENT, and a busy lock by -EWOULDBLOCK.
class PosixFileSystem final : public FileSystem {
 public:
  int open(const std::string& path, int flags, unsigned mode) override;
  int close(int fd) override;
  // Returns the bytes read, 0 at end of file and a negative value on failure; callers pass
  // explicit offsets and loop until 0, so a short read is not an error.
  long readAt(int fd, char* buffer, std::size_t size, std::int64_t offset) override;
  long writeAt(int fd, const char* data, std::size_t size, std::int64_t offset) override;
  // All pieces in one pwritev.
  long writePiecesAt(int fd, std::span<const std::string_view> pieces, std::int64_t offset) override;
  int fsync(int fd) override;
  int truncate(int fd, std::int64_t length) override;
  int allocate(int fd, std::int64_t length) override;
  int chmod(int fd, std::uint32_t mode) override;
  int chown(int fd, std::uint32_t owner, std::uint32_t group) override;
  int rename(const std::string& from, const std::string& to) override;
  int unlink(const std::string& path) override;
  int stat(const std::string& path, FileStatus& status) override;
  int lstat(const std::string& path, FileStatus& status) override;
  int fstat(int fd, FileStatus& status) override;
  int readlink(const std::string& path, std::string& target) override;
  int lock(int fd, LockMode mode) override;
  int currentFolder(std::string& folder) override;
  int listFolder(const std::string& folder, std::vector<std::string>& names) override;
  // Wall-clock time, compared with file stamps to judge whether a copy is settled; steadyNs
  // instead bounds lock waits.
  std::int64_t nowNs() override;
  std::int64_t steadyNs() override;
  void pause(std::int64_t ns) override;
};

}  // namespace profile
