/*
 * Parses the raw bytes of a POSIX access ACL and finds the first entry that lets someone other
 * than the file's owner write. findAclWriteGrant checks the header and the entry size, decodes
 * each 8-byte entry with littleEndian, records the mask, and keeps the named user, named group and
 * owning group entries. Only after the whole attribute is read does it test them against the mask,
 * so the mask applies wherever it appears. readAccessAcl fetches the attribute with getxattr or
 * lgetxattr for that parse.
 */
#include "platform/com/access_control_list.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace com {
namespace {

constexpr std::uint32_t kVersion = 2;
constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kEntrySize = 8;

enum Tag : std::uint16_t {
  kOwner = 0x01,
  kNamedUser = 0x02,
  kOwningGroup = 0x04,
  kNamedGroup = 0x08,
  kMask = 0x10,
  kOther = 0x20,
};
constexpr std::uint16_t kRead = 4, kWrite = 2, kExecute = 1;

// Reads `size` bytes from `at`, highest byte first, so bytes 02 00 00 00 give 2; the caller keeps
// at + size within `bytes`.
std::uint32_t littleEndian(std::string_view bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = size; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

struct Entry {
  std::uint16_t tag;
  std::uint16_t permissions;
  std::uint32_t id;
};

// As getfacl -n shows it: "user:65534:rw-", "group:100:rwx", "group::rw-".
std::string entryText(const Entry& e) {
  // Called only for named user, named group and owning group entries, so every tag but a named
  // user prints as a group.
  std::string text = e.tag == kNamedUser ? "user:" : "group:";
  // The owning group entry prints without an id, as in "group::rw-".
  if (e.tag != kOwningGroup) text += std::to_string(e.id);
  text += ':';
  text += e.permissions & kRead ? 'r' : '-';
  text += e.permissions & kWrite ? 'w' : '-';
  text += e.permissions & kExecute ? 'x' : '-';
  return text;
}

}  // namespace

AclWriteGrant findAclWriteGrant(std::string_view attribute, uid_t owner, gid_t owningGroup,
                                const std::function<bool(gid_t)>& isOwnersPrivateGroup) {
  AclWriteGrant malformed;
  malformed.kind = AclWriteGrant::Kind::Malformed;
  // A 28-byte attribute (header plus three entries) passes this check; 30 bytes, or a version
  // other than 2, is malformed.
  if (attribute.size() < kHeaderSize || (attribute.size() - kHeaderSize) % kEntrySize != 0 ||
      littleEndian(attribute, 0, 4) != kVersion)
    return malformed;
  std::vector<Entry> entries;
  // Without a mask entry nothing is masked, so each entry's own permissions decide.
  std::uint16_t mask = kRead | kWrite | kExecute;
  for (std::size_t at = kHeaderSize; at < attribute.size(); at += kEntrySize) {
    const Entry e{static_cast<std::uint16_t>(littleEndian(attribute, at, 2)),
                  static_cast<std::uint16_t>(littleEndian(attribute, at + 2, 2)), littleEndian(attribute, at + 4, 4)};
    switch (e.tag) {
      case kMask: mask = e.permissions; break;
      case kNamedUser:
      case kOwningGroup:
      case kNamedGroup: entries.push_back(e); break;
      case kOwner:
      case kOther: break;
      // An unknown tag makes the whole attribute malformed rather than being skipped.
      default: return malformed;
    }
  }
  for (Entry e : entries) {
    // Write counts only when both the entry and the mask allow it: an rw- entry under an r-- mask
    // grants nothing.
    if (!(e.permissions & mask & kWrite)) continue;
    if (e.tag == kNamedUser) {
      if (e.id == owner) continue;  // the owner is matched by the owner entry first
      return {AclWriteGrant::Kind::Grant, "user " + std::to_string(e.id), entryText(e), false};
    }
    // The owning group entry's id is not used; the group is the file's `owningGroup`.
    const gid_t group = e.tag == kOwningGroup ? owningGroup : static_cast<gid_t>(e.id);
    // The owner's private group is treated like the owner and skipped.
    if (isOwnersPrivateGroup(group)) continue;
    return {AclWriteGrant::Kind::Grant, "group " + std::to_string(group), entryText(e), true};
  }
  return {};
}

int readAccessAcl(const std::string& path, bool followLink, std::string& attribute) {
  static constexpr const char* kName = "system.posix_acl_access";
  attribute.clear();
  // The attribute can grow between the size query and the read, which shows as ERANGE; after four
  // such attempts the function gives up with ERANGE.
  for (int attempt = 0; attempt < 4; ++attempt) {
    const ssize_t size = followLink ? ::getxattr(path.c_str(), kName, nullptr, 0)
                                    : ::lgetxattr(path.c_str(), kName, nullptr, 0);
    // No ACL, or a file system without ACLs, is not an error: 0 with an empty attribute.
    if (size < 0) return errno == ENODATA || errno == ENOTSUP ? 0 : errno;
    attribute.resize(static_cast<std::size_t>(size));
    const ssize_t read = followLink ? ::getxattr(path.c_str(), kName, attribute.data(), attribute.size())
                                    : ::lgetxattr(path.c_str(), kName, attribute.data(), attribute.size());
    if (read >= 0) {
      // Trims to the bytes actually read, which may be fewer than the size queried.
      attribute.resize(static_cast<std::size_t>(read));
      return 0;
    }
    if (errno == ENODATA || errno == ENOTSUP) {
      attribute.clear();
      return 0;
    }
    if (errno != ERANGE) return errno;  // ERANGE: it grew meanwhile
  }
  return ERANGE;
}

}  // namespace com
