// An INI file opened read-write and locked exclusively for one
// read-modify-write, owning its descriptor and its lock.
//
// Opening: the kernel follows symbolic links, so its protections for links
// (in world-writable sticky folders, for instance) apply. Once the lock is
// held, the file's real path is taken from the opened descriptor and checked
// by device and inode against it, and the given name must still lead to it;
// a file replaced or removed meanwhile is opened again. The real path is where
// the temporary file goes and what is renamed over.
//
// A missing file is created (exclusively) only when asked; a name that is a
// symbolic link to nothing is never created through: that open fails, for
// every kind of write alike.
//
// Waiting: a lock that another holds is tried again, without blocking and
// with short pauses, until a deadline; no wait is without bound. A write
// waits at most kWriteLockWaitNs (4 s) in all, replaced files included, and
// then fails; a read waits at most kReadLockWaitNs (1 s), then answers from
// the copy it last read under the lock (profile_cache.h).
//
// The destructor unlocks and closes. A file that this object created and that
// was not committed is removed again, while it is still the same empty file.
#pragma once
#include <cstdint>
#include <string>

#include "platform/profile/file_system.h"

namespace profile {

inline constexpr std::int64_t kReadLockWaitNs = 1'000'000'000;
inline constexpr std::int64_t kWriteLockWaitNs = 4'000'000'000;

// Locks fd in mode, trying until deadlineNs on fs.steadyNs(); 0, -EWOULDBLOCK
// when another still holds the lock then, or the error of the last try.
[[nodiscard]] int lockBefore(FileSystem& fs, int fd, LockMode mode, std::int64_t deadlineNs);

class LockedFile {
 public:
  enum class State { Locked, Missing, Failed };

  // waitNs: how long to keep trying while others hold the lock or replace
  // the file; Failed after that.
  LockedFile(FileSystem& fs, const std::string& path, bool createMissing, std::int64_t waitNs);
  ~LockedFile();
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  [[nodiscard]] State state() const { return state_; }
  [[nodiscard]] int fd() const { return fd_.get(); }
  // Status of the locked file, taken under the lock.
  [[nodiscard]] const FileStatus& status() const { return status_; }
  // The locked file's own path (links resolved).
  [[nodiscard]] const std::string& realPath() const { return realPath_; }
  // The file did not exist and was made by this object.
  [[nodiscard]] bool created() const { return created_; }
  // Failed because another still held the lock (or kept replacing the file)
  // when the wait ran out.
  [[nodiscard]] bool lockHeldElsewhere() const { return heldElsewhere_; }

  // The change is made: keeps the file even when it was created here,
  // releases the lock and hands over the descriptor. Only in the Locked
  // state, and only once; otherwise it holds nothing.
  [[nodiscard]] UniqueFd commit();

 private:
  // One attempt; false with state_ set when trying again makes no sense.
  bool attempt(const std::string& path, bool createMissing);
  void closeDescriptor();

  FileSystem& fs_;
  std::int64_t deadlineNs_;
  State state_ = State::Failed;
  UniqueFd fd_;
  bool created_ = false;
  bool heldElsewhere_ = false;
  std::string createdAt_;
  FileStatus status_;
  std::string realPath_;
};

}  // namespace profile
