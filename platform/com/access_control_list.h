// Who besides its owner may write a file or a folder by its POSIX access ACL,
// for the loader's trust rule (library_loader.h).
//
// The access ACL is the extended attribute "system.posix_acl_access": a
// 32-bit version (2), then entries of a 16-bit tag, 16-bit permissions and a
// 32-bit id, all little-endian. Named user and group entries, and the owning
// group entry, grant what their permissions and the mask entry (when there is
// one) both allow. The owner entry and the other entry are the mode's owner
// and other bits, which the caller checks. A default ACL (a folder's
// "system.posix_acl_default") only says what new entries start with: it grants
// nothing by itself and is not read.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace com {

struct AclWriteGrant {
  enum class Kind { None, Grant, Malformed };
  Kind kind = Kind::None;
  std::string who;    // "user 65534", "group 100"
  std::string entry;  // the entry as getfacl -n shows it: "user:65534:rw-", "group::rwx"
  bool group = false;  // a group entry (refused because it is not the owner's private group)
};

// The first entry of `attribute` that lets someone other than `owner` write:
// a named user other than the owner, or a named group or the owning group
// (`owningGroup`) that is not the owner's private group. Kind::Malformed for
// an attribute that does not have the layout above.
[[nodiscard]] AclWriteGrant findAclWriteGrant(std::string_view attribute, uid_t owner, gid_t owningGroup,
                                              const std::function<bool(gid_t)>& isOwnersPrivateGroup);

// Reads the access ACL of `path` into `attribute` (of the link itself when
// the last component is a link and followLink is false); an empty attribute
// when the file has none or its file system has no ACLs. 0, or the errno of a
// read that failed otherwise.
[[nodiscard]] int readAccessAcl(const std::string& path, bool followLink, std::string& attribute);

}  // namespace com
