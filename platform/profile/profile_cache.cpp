#include "platform/profile/profile_cache.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

#include "platform/profile/file_replacer.h"
#include "platform/profile/locked_file.h"

namespace profile {
namespace {

constexpr std::size_t kMaxEntries = 32;
// How long after a change a file's stamps may still repeat for another change.
constexpr std::int64_t kFineWindowNs = 50'000'000;
constexpr std::int64_t kCoarseWindowNs = 2'500'000'000;  // file systems with whole-second stamps

}  // namespace

ProfileCache& ProfileCache::instance() {
  static ProfileCache cache;
  return cache;
}

ProfileCache::ProfileCache() : fs_(&posixFileSystem()) {}

// Descriptors still open at exit are left to the system: the file system they
// came from may already be gone.
ProfileCache::~ProfileCache() {
  for (auto& e : entries_) (void)e->fd.release();
}

void ProfileCache::setFileSystem(FileSystem& fs) {
  flushAll();
  // What open groups began from was read through the other file system,
  // and what it swept says nothing of this one.
  for (auto& g : groups_) g->broken = true;
  forgetLeftoverSweeps();
  fs_ = &fs;
}

void ProfileCache::setCaching(bool on) {
  flushAll();
  caching_ = on;
}

ProfileCache::Entry* ProfileCache::find(const std::string& path) {
  for (auto& e : entries_)
    if (e->path == path) return e.get();
  return nullptr;
}

const ProfileCache::Entry* ProfileCache::find(const std::string& path) const {
  for (const auto& e : entries_)
    if (e->path == path) return e.get();
  return nullptr;
}

void ProfileCache::drop(const std::string& path) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e->path == path; });
  if (it != entries_.end()) entries_.erase(it);
}

void ProfileCache::flush(const std::string& path) { drop(path); }

void ProfileCache::flushAll() { entries_.clear(); }

std::size_t ProfileCache::memoryUsage(const std::string& path) const {
  const Entry* e = find(path);
  // The document's own size is part of both sizeof(Entry) and its memoryUsage().
  return e ? sizeof(Entry) - sizeof(IniDocument) + e->path.capacity() + e->document.memoryUsage() : 0;
}

void ProfileCache::beginConsistentReads() {
  if (scopeDepth_++ == 0) ++epoch_;
}

void ProfileCache::endConsistentReads() {
  if (scopeDepth_ > 0) --scopeDepth_;
}

ProfileCache::Entry& ProfileCache::store(const std::string& path, std::optional<FileBytes> bytes,
                                         const FileStatus& status, UniqueFd fd, bool trusted) {
  Entry* e = find(path);
  if (!e) {
    if (entries_.size() >= kMaxEntries) {
      auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                     [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; });
      entries_.erase(oldest);
    }
    entries_.push_back(std::make_unique<Entry>());
    e = entries_.back().get();
    e->path = path;
  }
  if (bytes) e->document = IniDocument(std::move(*bytes));
  e->status = status;
  e->fd = std::move(fd);
  e->trusted = trusted;
  e->checkedEpoch = epoch_;
  e->lastUse = ++useCounter_;
  return *e;
}

bool ProfileCache::settled(const FileStatus& status, std::int64_t readAtNs) const {
  const bool coarse = status.modifiedNs % 1'000'000'000 == 0 && status.changedNs % 1'000'000'000 == 0;
  const std::int64_t window = coarse ? kCoarseWindowNs : kFineWindowNs;
  return status.modifiedNs < readAtNs - window && status.changedNs < readAtNs - window;
}

bool ProfileCache::holdsSameBytes(int fd, const FileStatus& status, std::string_view bytes) {
  if (status.size < 0 || static_cast<std::size_t>(status.size) != bytes.size()) return false;
  // Piece by piece through a small buffer: no room for the whole file, no parse.
  // One byte more than the file, so that a file that grew meanwhile is seen.
  const std::size_t pieceSize = std::min<std::size_t>(256 * 1024, bytes.size() + 1);
  const auto piece = std::make_unique_for_overwrite<char[]>(pieceSize);
  for (std::size_t done = 0;;) {
    const long n = fs_->readAt(fd, piece.get(), pieceSize, static_cast<std::int64_t>(done));
    if (n <= 0) return n == 0 && done == bytes.size();
    const auto got = static_cast<std::size_t>(n);
    if (got > bytes.size() - done || std::memcmp(piece.get(), bytes.data() + done, got) != 0) return false;
    done += got;
  }
}

bool ProfileCache::readChanged(const Entry* copy, int fd, const FileStatus& status, std::optional<FileBytes>& bytes) {
  if (copy && holdsSameBytes(fd, status, copy->document.bytes())) return true;
  bytes.emplace();
  return readAll(fd, status, *bytes);
}

bool ProfileCache::readAll(int fd, const FileStatus& status, FileBytes& bytes) {
  if (status.size < 0 || static_cast<std::size_t>(status.size) > IniDocument::kMaxBytes) return false;
  // One byte more than the size, so that a file that grew meanwhile is seen;
  // the read fills the room, nothing clears it first.
  bytes = FileBytes::forOverwrite(static_cast<std::size_t>(status.size) + 1);
  // Read in pieces and count the line endings of each piece while it is still
  // in the cache: the parse then sizes its line index without another pass.
  constexpr std::size_t kPiece = 32 * 1024;
  std::size_t done = 0, lineFeeds = 0;
  for (;;) {
    if (done == bytes.capacity()) {
      if (done > IniDocument::kMaxBytes) return false;  // grew while being read
      bytes.setSize(done);
      bytes.reserve(done * 2);
    }
    const long n = fs_->readAt(fd, bytes.data() + done, std::min(bytes.capacity() - done, kPiece),
                               static_cast<std::int64_t>(done));
    if (n < 0) return false;
    if (n == 0) break;
    lineFeeds += countLineFeeds(std::string_view(bytes.data() + done, static_cast<std::size_t>(n)));
    done += static_cast<std::size_t>(n);
  }
  if (done > IniDocument::kMaxBytes) return false;
  bytes.setSize(done);
  bytes.setLineFeeds(lineFeeds);
  return true;
}

ProfileCache::Entry* ProfileCache::load(const std::string& path) {
  const std::int64_t readAt = fs_->nowNs();
  UniqueFd file(*fs_, fs_->open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0));
  if (!file) {
    drop(path);
    return nullptr;
  }
  const int fd = file.get();
  // A shared lock keeps an in-place rewrite by another process from being read half done.
  const int lockResult = lockBefore(*fs_, fd, LockMode::Shared, fs_->steadyNs() + kReadLockWaitNs);
  if (lockResult == -EWOULDBLOCK) return lastCopy(path);
  const bool locked = lockResult == 0;
  FileStatus st;
  std::optional<FileBytes> bytes;
  const bool ok = fs_->fstat(fd, st) == 0 && st.type == FileType::Regular && readChanged(find(path), fd, st, bytes);
  if (locked) (void)fs_->lock(fd, LockMode::Unlock);
  if (!ok) {
    drop(path);
    return nullptr;
  }
  return &store(path, std::move(bytes), st, std::move(file), caching_ && settled(st, readAt));
}

ProfileCache::Entry* ProfileCache::lastCopy(const std::string& path) {
  // Bytes read without the lock could be an in-place rewrite half done, so
  // only the copy read under the lock answers: old, but whole.
  Entry* e = find(path);
  if (e) {
    e->checkedEpoch = epoch_;
    e->lastUse = ++useCounter_;
  }
  return e;
}

const IniDocument* ProfileCache::read(const std::string& path) {
  if (!groups_.empty()) {
    if (const Group* g = findGroup(path); g && g->loaded) return g->exists ? &g->working : nullptr;
  }
  Entry* e = find(path);
  if (e && caching_ && scopeDepth_ > 0 && e->checkedEpoch == epoch_) {
    e->lastUse = ++useCounter_;
    return &e->document;
  }
  FileStatus st;
  if (fs_->stat(path, st) != 0 || st.type != FileType::Regular) {
    drop(path);
    return nullptr;
  }
  if (e && e->trusted && sameStamp(e->status, st)) {
    e->checkedEpoch = epoch_;
    e->lastUse = ++useCounter_;
    return &e->document;
  }
  Entry* loaded = load(path);
  return loaded ? &loaded->document : nullptr;
}

WriteResult ProfileCache::modify(const std::string& path, const Planner& plan, bool createMissing) {
  if (!groups_.empty()) {
    if (Group* g = findGroup(path)) return modifyInGroup(*g, plan, createMissing);
  }
  LockedFile file(*fs_, path, createMissing, kWriteLockWaitNs);
  if (file.state() == LockedFile::State::Missing) return WriteResult::Unchanged;
  // A write that does not complete forgets the parsed copy; the next read
  // parses the file again.
  if (file.state() != LockedFile::State::Locked) {
    drop(path);
    return WriteResult::Failed;
  }
  const WriteResult result = modifyLocked(path, file, plan);
  if (result == WriteResult::Failed) drop(path);
  return result;
}

WriteResult ProfileCache::modifyLocked(const std::string& path, LockedFile& file, const Planner& plan) {
  FileSystem& fs = *fs_;
  // Bring the copy up to date under the lock. A copy read here holds no
  // descriptor until the file is committed.
  Entry* e = find(path);
  if (!(e && e->trusted && sameStamp(e->status, file.status()))) {
    const std::int64_t readAt = fs.nowNs();
    std::optional<FileBytes> bytes;
    if (!readChanged(e, file.fd(), file.status(), bytes)) return WriteResult::Failed;
    e = &store(path, std::move(bytes), file.status(), UniqueFd(), caching_ && settled(file.status(), readAt));
  }

  const std::optional<IniDocument::Splice> splice = plan(e->document);
  if (!splice) {
    if (file.created()) {
      drop(path);  // the locked file takes the file it made away again
      return WriteResult::Unchanged;
    }
    e->fd = file.commit();
    return WriteResult::Unchanged;
  }
  const auto pieces = e->document.spliced(*splice);
  if (pieces[0].size() + pieces[1].size() + pieces[2].size() > IniDocument::kMaxBytes) return WriteResult::Failed;

  ReplaceOutcome out =
      replaceFileContent(fs, file.realPath(), file.fd(), file.status(), e->document.bytes(), pieces);
  if (!out.written) return WriteResult::Failed;

  e->document.adopt(*splice);
  settleWritten(*e, file, out);
  return WriteResult::Written;
}

void ProfileCache::settleWritten(Entry& e, LockedFile& file, ReplaceOutcome& out) {
  e.status = out.status;
  e.checkedEpoch = epoch_;
  e.lastUse = ++useCounter_;
  // Just changed, so within the window: another in-place edit in the same
  // tick could keep every stamp, on the renamed file as on the old one.
  e.trusted = false;
  if (out.inPlace) {
    e.fd = file.commit();
  } else {
    // Closing the old file first lets the folder flush carry its removal too.
    e.fd = std::move(out.fd);
    file.commit().reset();  // the new content is already at the name
    flushFolder(*fs_, file.realPath());
  }
}

ProfileCache::Group* ProfileCache::findGroup(const std::string& path) {
  for (auto& g : groups_)
    if (g->path == path) return g.get();
  return nullptr;
}

ProfileCache::Group* ProfileCache::groupById(std::uint64_t id) {
  for (auto& g : groups_)
    if (g->id == id) return g.get();
  return nullptr;
}

void ProfileCache::closeGroup(std::uint64_t id) {
  std::erase_if(groups_, [id](const auto& g) { return g->id == id; });
}

ProfileCache::GroupMark ProfileCache::beginGroup(const std::string& path) {
  if (path.empty()) return {};
  if (const Group* g = findGroup(path)) return GroupMark {g->id, g->writes.size(), false};
  groups_.push_back(std::make_unique<Group>());
  Group& g = *groups_.back();
  g.path = path;
  g.id = ++groupCounter_;
  return GroupMark {g.id, 0, true};
}

bool ProfileCache::loadGroupBase(Group& g) {
  // The state a read would answer from now; the commit checks it again
  // under the lock.
  if (const IniDocument* doc = read(g.path)) {
    const Entry* e = find(g.path);
    g.baseBytes = FileBytes(doc->bytes());
    g.baseStatus = e ? e->status : FileStatus {};
    g.baseTrusted = e && e->trusted;
    g.working = doc->copy();
    g.existed = g.exists = true;
    // A file that cannot be opened for writing fails each write at once, as
    // it would fail the commit.
    g.writable = static_cast<bool>(UniqueFd(*fs_, fs_->open(g.path, O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0)));
  } else {
    FileStatus st, folder;
    if (fs_->stat(g.path, st) != -ENOENT) return false;  // there, but it cannot be read now
    // A link to nothing is never written through, and a file needs a folder.
    g.creatable = fs_->lstat(g.path, st) == -ENOENT && fs_->stat(folderOf(g.path), folder) == 0 &&
                  folder.type == FileType::Directory;
    g.existed = g.exists = false;
  }
  g.loaded = true;
  return true;
}

WriteResult ProfileCache::modifyInGroup(Group& g, const Planner& plan, bool createMissing) {
  if (g.broken || (!g.loaded && !loadGroupBase(g))) return WriteResult::Failed;
  if (g.existed && !g.writable) return WriteResult::Failed;
  if (!g.exists) {
    if (!createMissing) return WriteResult::Unchanged;
    if (!g.creatable) return WriteResult::Failed;
  }
  const std::optional<IniDocument::Splice> splice = plan(g.working);
  if (!splice) return WriteResult::Unchanged;
  const auto pieces = g.working.spliced(*splice);
  if (pieces[0].size() + pieces[1].size() + pieces[2].size() > IniDocument::kMaxBytes) return WriteResult::Failed;
  g.working.adopt(*splice);
  g.exists = true;
  g.writes.push_back(Group::Write {plan, createMissing});
  return WriteResult::Written;
}

bool ProfileCache::groupChangesFile(const Group& g) const {
  return !g.writes.empty() && (g.exists != g.existed || g.working.bytes() != std::string_view(g.baseBytes));
}

WriteResult ProfileCache::commitGroup(const GroupMark& mark) {
  Group* g = groupById(mark.group);
  if (!g || g->broken) return WriteResult::Failed;
  if (!mark.outermost) return groupChangesFile(*g) ? WriteResult::Written : WriteResult::Unchanged;
  const WriteResult result = writeGroup(*g);
  closeGroup(mark.group);
  return result;
}

void ProfileCache::endGroup(const GroupMark& mark, bool committed) {
  Group* g = groupById(mark.group);
  if (!g) return;
  if (mark.outermost) {
    closeGroup(mark.group);
    return;
  }
  if (committed || g->writes.size() <= mark.writes) return;
  // The level's writes go: the working copy is made again from the state
  // the group began from and the writes kept before the level opened.
  g->writes.erase(g->writes.begin() + static_cast<std::ptrdiff_t>(mark.writes), g->writes.end());
  g->working = IniDocument(std::string_view(g->baseBytes));
  g->exists = g->existed;
  for (const Group::Write& w : g->writes) {
    if (const auto splice = w.plan(g->working)) g->working.adopt(*splice);
    g->exists = true;
  }
}

WriteResult ProfileCache::writeGroup(Group& g) {
  if (!groupChangesFile(g)) return WriteResult::Unchanged;
  const bool createMissing =
      std::any_of(g.writes.begin(), g.writes.end(), [](const Group::Write& w) { return w.createMissing; });
  LockedFile file(*fs_, g.path, createMissing, kWriteLockWaitNs);
  if (file.state() == LockedFile::State::Missing) return WriteResult::Unchanged;
  if (file.state() != LockedFile::State::Locked) {
    drop(g.path);
    return WriteResult::Failed;
  }
  const FileStatus& status = file.status();
  IniDocument next;
  FileBytes fresh;
  std::string_view old;
  if ((g.existed && g.baseTrusted && sameStamp(g.baseStatus, status)) ||
      holdsSameBytes(file.fd(), status, g.baseBytes)) {
    // The file still holds what the group began from: its working copy is the new content.
    next = std::move(g.working);
    old = g.baseBytes;
  } else {
    // Another process wrote meanwhile: the group's writes are made again on its state.
    if (!readAll(file.fd(), status, fresh)) {
      drop(g.path);
      return WriteResult::Failed;
    }
    old = fresh;
    next = IniDocument(old);
    bool changed = false;
    for (const Group::Write& w : g.writes) {
      const auto splice = w.plan(next);
      if (!splice) continue;
      const auto pieces = next.spliced(*splice);
      if (pieces[0].size() + pieces[1].size() + pieces[2].size() > IniDocument::kMaxBytes) {
        drop(g.path);
        return WriteResult::Failed;
      }
      next.adopt(*splice);
      changed = true;
    }
    if (!changed) return WriteResult::Unchanged;
  }
  const std::string_view whole[] = {next.bytes()};
  ReplaceOutcome out = replaceFileContent(*fs_, file.realPath(), file.fd(), status, old, whole);
  if (!out.written) {
    drop(g.path);  // the next read takes the file again
    return WriteResult::Failed;
  }
  Entry& e = store(g.path, std::nullopt, out.status, UniqueFd(), false);
  e.document = std::move(next);
  settleWritten(e, file, out);
  return WriteResult::Written;
}

}  // namespace profile
