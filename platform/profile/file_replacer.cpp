#include "platform/profile/file_replacer.h"

#include <cerrno>
#include <fcntl.h>

namespace profile {
namespace {

std::string baseOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates the temporary file; returns its descriptor or -errno.
int createTemporary(FileSystem& fs, const std::string& target, std::string& name) {
  static unsigned counter = 0;
  std::string base = baseOf(target);
  if (base.size() > 64) base.resize(64);
  const std::string stem = folderOf(target) + "/." + base + "." + std::to_string(fs.processId()) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = stem + std::to_string(++counter) + ".tmp";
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

ReplaceOutcome rewriteInPlace(FileSystem& fs, int fd, const FileStatus& old, std::string_view oldBytes,
                              Pieces newContent) {
  ReplaceOutcome out;
  out.inPlace = true;
  const auto newSize = static_cast<std::int64_t>(totalSize(newContent));
  if (newSize > static_cast<std::int64_t>(oldBytes.size())) {
    const int rc = fs.allocate(fd, newSize);
    if (rc < 0 && rc != -EOPNOTSUPP) return out;  // no room: nothing touched yet
  }
  // The new content comes from memory (the parsed copy), so overwriting the file is safe.
  if (writeAll(fs, fd, newContent, 0) == 0 && fs.truncate(fd, newSize) == 0 && fs.fsync(fd) == 0 &&
      fs.fstat(fd, out.status) == 0) {
    out.written = true;
    return out;
  }
  // Put the old bytes back; they fit in the space the file had.
  out.fileDisturbed = true;
  const std::string_view oldPieces[] = {oldBytes};
  if (writeAll(fs, fd, oldPieces, 0) == 0 && fs.truncate(fd, old.size) == 0) (void)fs.fsync(fd);
  return out;
}

}  // namespace

void flushFolder(FileSystem& fs, const std::string& path) {
  const int fd = fs.open(folderOf(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  (void)fs.fsync(fd);
  fs.close(fd);
}

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int writeAll(FileSystem& fs, int fd, Pieces pieces, std::int64_t offset) {
  for (std::string_view bytes : pieces) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const long n = fs.writeAt(fd, bytes.data() + done, bytes.size() - done, offset);
      if (n < 0) return static_cast<int>(n);
      if (n == 0) return -EIO;
      done += static_cast<std::size_t>(n);
      offset += n;
    }
  }
  return 0;
}

ReplaceOutcome replaceFileContent(FileSystem& fs, const std::string& target, int fileFd, const FileStatus& old,
                                  std::string_view oldBytes, Pieces newContent) {
  std::string temporary;
  const int fd = createTemporary(fs, target, temporary);
  if (fd == -EACCES || fd == -EPERM || fd == -EROFS) return rewriteInPlace(fs, fileFd, old, oldBytes, newContent);
  if (fd < 0) return {};

  bool inPlaceInstead = false;
  bool ok = writeAll(fs, fd, newContent, 0) == 0;
  FileStatus made;
  if (ok) ok = fs.fstat(fd, made) == 0;
  if (ok && made.mode != old.mode) ok = fs.chmod(fd, old.mode) == 0;
  if (ok && (made.owner != old.owner || made.group != old.group) && fs.chown(fd, old.owner, old.group) != 0) {
    ok = false;
    inPlaceInstead = true;  // a new file would change the owner
  }
  if (ok) ok = fs.fsync(fd) == 0;
  if (ok) ok = fs.rename(temporary, target) == 0;
  if (!ok) {
    fs.close(fd);
    (void)fs.unlink(temporary);
    if (inPlaceInstead) return rewriteInPlace(fs, fileFd, old, oldBytes, newContent);
    return {};
  }
  ReplaceOutcome out;
  out.written = true;
  out.fd = fd;
  if (fs.fstat(fd, out.status) != 0) out.status = FileStatus {};  // forces a fresh read next time
  return out;
}

}  // namespace profile
