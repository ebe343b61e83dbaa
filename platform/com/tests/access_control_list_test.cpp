// The ACL rule on its own: which entries of an access ACL, in the
// attribute's binary form, let someone other than the owner write.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/access_control_list.h"

namespace {

using com::AclWriteGrant;

// These are the entry tag values of the binary attribute; each entry below writes its tag as a
// 16-bit field.
enum Tag : std::uint16_t { owner = 1, user = 2, owningGroup = 4, group = 8, mask = 0x10, other = 0x20 };

struct Entry {
  std::uint16_t tag;
  std::uint16_t permissions;
  // This default id is used for entries that carry no user or group id in the rows below.
  std::uint32_t id = 0xFFFFFFFF;
};

// Appends the low `bytes` bytes of value, least significant first: 0x0102 with 2 bytes appends
// 0x02 then 0x01.
void putLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Builds the attribute as a 4-byte version followed by 8 bytes per entry (tag, permissions, id).
// Version 2 is the one that parses; the malformed test builds one with version 1.
std::string attribute(const std::vector<Entry>& entries, std::uint32_t version = 2) {
  std::string out;
  putLittleEndian(out, version, 4);
  for (const Entry& e : entries) {
    putLittleEndian(out, e.tag, 2);
    putLittleEndian(out, e.permissions, 2);
    putLittleEndian(out, e.id, 4);
  }
  return out;
}

constexpr uid_t kOwner = 1000;
constexpr gid_t kOwnersGroup = 1000, kSharedGroup = 100;

TEST(AccessControlListTest, WhoMayWrite) {
  // Every row is wrapped in these two, with owner first and other last. Permission numbers are rwx
  // bits, so 7 and 6 include write while 5 and 4 do not.
  const Entry base[] = {{owner, 7}, {other, 5}};
  const struct {
    const char* name;
    std::vector<Entry> entries;
    gid_t owningGroup;
    AclWriteGrant::Kind kind;
    const char* who;
    const char* entry;
  } rows[] = {
      {"mode bits only", {{owningGroup, 5}}, kSharedGroup, AclWriteGrant::Kind::None, "", ""},
      {"named user", {{user, 6, 12345}, {owningGroup, 5}, {mask, 7}}, kOwnersGroup, AclWriteGrant::Kind::Grant,
       "user 12345", "user:12345:rw-"},
      {"named user, the mask withdraws the write", {{user, 7, 12345}, {owningGroup, 5}, {mask, 5}}, kSharedGroup,
       AclWriteGrant::Kind::None, "", ""},
      {"named user who is the owner", {{user, 7, kOwner}, {owningGroup, 5}, {mask, 7}}, kOwnersGroup,
       AclWriteGrant::Kind::None, "", ""},
      {"named user who may only read", {{user, 4, 12345}, {owningGroup, 5}, {mask, 7}}, kSharedGroup,
       AclWriteGrant::Kind::None, "", ""},
      {"named shared group", {{owningGroup, 5}, {group, 6, kSharedGroup}, {mask, 6}}, kOwnersGroup,
       AclWriteGrant::Kind::Grant, "group 100", "group:100:rw-"},
      {"named group that is the owner's private group", {{owningGroup, 5}, {group, 7, kOwnersGroup}, {mask, 7}},
       kSharedGroup, AclWriteGrant::Kind::None, "", ""},
      {"owning group shared", {{owningGroup, 7}, {user, 4, 12345}, {mask, 7}}, kSharedGroup,
       AclWriteGrant::Kind::Grant, "group 100", "group::rwx"},
      {"owning group shared, no mask", {{owningGroup, 6}}, kSharedGroup, AclWriteGrant::Kind::Grant, "group 100",
       "group::rw-"},
      {"owning group shared, the mask withdraws the write", {{owningGroup, 7}, {user, 4, 12345}, {mask, 5}},
       kSharedGroup, AclWriteGrant::Kind::None, "", ""},
      {"owning group private", {{owningGroup, 7}, {user, 4, 12345}, {mask, 7}}, kOwnersGroup,
       AclWriteGrant::Kind::None, "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<Entry> entries(std::begin(base), std::end(base));
    // The row's entries go after the owner entry and before other.
    entries.insert(entries.begin() + 1, row.entries.begin(), row.entries.end());
    // The predicate marks kOwnersGroup as private to the owner. That is why a named group or
    // owning group of 1000 grants write to no one else in the rows above.
    const AclWriteGrant grant = com::findAclWriteGrant(attribute(entries), kOwner, row.owningGroup,
                                                       [](gid_t g) { return g == kOwnersGroup; });
    EXPECT_EQ(grant.kind, row.kind);
    EXPECT_EQ(grant.who, row.who);
    EXPECT_EQ(grant.entry, row.entry);
  }
}

TEST(AccessControlListTest, AnAttributeOfAnotherLayoutIsMalformed) {
  const std::string good = attribute({{owner, 7}, {owningGroup, 5}, {other, 5}});
  const struct {
    const char* name;
    std::string bytes;
  } rows[] = {
      {"empty", ""},
      {"short header", good.substr(0, 3)},
      {"another version", attribute({{owner, 7}, {owningGroup, 5}, {other, 5}}, 1)},
      {"cut entry", good.substr(0, good.size() - 3)},
      {"unknown tag", attribute({{owner, 7}, {0x40, 7, 1}, {other, 5}})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(com::findAclWriteGrant(row.bytes, kOwner, kSharedGroup, [](gid_t) { return false; }).kind,
              AclWriteGrant::Kind::Malformed);
  }
}

}  // namespace
