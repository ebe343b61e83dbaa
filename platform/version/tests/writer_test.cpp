/*
 * Checks writeVersionBlock's binary layout against offsets worked out by hand. It also checks that
 * an empty description gives only the root and its fixed information, and that entries which
 * cannot be stored fail with an error and no bytes. The helpers read little-endian words and
 * zero-terminated UTF-16 keys through at(), so reading past the end throws instead of reading
 * outside.
 */
#include <gtest/gtest.h>

#include "platform/version/version_writer.h"

using namespace platform::version;

namespace {

uint16_t word(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8);
}
uint32_t dword(const std::vector<uint8_t>& b, size_t at) {
  return word(b, at) | uint32_t{word(b, at + 2)} << 16;
}
// Collects 16-bit units until a zero unit; the terminator is not included.
std::u16string key(const std::vector<uint8_t>& b, size_t at) {
  std::u16string s;
  for (; word(b, at) != 0; at += 2) s.push_back(static_cast<char16_t>(word(b, at)));
  return s;
}

}  // namespace

// Offsets worked out by hand from the published layout: each node's header is
// 6 bytes, its key follows, and value and children start on 32-bit boundaries.
TEST(VersionWriter, LaysOutThePublishedFormat) {
  VersionDescription d;
  d.fixed.fileVersionMS = 0x00010002;
  d.fixed.fileVersionLS = 0x00030004;
  d.fixed.fileFlags = kFileFlagPrerelease;
  d.stringTables.push_back({0x0414, 0x04E4, {{"A", "b"}}});
  d.translations.push_back({0x0414, 0x04E4});
  const auto r = writeVersionBlock(d);
  ASSERT_TRUE(r.ok()) << r.error;
  const auto& b = r.bytes;

  // Root: 6-byte header plus "VS_VERSION_INFO" as 16 units (32 bytes) ends at 38, padded to 40 for
  // the fixed information; 40 + 52 = 92, where StringFileInfo starts.
  ASSERT_EQ(b.size(), 236u);
  EXPECT_EQ(word(b, 0), 236);  // root: whole block
  EXPECT_EQ(word(b, 2), 52);   // fixed file information
  // The third header word is 0 for the root and Translation, and 1 for the text nodes.
  EXPECT_EQ(word(b, 4), 0);
  EXPECT_EQ(key(b, 6), u"VS_VERSION_INFO");
  EXPECT_EQ(dword(b, 40), 0xFEEF04BDu);
  EXPECT_EQ(dword(b, 44), 0x00010000u);
  EXPECT_EQ(dword(b, 48), 0x00010002u);
  EXPECT_EQ(dword(b, 52), 0x00030004u);
  EXPECT_EQ(dword(b, 68), kFileFlagPrerelease);

  EXPECT_EQ(word(b, 92), 76);  // StringFileInfo: 92 .. 168
  EXPECT_EQ(word(b, 96), 1);
  EXPECT_EQ(key(b, 98), u"StringFileInfo");
  // StringFileInfo's key of 15 units ends at 128, a 32-bit boundary, so the table follows with no
  // padding.
  EXPECT_EQ(word(b, 128), 40);  // table 128 .. 168
  EXPECT_EQ(key(b, 134), u"041404E4");
  EXPECT_EQ(word(b, 152), 16);  // String "A"
  // A string's value length counts 16-bit units: "b" plus terminator gives 2.
  EXPECT_EQ(word(b, 154), 2);   // units, terminator included
  EXPECT_EQ(word(b, 156), 1);
  EXPECT_EQ(key(b, 158), u"A");
  // Key "A" plus terminator ends at 162 and is padded to 164, where "b" starts; its 4 bytes end
  // the string at 168.
  EXPECT_EQ(key(b, 164), u"b");

  EXPECT_EQ(word(b, 168), 68);  // VarFileInfo: 168 .. 236
  EXPECT_EQ(key(b, 174), u"VarFileInfo");
  EXPECT_EQ(word(b, 200), 36);  // Var "Translation"
  // Translation's value length counts bytes: 4 for one language and code page pair.
  EXPECT_EQ(word(b, 202), 4);
  EXPECT_EQ(word(b, 204), 0);
  EXPECT_EQ(key(b, 206), u"Translation");
  EXPECT_EQ(word(b, 232), 0x0414);
  EXPECT_EQ(word(b, 234), 0x04E4);
}

TEST(VersionWriter, LeavesOutEmptyParts) {
  const auto r = writeVersionBlock(VersionDescription{});
  ASSERT_TRUE(r.ok()) << r.error;
  // Root header and key (40 bytes) plus fixed information (52 bytes) make 92, with no
  // StringFileInfo or VarFileInfo.
  EXPECT_EQ(r.bytes.size(), 92u);
  EXPECT_EQ(word(r.bytes, 0), 92);
}

TEST(VersionWriter, RefusesWhatCannotBeStored) {
  struct Row {
    const char* name;
    StringEntry entry;
    size_t copies;
    const char* error;
  };
  // In the last row, 40 entries of 2000 characters are each over 4000 bytes as UTF-16, far beyond
  // a block's 65535-byte limit.
  const Row rows[] = {
      {"empty key", {"", "x"}, 1, "key is empty"},
      {"zero in key", {std::string("a\0b", 3), "x"}, 1, "not valid text"},
      {"zero in value", {"a", std::string("x\0y", 3)}, 1, "not valid text"},
      {"invalid UTF-8", {"a", "\xFF"}, 1, "not valid text"},
      {"too long", {"Comments", std::string(2000, 'x')}, 40, "exceed 65535"},
  };
  for (const Row& row : rows) {
    VersionDescription d;
    d.stringTables.push_back({0x0409, 0x04E4, {}});
    for (size_t i = 0; i < row.copies; ++i) d.stringTables[0].entries.push_back(row.entry);
    const auto r = writeVersionBlock(d);
    EXPECT_FALSE(r.ok()) << row.name;
    EXPECT_NE(r.error.find(row.error), std::string::npos) << row.name << ": " << r.error;
    // A refused description gives no bytes at all.
    EXPECT_TRUE(r.bytes.empty()) << row.name;
  }
}
