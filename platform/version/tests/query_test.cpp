/*
 * Tests reading version information from a file written from a description with fixed information,
 * a string table holding non-ASCII text and an empty value, and two translations. The VersionQuery
 * fixture writes the file and loads it once per test, as callers do: size first, then read. Tests
 * then query the root, the translation table and strings, and check case-insensitive paths, failed
 * queries that leave their outputs alone, and short buffers. Other tests check files without a
 * whole block, and truncated or damaged blocks where any answer must lie inside the buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "platform/version/file_version_info.h"
#include "platform/version/tests/elf_fixture.h"
#include "platform/version/version_block.h"

using namespace platform::version;
using version_testing::blockFor;
using version_testing::buildElf;
using version_testing::writeBytes;
using version_testing::writeVersionFile;

namespace {

constexpr const char* kDescription = R"(
[fixed]
file_version = 1.2.3.4
product_version = 5.6.7.8
flags = 0x02
[strings 0414 04E4]
CompanyName = Eksempel AS
FileDescription = Tidsplanlegger for å kjøre hendelser 𝄞
Project =
[translation]
0414 04E4
0409 04B0
)";

// Reads a file's version information the way callers do: size, then read.
std::vector<uint8_t> load(const std::string& file) {
  // Zero means the file has no version information; data then stays empty and no read is tried.
  const uint32_t size = GetFileVersionInfoSize(file.c_str(), nullptr);
  std::vector<uint8_t> data(size);
  if (size != 0) {
    EXPECT_TRUE(GetFileVersionInfo(file.c_str(), 0, size, data.data()));
  }
  return data;
}

std::string text(std::vector<uint8_t>& data, const char* path) {
  void* value = nullptr;
  uint32_t length = 0;
  if (!VerQueryValue(data.data(), static_cast<uint32_t>(data.size()), path, &value, &length))
    return "<none>";
  const auto* s = static_cast<const char*>(value);
  EXPECT_EQ(std::strlen(s) + 1, length) << path;
  return s;
}

class VersionQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = writeVersionFile(testing_support::freshDir("query"), "lib.so", kDescription);
    data_ = load(file_);
    // ASSERT in SetUp stops the test before its body runs.
    ASSERT_FALSE(data_.empty());
  }
  std::string file_;
  std::vector<uint8_t> data_;
};

}  // namespace

TEST_F(VersionQuery, RootGivesTheFixedFileInformation) {
  void* value = nullptr;
  uint32_t length = 0;
  ASSERT_TRUE(VerQueryValue(data_.data(), static_cast<uint32_t>(data_.size()), "\\", &value,
                            &length));
  // The root answers with exactly the 52 bytes of fixed file information.
  ASSERT_EQ(length, kFixedFileInfoSize);
  FixedFileInfo fixed;
  // Copied out rather than read through a cast pointer, so nothing is assumed about the alignment
  // of value.
  std::memcpy(&fixed, value, sizeof fixed);
  EXPECT_EQ(fixed.signature, kFixedFileInfoSignature);
  EXPECT_EQ(fixed.fileVersionMS, 0x00010002u);
  EXPECT_EQ(fixed.productVersionLS, 0x00070008u);
  EXPECT_EQ(fixed.fileFlags, 2u);
}

TEST_F(VersionQuery, TranslationIsLanguageThenCodePage) {
  void* value = nullptr;
  uint32_t length = 0;
  ASSERT_TRUE(VerQueryValue(data_.data(), static_cast<uint32_t>(data_.size()),
                            "\\VarFileInfo\\Translation", &value, &length));
  // Two translations of two 16-bit words each make 8 bytes, with language before code page.
  ASSERT_EQ(length, 8u);
  uint16_t words[4];
  std::memcpy(words, value, sizeof words);
  EXPECT_EQ(words[0], 0x0414);
  EXPECT_EQ(words[1], 0x04E4);
  EXPECT_EQ(words[2], 0x0409);
  EXPECT_EQ(words[3], 0x04B0);
}

TEST_F(VersionQuery, StringsComeBackAsUtf8AndStayValid) {
  // The pointer from this first query is kept while a second string is converted, so the check
  // further down shows the second query does not overwrite the first one's text.
  void* first = nullptr;
  uint32_t length = 0;
  ASSERT_TRUE(VerQueryValue(data_.data(), static_cast<uint32_t>(data_.size()),
                            "\\StringFileInfo\\041404E4\\CompanyName", &first, &length));
  EXPECT_EQ(text(data_, "\\StringFileInfo\\041404E4\\FileDescription"),
            "Tidsplanlegger for å kjøre hendelser 𝄞");
  EXPECT_STREQ(static_cast<const char*>(first), "Eksempel AS");  // untouched by the second
  EXPECT_EQ(text(data_, "\\StringFileInfo\\041404E4\\Project"), "");
}

TEST_F(VersionQuery, PathsMatchWithoutRegardToCase) {
  EXPECT_EQ(text(data_, "\\stringfileinfo\\041404e4\\COMPANYNAME"), "Eksempel AS");
  // A missing leading backslash and a doubled backslash still lead to the same value.
  EXPECT_EQ(text(data_, "StringFileInfo\\\\041404E4\\CompanyName"), "Eksempel AS");
}

TEST_F(VersionQuery, MissingValuesFailAndLeaveTheOutputs) {
  // A missing key, an absent table, a path past a leaf, an unknown var, and nodes with no value of
  // their own such as "\\StringFileInfo".
  for (const char* path : {"\\StringFileInfo\\041404E4\\Comments",
                           "\\StringFileInfo\\040904E4\\CompanyName",
                           "\\StringFileInfo\\041404E4\\CompanyName\\More", "\\VarFileInfo\\Other",
                           "\\VarFileInfo", "\\StringFileInfo",
                           "\\StringFileInfo\\041404E4", "\\Nothing"}) {
    // Sentinels: a failed query must leave value pointing at data_ and length at 99.
    void* value = &data_;
    uint32_t length = 99;
    EXPECT_FALSE(VerQueryValue(data_.data(), static_cast<uint32_t>(data_.size()), path, &value,
                               &length))
        << path;
    EXPECT_EQ(value, &data_) << path;
    EXPECT_EQ(length, 99u) << path;
  }
}

TEST_F(VersionQuery, ShortBuffersAreRefused) {
  // A buffer one byte shorter than the reported size is refused.
  std::vector<uint8_t> small(data_.size() - 1);
  EXPECT_FALSE(GetFileVersionInfo(file_.c_str(), 0, static_cast<uint32_t>(small.size()),
                                  small.data()));
  // A buffer that holds the block but not the room for converted text still
  // answers binary values.
  const uint32_t blockOnly = data_[0] | data_[1] << 8;
  void* value = nullptr;
  uint32_t length = 0;
  // Binary values are answered from inside the block, but a string needs room past it for its
  // UTF-8 text, so the string query fails.
  EXPECT_TRUE(VerQueryValue(data_.data(), blockOnly, "\\", &value, &length));
  EXPECT_FALSE(VerQueryValue(data_.data(), blockOnly, "\\StringFileInfo\\041404E4\\CompanyName",
                             &value, &length));
  // One byte less than the block and even the root is refused.
  EXPECT_FALSE(VerQueryValue(data_.data(), blockOnly - 1, "\\", &value, &length));
}

TEST(VersionFile, FilesWithoutAWholeBlockHaveNoVersionInformation) {
  const std::string dir = testing_support::freshDir("damaged-files");
  const std::vector<uint8_t> block = blockFor(kDescription);
  std::vector<uint8_t> garbage(300);
  // A fixed byte pattern, i * 37 + 11 reduced to 8 bits, so failures can be repeated.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
  std::vector<uint8_t> wrongKey = block;
  // The root key starts at byte 6, as the writer test reads "VS_VERSION_INFO" there, so this
  // changes the key's first UTF-16 unit.
  wrongKey[6] = 'X';
  struct Row {
    const char* name;
    std::vector<uint8_t> contents;
  };
  const Row rows[] = {
      {"half a block", {block.begin(), block.begin() + static_cast<long>(block.size() / 2)}},
      {"all but one byte", {block.begin(), block.end() - 1}},
      {"garbage", garbage},
      {"root not VS_VERSION_INFO", wrongKey},
  };
  for (const Row& row : rows) {
    const std::string file = dir + "/lib.so";
    writeBytes(file, buildElf(kVersionSectionName, row.contents).bytes);
    EXPECT_EQ(GetFileVersionInfoSize(file.c_str(), nullptr), 0u) << row.name;
    // Prefilled with 0xAA, so the check below can tell the failed read left the first byte alone.
    std::vector<uint8_t> data(4096, 0xAA);
    EXPECT_FALSE(GetFileVersionInfo(file.c_str(), 0, 4096, data.data())) << row.name;
    EXPECT_EQ(data[0], 0xAA) << row.name;
  }
}

// Every truncation and many single-byte damages of a block: each query either
// fails or answers with a value that lies wholly inside the buffer.
TEST(VersionFile, DamagedBlocksNeverAnswerOutsideTheBuffer) {
  const std::vector<uint8_t> block = blockFor(kDescription);
  const char* paths[] = {"\\", "\\VarFileInfo\\Translation", "\\StringFileInfo\\041404E4\\Project",
                         "\\StringFileInfo\\041404E4\\CompanyName",
                         "\\StringFileInfo\\041404E4\\FileDescription"};
  // Takes the buffer by value, so each probe gets its own copy. Any query that succeeds must give
  // a pointer and length that stay inside that copy.
  const auto probe = [&](std::vector<uint8_t> buffer, const std::string& what) {
    const uint8_t* begin = buffer.data();
    for (const char* path : paths) {
      void* value = nullptr;
      uint32_t length = 0;
      if (!VerQueryValue(buffer.data(), static_cast<uint32_t>(buffer.size()), path, &value,
                         &length))
        continue;
      const auto* p = static_cast<const uint8_t*>(value);
      ASSERT_TRUE(p >= begin && length <= buffer.size() &&
                  p + length <= begin + buffer.size())
          << what << " " << path;
    }
  };
  // The block rounded up to 4, plus 2 bytes per block byte, plus 8. A UTF-16 unit is 2 bytes and
  // becomes at most 3 UTF-8 bytes, so this holds all converted text. For a 230-byte block: 232 +
  // 460 + 8 = 700.
  const size_t room = ((block.size() + 3) & ~size_t{3}) + 2 * block.size() + 8;
  // Every prefix, from empty up to one byte short of the whole block.
  for (size_t size = 0; size < block.size(); ++size)
    probe({block.begin(), block.begin() + static_cast<long>(size)}, "cut at " + std::to_string(size));
  // Sets each byte in turn to 0x00, 0xFF and 0x07, leaving room past the block so that string
  // queries can still answer.
  for (size_t at = 0; at < block.size(); ++at) {
    for (uint8_t damage : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x07}}) {
      std::vector<uint8_t> buffer = block;
      buffer.resize(room);
      buffer[at] = damage;
      probe(buffer, "byte " + std::to_string(at) + " = " + std::to_string(damage));
    }
  }
}
