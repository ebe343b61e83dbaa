// The file operations that the private-profile functions and the INI file
// tests use, behind one small interface: one real implementation (POSIX) and a
// test implementation that injects failures (faulty_file_system.h).
//
// Every operation returns 0 or a non-negative count on success and -errno on
// failure; none throws. Single-threaded use only.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace profile {

enum class FileType { Missing, Regular, Directory, Symlink, Other };

struct FileStatus {
  FileType type = FileType::Missing;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::uint32_t mode = 0;  // permission bits (07777)
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::int64_t modifiedNs = 0;  // mtime, nanoseconds since the epoch
  std::int64_t changedNs = 0;   // ctime, nanoseconds since the epoch
};

// Same file object and same content stamp (identity, size, mtime and ctime).
[[nodiscard]] bool sameStamp(const FileStatus& a, const FileStatus& b);

enum class LockMode { Shared, Exclusive, Unlock };

// Operation kinds, for counting and for failure injection.
enum class FileOperation {
  Open, Close, Read, Write, Fsync, Truncate, Allocate, Chmod, Chown,
  Rename, Unlink, Stat, Lstat, Fstat, Readlink, Lock, CurrentFolder, ListFolder,
  Count_  // number of kinds
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // open(2) flags and mode; returns a descriptor.
  [[nodiscard]] virtual int open(const std::string& path, int flags, unsigned mode) = 0;
  virtual int close(int fd) = 0;
  // Reads at the offset (pread); returns the bytes read, 0 at the end.
  [[nodiscard]] virtual long readAt(int fd, char* buffer, std::size_t size, std::int64_t offset) = 0;
  // Writes at the offset (pwrite); returns the bytes written (may be short).
  [[nodiscard]] virtual long writeAt(int fd, const char* data, std::size_t size, std::int64_t offset) = 0;
  // Writes the pieces one after the other from the offset; returns the bytes
  // written (may be short, and end inside a piece). By default the first
  // non-empty piece alone, through writeAt.
  [[nodiscard]] virtual long writePiecesAt(int fd, std::span<const std::string_view> pieces, std::int64_t offset) {
    for (std::string_view p : pieces)
      if (!p.empty()) return writeAt(fd, p.data(), p.size(), offset);
    return 0;
  }
  [[nodiscard]] virtual int fsync(int fd) = 0;
  [[nodiscard]] virtual int truncate(int fd, std::int64_t length) = 0;
  // Reserves space up to length without changing the size; -EOPNOTSUPP where
  // the file system cannot.
  [[nodiscard]] virtual int allocate(int fd, std::int64_t length) = 0;
  [[nodiscard]] virtual int chmod(int fd, std::uint32_t mode) = 0;
  [[nodiscard]] virtual int chown(int fd, std::uint32_t owner, std::uint32_t group) = 0;
  [[nodiscard]] virtual int rename(const std::string& from, const std::string& to) = 0;
  [[nodiscard]] virtual int unlink(const std::string& path) = 0;
  // stat follows symbolic links, lstat does not.
  [[nodiscard]] virtual int stat(const std::string& path, FileStatus& status) = 0;
  [[nodiscard]] virtual int lstat(const std::string& path, FileStatus& status) = 0;
  [[nodiscard]] virtual int fstat(int fd, FileStatus& status) = 0;
  [[nodiscard]] virtual int readlink(const std::string& path, std::string& target) = 0;
  // Advisory whole-file lock (flock semantics: per open file description),
  // tried without blocking: -EWOULDBLOCK at once while another holds it.
  [[nodiscard]] virtual int lock(int fd, LockMode mode) = 0;
  [[nodiscard]] virtual int currentFolder(std::string& folder) = 0;
  // The names in a folder ("." and ".." left out), in no particular order.
  [[nodiscard]] virtual int listFolder(const std::string& folder, std::vector<std::string>& names) = 0;
  // The wall clock that file time stamps are taken from, in nanoseconds.
  [[nodiscard]] virtual std::int64_t nowNs() = 0;
  // A clock that only moves forward, for deadlines, in nanoseconds; and a
  // pause of about ns on it.
  [[nodiscard]] virtual std::int64_t steadyNs() = 0;
  virtual void pause(std::int64_t ns) = 0;
};

// A descriptor owned by value: closed through its file system when it goes
// or gets another. A negative number (an error from open) holds nothing.
class UniqueFd {
 public:
  UniqueFd() = default;
  UniqueFd(FileSystem& fs, int fd) : fs_(&fs), fd_(fd < 0 ? -1 : fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fs_(other.fs_), fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      reset();
      fs_ = other.fs_;
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~UniqueFd() { reset(); }

  [[nodiscard]] int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) (void)fs_->close(fd_);
    fd_ = -1;
  }
  // Gives the descriptor up unclosed.
  int release() { return std::exchange(fd_, -1); }

 private:
  FileSystem* fs_ = nullptr;
  int fd_ = -1;
};

// The process-wide real implementation.
[[nodiscard]] FileSystem& posixFileSystem();

}  // namespace profile
