#include "platform/profile/locked_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>

namespace profile {
namespace {

bool sameFile(const FileStatus& a, const FileStatus& b) { return a.device == b.device && a.inode == b.inode; }

// Pauses between tries grow from the first to the longest: a holder that
// writes is done within milliseconds, one that keeps the lock costs few tries.
constexpr std::int64_t kFirstPauseNs = 100'000;
constexpr std::int64_t kLongestPauseNs = 1'000'000;

}  // namespace

int lockBefore(FileSystem& fs, int fd, LockMode mode, std::int64_t deadlineNs) {
  for (std::int64_t pauseNs = kFirstPauseNs;; pauseNs = std::min(pauseNs * 2, kLongestPauseNs)) {
    const int rc = fs.lock(fd, mode);
    if (rc != -EWOULDBLOCK) return rc;
    const std::int64_t left = deadlineNs - fs.steadyNs();
    if (left <= 0) return rc;
    fs.pause(std::min(pauseNs, left));
  }
}

LockedFile::LockedFile(FileSystem& fs, const std::string& path, bool createMissing, std::int64_t waitNs)
    : fs_(fs), deadlineNs_(fs.steadyNs() + waitNs) {
  // Another writer that keeps replacing the file can win the race to its new
  // inode many times in a row; give up at the same deadline.
  while (attempt(path, createMissing)) {
    if (fs.steadyNs() > deadlineNs_) {
      state_ = State::Failed;
      heldElsewhere_ = true;
      return;
    }
  }
}

LockedFile::~LockedFile() {
  if (!fd_) return;
  if (created_) {
    // Still the empty file made here: take it away again, under the lock.
    FileStatus mine, atName;
    if (fs_.fstat(fd_.get(), mine) == 0 && mine.size == 0 && fs_.lstat(createdAt_, atName) == 0 &&
        sameFile(mine, atName))
      (void)fs_.unlink(createdAt_);
  }
  closeDescriptor();
}

UniqueFd LockedFile::commit() {
  if (state_ != State::Locked || !fd_) return {};
  created_ = false;
  (void)fs_.lock(fd_.get(), LockMode::Unlock);
  return std::move(fd_);
}

void LockedFile::closeDescriptor() {
  if (!fd_) return;
  (void)fs_.lock(fd_.get(), LockMode::Unlock);
  fd_.reset();
}

bool LockedFile::attempt(const std::string& path, bool createMissing) {
  created_ = false;
  int fd = fs_.open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
  if (fd == -ENOENT) {
    if (!createMissing) {
      state_ = State::Missing;
      return false;
    }
    fd = fs_.open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd == -EEXIST) {
      // Made meanwhile (try again), or a link that leads nowhere (refused).
      // A file made and removed again meanwhile is no link: try again.
      FileStatus st;
      if (fs_.stat(path, st) == -ENOENT && fs_.lstat(path, st) == 0) {
        state_ = State::Failed;
        return false;
      }
      return true;
    }
    if (fd >= 0) {
      created_ = true;
      createdAt_ = path;
    }
  }
  if (fd < 0) {
    state_ = State::Failed;
    return false;
  }
  fd_ = UniqueFd(fs_, fd);
  state_ = State::Failed;  // until every check below has passed
  if (fs_.fstat(fd, status_) != 0 || status_.type != FileType::Regular) return false;
  if (const int rc = lockBefore(fs_, fd, LockMode::Exclusive, deadlineNs_); rc != 0) {
    heldElsewhere_ = rc == -EWOULDBLOCK;
    return false;
  }

  // Under the lock: the opened file's own path, and is it still the file at
  // both names?
  std::string real;
  if (fs_.readlink("/proc/self/fd/" + std::to_string(fd), real) != 0 || real.empty() || real.front() != '/')
    return false;
  if (fs_.fstat(fd, status_) != 0) return false;
  FileStatus atReal, atName;
  if (fs_.stat(real, atReal) == 0 && sameFile(atReal, status_) &&
      (real == path || (fs_.stat(path, atName) == 0 && sameFile(atName, status_)))) {
    realPath_ = std::move(real);
    state_ = State::Locked;
    return false;
  }
  // Replaced or removed while we waited: lock the file now at the name.
  created_ = false;
  closeDescriptor();
  return true;
}

}  // namespace profile
