// The process's parsed copies of INI files, one per file name, and the locked
// read-modify-write that every profile write goes through.
//
// Reads: a copy is used while one stat() of the file shows the same device,
// inode, size, mtime and ctime (nanoseconds) as when it was read, so a change
// by another process is seen at the next call and an unchanged file is not
// parsed again. A copy taken within a short window after the file's last
// change is not trusted (a second change in the same clock tick could keep
// every stamp): until the file is older, each call reads the file again and
// compares its bytes with the copy, parsing only when they differ. That holds
// for a copy of a file this process has just written, by rename or in place,
// as for any other. The copy keeps the file open, so its inode number cannot
// be reused for a replacement file. Inside a ConsistentReads scope a file is
// checked once and the calls in the scope see one state of it.
//
// A read takes the file's shared lock, waiting at most kReadLockWaitNs (1 s,
// locked_file.h) for a writer that holds it. While another process holds the
// lock past that wait, the read answers from the last copy that this process
// read (or wrote) under the lock: a whole state of the file, perhaps an old
// one. Without such a copy the file reads as missing for that call. Bytes
// read while another holds the lock are never used, since the holder may be
// rewriting the file in place. A trusted copy (above) is used without taking
// the lock while the stamps match: the file has not changed since it was read.
// A file system that cannot lock at all is read without the lock.
//
// Writes: the file is opened read-write and locked exclusively (flock), links
// followed by the kernel; the lock is re-checked against the name, since
// another writer may have replaced the file meanwhile (locked_file.h); the copy
// is brought up to date under the lock (compared with the file's bytes unless
// trusted), edited, and the new bytes replace the file (file_replacer.h). A
// write that fails forgets the copy, and the next write of the file looks for
// leftover temporary files again. Writers that use this code in several
// processes lose no update; programs that ignore the lock can still race. The
// lock is not fair: a writer may wait while another keeps writing. A write
// waits at most kWriteLockWaitNs (4 s) for the lock, then fails (Failed) with
// the file untouched.
//
// Write groups: while a group for a file is open, writes to that file edit a
// working copy of it instead (reads of the file see that copy) and are kept
// as planners; the outermost group's commit locks the file as a write does,
// applies the kept planners in order to the file as it is then (or takes the
// working copy when the file still holds what the group began from), and
// replaces the file once. A commit that fails leaves the file untouched and
// forgets the parsed copy. A planner kept by a group runs again at the
// commit, after its write returned: it owns what it uses.
//
// Single-threaded: no call may run concurrently with another.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/profile/file_system.h"
#include "platform/profile/ini_document.h"

namespace profile {

class LockedFile;
struct ReplaceOutcome;

enum class WriteResult {
  Refused,    // bad name or text; the file was not touched
  Failed,     // the file could not be read, locked or written; it is as it was
  Unchanged,  // nothing to do (the key or section was not there, the section already was)
  Written,    // the change is in the file
};

class ProfileCache {
 public:
  using Planner = std::function<std::optional<IniDocument::Splice>(const IniDocument&)>;

  static ProfileCache& instance();

  [[nodiscard]] FileSystem& fileSystem() { return *fs_; }
  // Drops every copy, then uses fs from now on.
  void setFileSystem(FileSystem& fs);
  // Off: every read parses the file again (a baseline for measurements).
  void setCaching(bool on);

  // The current copy of the file at this absolute path; nullptr when there is
  // no readable regular file (missing, a folder, unreadable, too large).
  [[nodiscard]] const IniDocument* read(const std::string& path);
  // Locked read-modify-write. createMissing: a missing file is created (and
  // removed again when the write fails); otherwise a missing file is Unchanged.
  // While a write group for path is open, the edit goes to the group, which
  // keeps plan to run it again at its commit.
  [[nodiscard]] WriteResult modify(const std::string& path, const Planner& plan, bool createMissing);

  void flush(const std::string& path);
  void flushAll();
  [[nodiscard]] std::size_t memoryUsage(const std::string& path) const;

  void beginConsistentReads();
  void endConsistentReads();

  // Opens a group for the file at this absolute path, or joins the one open;
  // returns a mark for endGroup.
  struct GroupMark {
    std::uint64_t group = 0;  // 0: no group (an unusable name)
    std::size_t writes = 0;   // writes kept before this level opened
    bool outermost = false;
  };
  [[nodiscard]] GroupMark beginGroup(const std::string& path);
  // The outermost level writes the group to the file and closes it; an inner
  // level only says what the outermost one would write so far.
  [[nodiscard]] WriteResult commitGroup(const GroupMark& mark);
  // Without a commit: the writes made since the level opened are dropped;
  // the outermost level closes the group.
  void endGroup(const GroupMark& mark, bool committed);

  ~ProfileCache();

 private:
  struct Entry {
    std::string path;
    IniDocument document;
    FileStatus status;
    UniqueFd fd;           // keeps the inode alive
    bool trusted = false;  // the copy is current while the stamp matches
    std::uint64_t checkedEpoch = 0;
    std::uint64_t lastUse = 0;
  };

  ProfileCache();
  Entry* find(const std::string& path);
  const Entry* find(const std::string& path) const;
  void drop(const std::string& path);
  // The copy of path is brought up to date: given bytes are parsed; none
  // means the copy already holds the file's bytes.
  Entry& store(const std::string& path, std::optional<FileBytes> bytes, const FileStatus& status, UniqueFd fd,
               bool trusted);
  // Reads the whole file through fd; false on a read error or when too large.
  [[nodiscard]] bool readAll(int fd, const FileStatus& status, FileBytes& bytes);
  // The file read through fd holds exactly these bytes.
  [[nodiscard]] bool holdsSameBytes(int fd, const FileStatus& status, std::string_view bytes);
  // Reads the file into bytes, unless copy holds the same bytes (then bytes
  // stays empty); false on a read error.
  [[nodiscard]] bool readChanged(const Entry* copy, int fd, const FileStatus& status, std::optional<FileBytes>& bytes);
  [[nodiscard]] bool settled(const FileStatus& status, std::int64_t readAtNs) const;
  Entry* load(const std::string& path);
  // The answer while another holds the lock past the wait: the copy of path
  // read under the lock, or none.
  Entry* lastCopy(const std::string& path);
  WriteResult modifyLocked(const std::string& path, LockedFile& file, const Planner& plan);

  struct Group {
    std::string path;
    std::uint64_t id = 0;
    bool broken = false;     // the file system changed under it: its commit fails
    bool loaded = false;     // the state it began from is read (at its first write)
    bool existed = false;    // the file was there then
    bool exists = false;     // the working copy stands for a file
    bool creatable = false;  // a missing file may be created at its name
    bool writable = false;   // the file there opens for writing
    FileBytes baseBytes;     // the file as the group began from it
    FileStatus baseStatus;
    bool baseTrusted = false;
    IniDocument working;
    struct Write {
      Planner plan;
      bool createMissing;
    };
    std::vector<Write> writes;  // those that changed the working copy, in order
  };

  Group* findGroup(const std::string& path);
  Group* groupById(std::uint64_t id);
  void closeGroup(std::uint64_t id);
  // Reads the state the group begins from; false when the file is there but
  // cannot be read.
  [[nodiscard]] bool loadGroupBase(Group& g);
  WriteResult modifyInGroup(Group& g, const Planner& plan, bool createMissing);
  [[nodiscard]] bool groupChangesFile(const Group& g) const;
  WriteResult writeGroup(Group& g);
  // The copy just written becomes current: its stamp, the descriptor to keep,
  // the lock let go, the folder flushed after a rename.
  void settleWritten(Entry& e, LockedFile& file, ReplaceOutcome& out);

  FileSystem* fs_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<std::unique_ptr<Group>> groups_;
  std::uint64_t groupCounter_ = 0;
  bool caching_ = true;
  int scopeDepth_ = 0;
  std::uint64_t epoch_ = 1;
  std::uint64_t useCounter_ = 0;
};

}  // namespace profile
