#include "platform/profile/file_replacer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <set>
#include <vector>
#include <fcntl.h>
#include <sys/random.h>

namespace profile {
namespace {

std::string baseOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr std::size_t kLongBase = 64;
constexpr std::size_t kRandomChars = 12;
constexpr std::string_view kTmpSuffix = ".tmp";

bool isAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "." + the file's name + "."; a long name is cut and given a hash of the
// whole name, so that files whose names share a beginning keep apart.
std::string temporaryStem(const std::string& base) {
  if (base.size() <= kLongBase) return "." + base + ".";
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (unsigned char c : base) hash = (hash ^ c) * 16777619u;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string stem = "." + base.substr(0, kLongBase) + "~";
  for (int shift = 28; shift >= 0; shift -= 4) stem.push_back(kHex[(hash >> shift) & 0xF]);
  return stem + ".";
}

// Characters from the kernel's random source; empty when it fails.
std::string randomChars() {
  static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  unsigned char bytes[kRandomChars];
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return {};
  std::string out;
  for (unsigned char b : bytes) out.push_back(kAlphabet[b % 62]);
  return out;
}

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// A temporary file of the file named base: ours (stem, random characters,
// ".tmp"), or the older form ".NAME.PID.N.tmp" for names short enough that
// it cannot be another file's.
bool isTemporaryOf(std::string_view name, const std::string& base, const std::string& stem) {
  if (!endsWith(name, kTmpSuffix)) return false;
  if (name.size() == stem.size() + kRandomChars + kTmpSuffix.size() && name.substr(0, stem.size()) == stem) {
    const std::string_view middle = name.substr(stem.size(), kRandomChars);
    return std::all_of(middle.begin(), middle.end(), isAlnum);
  }
  if (base.size() > kLongBase || name.size() <= stem.size() + kTmpSuffix.size() ||
      name.substr(0, stem.size()) != stem)
    return false;
  const std::string_view middle = name.substr(stem.size(), name.size() - stem.size() - kTmpSuffix.size());
  const auto dot = middle.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == middle.size()) return false;
  return std::all_of(middle.begin(), middle.begin() + static_cast<std::ptrdiff_t>(dot), isDigit) &&
         std::all_of(middle.begin() + static_cast<std::ptrdiff_t>(dot) + 1, middle.end(), isDigit);
}

// Creates the temporary file under a name nobody can guess, exclusively and
// without following a link; returns its descriptor or -errno.
int createTemporary(FileSystem& fs, const std::string& target, std::string& name) {
  const std::string stem = folderOf(target) + "/" + temporaryStem(baseOf(target));
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string chars = randomChars();
    if (chars.empty()) return -EIO;
    name = stem + chars + std::string(kTmpSuffix);
    const int fd = fs.open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd != -EEXIST) return fd;
  }
  return -EEXIST;
}

std::size_t totalSize(Pieces pieces) {
  std::size_t n = 0;
  for (std::string_view p : pieces) n += p.size();
  return n;
}

// One write of the bytes, padded with line ends up to length when they are
// shorter: trailing blank lines are no content, so at every moment the file
// reads as these bytes. A short write (the kernel cut it) is continued.
int overwrite(FileSystem& fs, int fd, std::string bytes, std::int64_t length) {
  if (static_cast<std::int64_t>(bytes.size()) < length) bytes.resize(static_cast<std::size_t>(length), '\n');
  const std::string_view whole[] = {bytes};
  return writeAll(fs, fd, whole, 0);
}

// A write by a process without the right to keep them clears the file's
// setuid and setgid bits; its owner may set them again (setgid only while it
// is in the file's group), anyone else cannot, and then they stay cleared.
void restoreMode(FileSystem& fs, int fd, std::uint32_t mode, FileStatus& now) {
  if (now.mode == mode || fs.chmod(fd, mode) != 0) return;
  (void)fs.fstat(fd, now);
}

ReplaceOutcome rewriteInPlace(FileSystem& fs, int fd, const FileStatus& old, std::string_view oldBytes,
                              Pieces newContent) {
  ReplaceOutcome out;
  out.inPlace = true;
  const auto oldSize = static_cast<std::int64_t>(oldBytes.size());
  const auto newSize = static_cast<std::int64_t>(totalSize(newContent));
  if (newSize > oldSize) {
    const int rc = fs.allocate(fd, newSize);
    if (rc < 0 && rc != -EOPNOTSUPP) return out;  // no room: nothing touched yet
  }
  // The new content comes from memory (the parsed copy), so overwriting the file is safe.
  std::string next;
  next.reserve(static_cast<std::size_t>(std::max(newSize, oldSize)));
  for (std::string_view p : newContent) next.append(p);
  if (overwrite(fs, fd, std::move(next), oldSize) == 0 && fs.truncate(fd, newSize) == 0 &&
      fs.fstat(fd, out.status) == 0) {
    restoreMode(fs, fd, old.mode, out.status);
    if (fs.fsync(fd) == 0) {
      out.written = true;
      return out;
    }
  }
  // Put the old bytes back the same way, over whatever length the file has now.
  if (overwrite(fs, fd, std::string(oldBytes), std::max(newSize, oldSize)) == 0 && fs.truncate(fd, old.size) == 0) {
    FileStatus now;
    if (fs.fstat(fd, now) == 0) restoreMode(fs, fd, old.mode, now);
    (void)fs.fsync(fd);
  }
  return out;
}

}  // namespace

void flushFolder(FileSystem& fs, const std::string& path) {
  const UniqueFd folder(fs, fs.open(folderOf(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (folder) (void)fs.fsync(folder.get());
}

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int writeAll(FileSystem& fs, int fd, Pieces pieces, std::int64_t offset) {
  // What is still to write: the pieces from index on, the first one perhaps cut.
  std::vector<std::string_view> rest(pieces.begin(), pieces.end());
  std::size_t index = 0;
  for (;;) {
    while (index < rest.size() && rest[index].empty()) ++index;
    if (index == rest.size()) return 0;
    const long n = fs.writePiecesAt(fd, std::span<const std::string_view>(rest).subspan(index), offset);
    if (n < 0) return static_cast<int>(n);
    if (n == 0) return -EIO;
    offset += n;
    // A short write is continued where it stopped, inside a piece or not.
    for (auto left = static_cast<std::size_t>(n); left > 0 && index < rest.size(); ++index) {
      if (left < rest[index].size()) {
        rest[index].remove_prefix(left);
        break;
      }
      left -= rest[index].size();
    }
  }
}

namespace {

// Files whose folder this process has swept for leftovers since the last
// failed replacement of each.
std::set<std::string>& sweptFiles() {
  static std::set<std::string> swept;
  return swept;
}

}  // namespace

void forgetLeftoverSweeps() { sweptFiles().clear(); }

// False when the folder could not be listed.
bool removeLeftoverTemporaries(FileSystem& fs, const std::string& target) {
  const std::string folder = folderOf(target), base = baseOf(target), stem = temporaryStem(base);
  std::vector<std::string> names;
  if (fs.listFolder(folder, names) != 0) return false;
  for (const std::string& name : names)
    if (isTemporaryOf(name, base, stem)) (void)fs.unlink(folder + "/" + name);
  return true;
}

namespace {

ReplaceOutcome replaceSteps(FileSystem& fs, const std::string& target, int fileFd, const FileStatus& old,
                            std::string_view oldBytes, Pieces newContent) {
  std::string temporary;
  const int created = createTemporary(fs, target, temporary);
  if (created == -EACCES || created == -EPERM || created == -EROFS)
    return rewriteInPlace(fs, fileFd, old, oldBytes, newContent);
  if (created < 0) return {};
  UniqueFd temporaryFd(fs, created);
  const int fd = temporaryFd.get();

  bool inPlaceInstead = false;
  bool ok = writeAll(fs, fd, newContent, 0) == 0;
  FileStatus status;
  if (ok) ok = fs.fstat(fd, status) == 0;
  // The owner first: giving a file away clears its setuid and setgid bits,
  // which the mode then puts back.
  if (ok && (status.owner != old.owner || status.group != old.group) && fs.chown(fd, old.owner, old.group) != 0) {
    ok = false;
    inPlaceInstead = true;  // a new file would change the owner
  }
  if (ok && status.mode != old.mode) ok = fs.chmod(fd, old.mode) == 0;
  if (ok) ok = fs.fsync(fd) == 0;
  if (ok) ok = fs.rename(temporary, target) == 0;
  if (!ok) {
    temporaryFd.reset();
    (void)fs.unlink(temporary);
    if (inPlaceInstead) return rewriteInPlace(fs, fileFd, old, oldBytes, newContent);
    return {};
  }
  ReplaceOutcome out;
  out.written = true;
  if (fs.fstat(fd, out.status) != 0) out.status = FileStatus {};  // forces a fresh read next time
  out.fd = std::move(temporaryFd);
  return out;
}

}  // namespace

ReplaceOutcome replaceFileContent(FileSystem& fs, const std::string& target, int fileFd, const FileStatus& old,
                                  std::string_view oldBytes, Pieces newContent) {
  // Listing a large folder costs more than the write itself: once per file,
  // and again after a replacement that failed (it may have left its own).
  if (!sweptFiles().count(target) && removeLeftoverTemporaries(fs, target)) sweptFiles().insert(target);
  ReplaceOutcome out = replaceSteps(fs, target, fileFd, old, oldBytes, newContent);
  if (!out.written) sweptFiles().erase(target);
  return out;
}

}  // namespace profile
