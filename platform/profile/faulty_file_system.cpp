/*
 * Wraps another FileSystem and forwards each call to it, after a shared gate, enter(), that counts
 * calls per operation and can fail them. Faults are set up beforehand: the nth call of an
 * operation, a budget after which every call fails with EIO, a disk-space limit, read-only files
 * and folders, locks held elsewhere and frozen time stamps. Descriptors are tracked so that
 * durableWrites_ counts successful renames and fsyncs of written files not opened with O_CREAT.
 * Failures come back as negative errno values.
 */
#include "platform/profile/faulty_file_system.h"

#include <cerrno>
#include <fcntl.h>

namespace profile {
namespace {

// Parent folder as matched against makeReadOnlyFolder: "a/b" gives "a", "/x" gives "/", and "x"
// gives ".".
std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

FaultyFileSystem::FaultyFileSystem(FileSystem& next) : next_(next) {}

// The fault fires on the nth later call of op: nth 1 fails the next one.
void FaultyFileSystem::failCall(FileOperation op, int nth, int error) {
  faults_.push_back(Fault {op, nth, error});
}

void FaultyFileSystem::diskFullAfter(std::int64_t bytes) { spaceLeft_ = bytes; }

void FaultyFileSystem::makeReadOnlyFile(const std::string& path) { readOnlyFiles_.insert(path); }

void FaultyFileSystem::makeReadOnlyFolder(const std::string& folder) { readOnlyFolders_.insert(folder); }

// After that many more gated calls of any operation, each one fails with EIO.
void FaultyFileSystem::stopAfter(long calls) { callsLeft_ = calls; }

// Keyed by device and inode, so other paths to the same file also match; a path that cannot be
// stat'ed records nothing. This stat goes to next_ directly and is not counted.
void FaultyFileSystem::holdLockElsewhere(const std::string& path) {
  FileStatus st;
  if (next_.stat(path, st) == 0) heldLocks_.emplace(st.device, st.inode);
}

void FaultyFileSystem::freezeStamps(std::int64_t ns) { frozenStampNs_ = ns; }

// Drops the faults but keeps the per-operation counts, durable writes and paused time.
void FaultyFileSystem::clearFaults() {
  faults_.clear();
  spaceLeft_ = -1;
  callsLeft_ = -1;
  readOnlyFiles_.clear();
  readOnlyFolders_.clear();
  heldLocks_.clear();
  frozenStampNs_ = -1;
}

// Every call is counted, even one that then fails. A spent budget fails without touching faults.
// Otherwise each pending fault for op counts down in list order; the first to reach zero is
// removed and its error returned, and faults after it are not counted down on that call.
int FaultyFileSystem::enter(FileOperation op) {
  ++counts_[static_cast<std::size_t>(op)];
  if (callsLeft_ == 0) return -EIO;
  if (callsLeft_ > 0) --callsLeft_;
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->op != op) continue;
    if (--it->remaining == 0) {
      const int error = it->error;
      faults_.erase(it);
      return -error;
    }
  }
  return 0;
}

bool FaultyFileSystem::inReadOnlyFolder(const std::string& path) const {
  return readOnlyFolders_.count(folderOf(path)) != 0;
}

int FaultyFileSystem::open(const std::string& path, int flags, unsigned mode) {
  if (int rc = enter(FileOperation::Open)) return rc;
  // Any access mode but read-only, or O_TRUNC, counts as writing.
  const bool writing = (flags & O_ACCMODE) != O_RDONLY || (flags & O_TRUNC);
  if (writing && readOnlyFiles_.count(path)) return -EACCES;
  // Creating in a read-only folder is refused only when the file is not there yet; an existing one
  // still opens.
  if ((flags & O_CREAT) && inReadOnlyFolder(path)) {
    FileStatus existing;
    if (next_.lstat(path, existing) != 0) return -EACCES;
  }
  const int fd = next_.open(path, flags, mode);
  // created marks descriptors opened with O_CREAT, whose fsync does not count as a durable write.
  if (fd >= 0) descriptors_[fd] = Descriptor {(flags & O_CREAT) != 0, false};
  return fd;
}

int FaultyFileSystem::close(int fd) {
  enter(FileOperation::Close);  // a failing close still releases the descriptor
  descriptors_.erase(fd);
  return next_.close(fd);
}

// Only a positive result marks a tracked descriptor; untracked ones are ignored.
void FaultyFileSystem::markDirty(int fd, long result) {
  if (result <= 0) return;
  if (const auto d = descriptors_.find(fd); d != descriptors_.end()) d->second.dirty = true;
}

long FaultyFileSystem::readAt(int fd, char* buffer, std::size_t size, std::int64_t offset) {
  if (int rc = enter(FileOperation::Read)) return rc;
  return next_.readAt(fd, buffer, size, offset);
}

long FaultyFileSystem::writeAt(int fd, const char* data, std::size_t size, std::int64_t offset) {
  if (int rc = enter(FileOperation::Write)) return rc;
  if (spaceLeft_ >= 0) {
    if (spaceLeft_ == 0) return -ENOSPC;
    // Short write at the limit: with 10 bytes left, a 25-byte write stores 10, and the next write
    // fails with ENOSPC.
    if (static_cast<std::int64_t>(size) > spaceLeft_) size = static_cast<std::size_t>(spaceLeft_);
  }
  const long n = next_.writeAt(fd, data, size, offset);
  if (n > 0 && spaceLeft_ >= 0) spaceLeft_ -= n;
  markDirty(fd, n);
  return n;
}

long FaultyFileSystem::writePiecesAt(int fd, std::span<const std::string_view> pieces, std::int64_t offset) {
  if (int rc = enter(FileOperation::Write)) return rc;
  if (spaceLeft_ < 0) {
    const long n = next_.writePiecesAt(fd, pieces, offset);
    markDirty(fd, n);
    return n;
  }
  if (spaceLeft_ == 0) return -ENOSPC;
  // The write that crosses the limit is cut there, inside a piece or not.
  std::vector<std::string_view> fitting;
  std::size_t room = static_cast<std::size_t>(spaceLeft_);
  // With room 5, pieces "abc" and "defg" become "abc" and "de".
  for (std::string_view p : pieces) {
    if (room == 0) break;
    fitting.push_back(p.substr(0, room));
    room -= fitting.back().size();
  }
  const long n = next_.writePiecesAt(fd, fitting, offset);
  if (n > 0) spaceLeft_ -= n;
  markDirty(fd, n);
  return n;
}

int FaultyFileSystem::fsync(int fd) {
  if (int rc = enter(FileOperation::Fsync)) return rc;
  const int rc = next_.fsync(fd);
  // Counts one durable write only when a successful fsync meets a dirty descriptor not opened with
  // O_CREAT.
  if (const auto d = descriptors_.find(fd); rc == 0 && d != descriptors_.end() && d->second.dirty) {
    d->second.dirty = false;
    if (!d->second.created) ++durableWrites_;
  }
  return rc;
}

int FaultyFileSystem::truncate(int fd, std::int64_t length) {
  if (int rc = enter(FileOperation::Truncate)) return rc;
  const int rc = next_.truncate(fd, length);
  // Passing 1 marks a successful truncate as a change.
  markDirty(fd, rc == 0 ? 1 : 0);
  return rc;
}

int FaultyFileSystem::allocate(int fd, std::int64_t length) {
  if (int rc = enter(FileOperation::Allocate)) return rc;
  if (spaceLeft_ >= 0) {
    FileStatus st;
    // Refuses growth beyond the space left, but does not use any of it up.
    if (next_.fstat(fd, st) == 0 && length - st.size > spaceLeft_) return -ENOSPC;
  }
  return next_.allocate(fd, length);
}

int FaultyFileSystem::chmod(int fd, std::uint32_t mode) {
  if (int rc = enter(FileOperation::Chmod)) return rc;
  return next_.chmod(fd, mode);
}

int FaultyFileSystem::chown(int fd, std::uint32_t owner, std::uint32_t group) {
  if (int rc = enter(FileOperation::Chown)) return rc;
  return next_.chown(fd, owner, group);
}

int FaultyFileSystem::rename(const std::string& from, const std::string& to) {
  if (int rc = enter(FileOperation::Rename)) return rc;
  if (inReadOnlyFolder(from) || inReadOnlyFolder(to)) return -EACCES;
  const int rc = next_.rename(from, to);
  if (rc == 0) ++durableWrites_;
  return rc;
}

int FaultyFileSystem::unlink(const std::string& path) {
  if (int rc = enter(FileOperation::Unlink)) return rc;
  if (inReadOnlyFolder(path)) return -EACCES;
  return next_.unlink(path);
}

int FaultyFileSystem::withStatus(int rc, FileStatus& status) const {
  // A frozen stamp replaces both modification and change times on success; -1 turns this off.
  if (rc == 0 && frozenStampNs_ >= 0) status.modifiedNs = status.changedNs = frozenStampNs_;
  return rc;
}

int FaultyFileSystem::stat(const std::string& path, FileStatus& status) {
  if (int rc = enter(FileOperation::Stat)) return rc;
  return withStatus(next_.stat(path, status), status);
}

int FaultyFileSystem::lstat(const std::string& path, FileStatus& status) {
  if (int rc = enter(FileOperation::Lstat)) return rc;
  return withStatus(next_.lstat(path, status), status);
}

int FaultyFileSystem::fstat(int fd, FileStatus& status) {
  if (int rc = enter(FileOperation::Fstat)) return rc;
  return withStatus(next_.fstat(fd, status), status);
}

int FaultyFileSystem::readlink(const std::string& path, std::string& target) {
  if (int rc = enter(FileOperation::Readlink)) return rc;
  return next_.readlink(path, target);
}

int FaultyFileSystem::lock(int fd, LockMode mode) {
  if (int rc = enter(FileOperation::Lock)) return rc;
  FileStatus st;
  // Unlocking is never blocked; this fstat goes to next_ and is not counted.
  if (mode != LockMode::Unlock && !heldLocks_.empty() && next_.fstat(fd, st) == 0 &&
      heldLocks_.count({st.device, st.inode}))
    return -EWOULDBLOCK;
  return next_.lock(fd, mode);
}

int FaultyFileSystem::currentFolder(std::string& folder) {
  if (int rc = enter(FileOperation::CurrentFolder)) return rc;
  return next_.currentFolder(folder);
}

int FaultyFileSystem::listFolder(const std::string& folder, std::vector<std::string>& names) {
  if (int rc = enter(FileOperation::ListFolder)) return rc;
  return next_.listFolder(folder, names);
}

// Time calls skip enter, so they are neither counted nor failed.
std::int64_t FaultyFileSystem::nowNs() { return next_.nowNs(); }

// pause moves this clock forward without sleeping.
std::int64_t FaultyFileSystem::steadyNs() { return next_.steadyNs() + pausedNs_; }

void FaultyFileSystem::pause(std::int64_t ns) { pausedNs_ += ns; }

}  // namespace profile
