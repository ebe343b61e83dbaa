// Puts new bytes in place of a file's content. The caller holds the file's
// write lock throughout.
//
// First, at this process's first replacement of the file, and at its first
// after one that failed or after forgetLeftoverSweeps, temporary files that
// an earlier writer of this file left (killed before it could remove them)
// are removed: under the lock no other writer of ours has one open. Listing
// the folder costs more than the write when it is large, so it is not done
// on every write.
//
// The normal way is atomic: a temporary file with an unpredictable name is
// created exclusively (never through a link) in the file's folder, written,
// given the old file's owner and then its mode (giving a file away clears
// setuid and setgid), flushed to disk and renamed over the file; then the
// caller flushes the folder (flushFolder), best after closing its descriptors
// of the old file, so that freeing it is flushed with the rename. A crash
// leaves the old content or the new one, never a mix; on any failure before
// the rename the temporary file is removed and the file is untouched.
//
// When the folder refuses the temporary file (not writable) or the owner
// cannot be kept, the file is rewritten in place through the caller's
// read-write descriptor: space is reserved first, then the whole new content
// goes in one write, padded with line ends to the old length when it is
// shorter (trailing blank lines read as nothing), then the file is cut to the
// new length, its mode put back and flushed. Between any two of these calls
// the file reads as the old content or the new one. The kernel clears setuid
// and setgid when a writer that is not root writes the file; the owner sets
// them again (setgid only while in the file's group), anyone else cannot. When a step fails, the old bytes are put
// back the same way. What can still tear it: a power loss (the disk may keep
// some of the written blocks and not others), a kill that lands inside the
// kernel's write of a large file (which it may cut short), a write cut short
// by a full disk where space cannot be reserved, or a failing write-back.
// Programs that read without taking the lock may see the padded state.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "platform/profile/file_system.h"

namespace profile {

struct ReplaceOutcome {
  bool written = false;
  bool inPlace = false;
  // Descriptor of the file now at the name: the renamed temporary file; none
  // when rewritten in place.
  UniqueFd fd;
  FileStatus status;  // of the file now at the name, when written
};

// The new content, in pieces written one after the other.
using Pieces = std::span<const std::string_view>;

// target: the real file (links already followed); fileFd: a read-write
// descriptor of it, locked by the caller; old: its status and bytes.
[[nodiscard]] ReplaceOutcome replaceFileContent(FileSystem& fs, const std::string& target, int fileFd,
                                                const FileStatus& old, std::string_view oldBytes,
                                                Pieces newContent);

// The next replacement of every file looks for leftovers again (another
// file system is in use).
void forgetLeftoverSweeps();

// Writes the pieces from the offset on, retrying short writes.
[[nodiscard]] int writeAll(FileSystem& fs, int fd, Pieces pieces, std::int64_t offset);

// Flushes the folder that holds path (after a rename in it). A failure only
// weakens durability: the rename has happened.
void flushFolder(FileSystem& fs, const std::string& path);

[[nodiscard]] std::string folderOf(const std::string& path);

}  // namespace profile
