/*
 * Implements the FileSystem calls over POSIX and Linux system calls, returning a negated errno on
 * failure where the system call returns -1. The open, pread, pwrite, pwritev, flock and nanosleep
 * calls are retried when a signal interrupts them (EINTR); close, rename, unlink and the stat
 * calls are not. Stat results become FileStatus values with nanosecond stamps, which sameStamp
 * compares to judge whether a file changed. posixFileSystem hands out one shared instance.
 */
#include "platform/profile/posix_file_system.h"

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace profile {
namespace {

// Any non-negative result, such as a descriptor or 0, passes through unchanged.
int result(int rc) { return rc < 0 ? -errno : rc; }

void convert(const struct ::stat& st, FileStatus& out) {
  if (S_ISREG(st.st_mode)) out.type = FileType::Regular;
  else if (S_ISDIR(st.st_mode)) out.type = FileType::Directory;
  else if (S_ISLNK(st.st_mode)) out.type = FileType::Symlink;
  else out.type = FileType::Other;
  out.device = st.st_dev;
  out.inode = st.st_ino;
  out.size = st.st_size;
  // Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits, which are
  // already held in type.
  out.mode = st.st_mode & 07777;
  out.owner = st.st_uid;
  out.group = st.st_gid;
  // Seconds and nanoseconds are joined into one 64-bit count; for example, 2 s and 5 ns give
  // 2000000005.
  out.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  out.changedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
}

}  // namespace

// Equal stamps mean the file is taken as unchanged: the same inode on the same device, the same
// size, and the same modification and status-change times. Mode and owner are not compared.
bool sameStamp(const FileStatus& a, const FileStatus& b) {
  return a.type == b.type && a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modifiedNs == b.modifiedNs && a.changedNs == b.changedNs;
}

int PosixFileSystem::open(const std::string& path, int flags, unsigned mode) {
  int fd;
  do fd = ::open(path.c_str(), flags, mode); while (fd < 0 && errno == EINTR);
  return result(fd);
}

int PosixFileSystem::close(int fd) { return result(::close(fd)); }

long PosixFileSystem::readAt(int fd, char* buffer, std::size_t size, std::int64_t offset) {
  ssize_t n;
  do n = ::pread(fd, buffer, size, offset); while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : static_cast<long>(n);
}

long PosixFileSystem::writeAt(int fd, const char* data, std::size_t size, std::int64_t offset) {
  ssize_t n;
  do n = ::pwrite(fd, data, size, offset); while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : static_cast<long>(n);
}

// Empty pieces are skipped. The result is the count pwritev wrote, which can be less than the
// pieces hold (past 64 non-empty pieces, or on a short write), so a caller that needs every byte
// written goes on from that count.
long PosixFileSystem::writePiecesAt(int fd, std::span<const std::string_view> pieces, std::int64_t offset) {
  constexpr std::size_t kMaxPieces = 64;  // well below IOV_MAX
  iovec vectors[kMaxPieces];
  int count = 0;
  for (std::string_view p : pieces) {
    if (p.empty()) continue;
    if (count == static_cast<int>(kMaxPieces)) break;  // the rest goes in the next call
    vectors[count++] = iovec {const_cast<char*>(p.data()), p.size()};
  }
  // With nothing to write, no system call is made and 0 is returned.
  if (count == 0) return 0;
  ssize_t n;
  do n = ::pwritev(fd, vectors, count, offset); while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : static_cast<long>(n);
}

int PosixFileSystem::fsync(int fd) { return result(::fsync(fd)); }

int PosixFileSystem::truncate(int fd, std::int64_t length) { return result(::ftruncate(fd, length)); }

int PosixFileSystem::allocate(int fd, std::int64_t length) {
  // FALLOC_FL_KEEP_SIZE reserves blocks up to length without changing the file's size, so no
  // padding becomes visible to readers.
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) == 0) return 0;
  // A kernel without fallocate reports ENOSYS, which is returned as -EOPNOTSUPP, so both mean that
  // reserving is not supported.
  return errno == ENOSYS ? -EOPNOTSUPP : -errno;
}

int PosixFileSystem::chmod(int fd, std::uint32_t mode) { return result(::fchmod(fd, mode)); }

int PosixFileSystem::chown(int fd, std::uint32_t owner, std::uint32_t group) {
  return result(::fchown(fd, owner, group));
}

int PosixFileSystem::rename(const std::string& from, const std::string& to) {
  return result(::rename(from.c_str(), to.c_str()));
}

int PosixFileSystem::unlink(const std::string& path) { return result(::unlink(path.c_str())); }

int PosixFileSystem::stat(const std::string& path, FileStatus& status) {
  struct ::stat st {};
  if (::stat(path.c_str(), &st) != 0) return -errno;
  convert(st, status);
  return 0;
}

int PosixFileSystem::lstat(const std::string& path, FileStatus& status) {
  struct ::stat st {};
  if (::lstat(path.c_str(), &st) != 0) return -errno;
  convert(st, status);
  return 0;
}

int PosixFileSystem::fstat(int fd, FileStatus& status) {
  struct ::stat st {};
  if (::fstat(fd, &st) != 0) return -errno;
  convert(st, status);
  return 0;
}

// readlink neither ends its result with a NUL nor reports a cut, so a result that fills the buffer
// may be cut. The buffer doubles (256, 512, and so on) until the result comes back shorter than
// it.
int PosixFileSystem::readlink(const std::string& path, std::string& target) {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return -errno;
    if (static_cast<std::size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(n));
      target = std::move(buffer);
      return 0;
    }
    buffer.resize(buffer.size() * 2);
  }
}

int PosixFileSystem::lock(int fd, LockMode mode) {
  // Shared and Exclusive never block (LOCK_NB), so a lock held elsewhere comes back as
  // -EWOULDBLOCK; any other mode unlocks.
  const int op = mode == LockMode::Shared ? LOCK_SH | LOCK_NB : mode == LockMode::Exclusive ? LOCK_EX | LOCK_NB : LOCK_UN;
  int rc;
  do rc = ::flock(fd, op); while (rc < 0 && errno == EINTR);
  return result(rc);
}

int PosixFileSystem::currentFolder(std::string& folder) {
  std::string buffer(512, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size())) {
      // getcwd stores a NUL-ended path in the larger buffer; the string is trimmed at that NUL.
      buffer.resize(std::char_traits<char>::length(buffer.data()));
      folder = std::move(buffer);
      return 0;
    }
    // ERANGE means the path did not fit, so the call is tried again with twice the room.
    if (errno != ERANGE) return -errno;
    buffer.resize(buffer.size() * 2);
  }
}

int PosixFileSystem::listFolder(const std::string& folder, std::vector<std::string>& names) {
  // Reading a folder would stamp its access time, and the folder is flushed
  // after every write; without O_NOATIME (allowed to the folder's owner)
  // that stamp costs an inode write each time.
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOATIME | O_CLOEXEC);
  // O_NOATIME is refused with EPERM to a caller that does not own the folder, so the folder is
  // opened again without it.
  if (fd < 0 && errno == EPERM) fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -errno;
  // The entries are read straight from the descriptor: a directory stream
  // would check the descriptor with two more calls first.
  names.clear();
  alignas(dirent64) char buffer[32 * 1024];
  int rc = 0;
  for (;;) {
    // Each read packs as many records as fit into the buffer; 0 means the end of the folder.
    const ssize_t n = ::getdents64(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      rc = n < 0 ? -errno : 0;
      break;
    }
    // Records vary in length, and d_reclen steps to the next one.
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      const std::string_view name(entry->d_name);
      // Names come in the order the file system gives them, unsorted, with "." and ".." left out.
      if (name != "." && name != "..") names.emplace_back(name);
      at += entry->d_reclen;
    }
  }
  ::close(fd);
  // When a later read fails, its error is returned, but the names already collected stay in names.
  return rc;
}

std::int64_t PosixFileSystem::nowNs() {
  timespec ts {};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The monotonic clock does not jump when the wall clock is set, so deadlines measured on it, such
// as the one in lockBefore, count real elapsed time.
std::int64_t PosixFileSystem::steadyNs() {
  timespec ts {};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void PosixFileSystem::pause(std::int64_t ns) {
  // For example, 1500000000 ns becomes 1 s and 500000000 ns.
  timespec left {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  // An interrupted nanosleep writes the time still left into left, so after a signal the sleep
  // resumes for the rest instead of starting over.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

FileSystem& posixFileSystem() {
  // A function-local static, built once at the first call with thread-safe initialization and
  // shared by every caller in the process.
  static PosixFileSystem instance;
  return instance;
}

}  // namespace profile
