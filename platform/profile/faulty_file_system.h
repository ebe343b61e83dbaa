// A file system for tests: forwards to another one (the real one by default),
// counts every call by kind, and injects failures on request: the Nth call of
// an operation fails, the disk fills up after so many bytes, a file or a
// folder behaves as read-only (which root's permissions would not show), a
// file's lock is held elsewhere for good, every change lands in one clock
// tick, or the process "dies" after so many calls.
//
// Pauses take no time: they move this file system's steady clock on, so a
// wait for a lock ends at its deadline at once.
#pragma once
#include <array>
#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/profile/file_system.h"

namespace profile {

// One failure to inject with FaultyFileSystem::failCall, named for messages.
struct InjectedFault {
  const char* name;
  FileOperation op;
  int nth;
  int error;
};

// Each step of a locked rewrite by rename failing in turn, from opening the
// file to the rename: a write that meets any of them must leave the old file.
inline constexpr InjectedFault kRewriteFaults[] = {
    {"open of the file", FileOperation::Open, 1, EIO},
    {"lock", FileOperation::Lock, 1, ENOLCK},
    {"status of the file", FileOperation::Fstat, 1, EIO},
    {"read of the file", FileOperation::Read, 1, EIO},
    {"creating the temporary file", FileOperation::Open, 2, ENOSPC},
    {"writing the temporary file", FileOperation::Write, 1, EIO},
    {"disk full while writing", FileOperation::Write, 1, ENOSPC},
    {"giving it the file's permissions", FileOperation::Chmod, 1, EPERM},
    {"flushing it", FileOperation::Fsync, 1, EIO},
    {"renaming it", FileOperation::Rename, 1, EXDEV},
};

class FaultyFileSystem final : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& next = posixFileSystem());

  // The nth call of op from now on (1 = the next one) fails with -error.
  void failCall(FileOperation op, int nth, int error);
  // Writes beyond this many further bytes fail with ENOSPC; the write that
  // crosses the limit is cut short.
  void diskFullAfter(std::int64_t bytes);
  // Opening this path for writing fails with EACCES.
  void makeReadOnlyFile(const std::string& path);
  // Creating, renaming or removing names in this folder fails with EACCES.
  void makeReadOnlyFolder(const std::string& folder);
  // Simulates a crash: after this many further calls, every call fails with
  // EIO and changes nothing, except that close still releases the descriptor
  // (and its lock), as the kernel does for a process that died.
  void stopAfter(long calls);
  // Another process holds the lock of the file now at this path and never
  // lets it go: every try to lock it fails with EWOULDBLOCK.
  void holdLockElsewhere(const std::string& path);
  // Every status reports this time as the file's mtime and ctime, as if
  // every change from now on fell in the same clock tick.
  void freezeStamps(std::int64_t ns);
  // Drops every fault (counters stay).
  void clearFaults();

  [[nodiscard]] long calls(FileOperation op) const { return counts_[static_cast<std::size_t>(op)]; }
  // Durable writes of files: renames that succeeded, and flushes to disk of
  // a file opened without O_CREAT that was written or cut since its last
  // flush (an in-place rewrite, or putting the old bytes back after one
  // failed). A temporary file's own flush is part of its rename.
  [[nodiscard]] long durableWrites() const { return durableWrites_; }
  void resetCounts() {
    counts_.fill(0);
    durableWrites_ = 0;
  }

  int open(const std::string& path, int flags, unsigned mode) override;
  int close(int fd) override;
  long readAt(int fd, char* buffer, std::size_t size, std::int64_t offset) override;
  long writeAt(int fd, const char* data, std::size_t size, std::int64_t offset) override;
  // Counts as one Write, faults as writeAt, and passes what fits on to the
  // other file system's own writePiecesAt.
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
  std::int64_t nowNs() override;
  std::int64_t steadyNs() override;
  void pause(std::int64_t ns) override;

 private:
  struct Fault {
    FileOperation op;
    int remaining;
    int error;
  };
  // Counts the call; returns -error when an injected fault fires, else 0.
  int enter(FileOperation op);
  [[nodiscard]] bool inReadOnlyFolder(const std::string& path) const;
  [[nodiscard]] int withStatus(int rc, FileStatus& status) const;
  // Notes a write or cut through fd that changed something (result > 0).
  void markDirty(int fd, long result);

  struct Descriptor {
    bool created = false;  // opened with O_CREAT
    bool dirty = false;    // written or cut since its last flush
  };

  FileSystem& next_;
  std::array<long, static_cast<std::size_t>(FileOperation::Count_)> counts_ {};
  long durableWrites_ = 0;
  std::map<int, Descriptor> descriptors_;
  std::vector<Fault> faults_;
  std::int64_t spaceLeft_ = -1;  // -1: unlimited
  long callsLeft_ = -1;          // -1: no crash planned
  std::set<std::string> readOnlyFiles_;
  std::set<std::string> readOnlyFolders_;
  std::set<std::pair<std::uint64_t, std::uint64_t>> heldLocks_;  // device, inode
  std::int64_t frozenStampNs_ = -1;                               // -1: real stamps
  std::int64_t pausedNs_ = 0;
};

}  // namespace profile
