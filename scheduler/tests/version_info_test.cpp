/*
 * Tests TVersionInfo against library files whose version block is written from a small text
 * description with [strings lang codepage], [translation] and [fixed] sections. versionFile writes
 * one such file per test into a fresh directory. The tests cover lookups of standard and custom
 * strings by index and locale, the translation table and its overflow error, version parts and
 * file flags. They also check files without a readable block, where every accessor answers empty
 * or zero. The last test finds a built library through FileUtil::FindFile on PATH before reading
 * it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/testing/test_support.h"
#include "platform/version/tests/elf_fixture.h"
#include "platform/version/version_block.h"
#include "scheduler/FileUtil.h"
#include "scheduler/VersionInfo.h"

namespace {

// The directory is named after the running test, so files of different tests never collide.
std::string versionFile(std::string_view description) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return version_testing::writeVersionFile(testing_support::freshDir(test->name()), "Tmkp_2.so",
                                           description);
}

// Returns the overflow_error's message, or "<no error>" when GetLocaleID returns normally, so both
// outcomes compare as strings.
std::string overflowMessage(const TVersionInfo& info, uint16_t index) {
  try {
    (void)info.GetLocaleID(index);
  } catch (const std::overflow_error& e) {
    return e.what();
  }
  return "<no error>";
}

// One string table for 0414 04E4 holds the eleven standard keys in index order, then four custom
// keys. The translation section lists that table.
constexpr const char* kNorwegian = R"(
[strings 0414 04E4]
CompanyName = Eksempel AS
FileDescription = Tidsplanlegger
FileVersion = 1.2.3.4
InternalName = Tmkp_2
LegalCopyright = © Eksempel AS
OriginalFilename = libTmkp_2.so
ProductName = Timekeep
ProductVersion = 5.6
Comments = Kommentar
PrivateBuild = privat
SpecialBuild = spesiell
Date = 1. mai
Project = Timekeep
WebAddress = https://example.org
EMail = post@example.org
[translation]
0414 04E4
)";

}  // namespace

// 1044 is 0x0414, the listed table. 2068 (0x0814) has no table, so every lookup with it is empty.
TEST(TVersionInfo, ReadsTheStringsOfAListedLanguage) {
  const TVersionInfo info(versionFile(kNorwegian));
  ASSERT_TRUE(info.HasVersionInfo());
  const char* standard[] = {"Eksempel AS", "Tidsplanlegger", "1.2.3.4",  "Tmkp_2",
                            "© Eksempel AS", "libTmkp_2.so", "Timekeep", "5.6",
                            "Kommentar",   "privat",         "spesiell"};
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(info.GetStandardString(i, 1044), standard[i]) << StandardVersionKeys[i];
    EXPECT_EQ(info.GetStandardString(i, 2068), "") << StandardVersionKeys[i];
  }
  const char* custom[] = {"1. mai", "Timekeep", "https://example.org", "post@example.org"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(info.GetCustomString(i, 1044), custom[i]) << i;
  EXPECT_EQ(info.GetCodePage(1044), 1252);
  // Indices outside 0 to 10 for standard keys, and outside 0 to 3 for custom keys, give "" instead
  // of failing.
  for (int outside : {-1, 11, 1000}) EXPECT_EQ(info.GetStandardString(outside, 1044), "");
  for (int outside : {-1, 4}) EXPECT_EQ(info.GetCustomString(outside, 1044), "");
}

TEST(TVersionInfo, TranslationTableWithTwoEntries) {
  const TVersionInfo info(versionFile("[translation]\n0409 04E4\n0414 04E4\n"));
  EXPECT_EQ(info.GetTranslationCount(), 2);
  EXPECT_EQ(info.GetLocaleID(0), 1033);
  EXPECT_EQ(info.GetLocaleID(1), 1044);
  // Index 2 past the two entries and the largest 16-bit index both throw the same message.
  EXPECT_EQ(overflowMessage(info, 2), "TVersionInfo.GetLocaleID - index overflow");
  EXPECT_EQ(overflowMessage(info, 65535), "TVersionInfo.GetLocaleID - index overflow");
  EXPECT_EQ(info.GetLocaleID(1), 1044);  // unchanged by the error
  EXPECT_TRUE(info.HasLocale(1044));
  EXPECT_FALSE(info.HasLocale(2068));
  EXPECT_EQ(info.GetCodePage(2068), 0);
}

// With two tables for one language, the code page and the strings both come from the later one.
TEST(TVersionInfo, SameLanguageTwiceUsesTheLastCodePage) {
  const TVersionInfo info(versionFile(R"(
[strings 0414 04B0]
FileDescription = first
[strings 0414 04E4]
FileDescription = second
[translation]
0414 04B0
0414 04E4
)"));
  EXPECT_EQ(info.GetCodePage(1044), 0x04E4);
  EXPECT_EQ(info.GetStandardString(1, 1044), "second");
}

TEST(TVersionInfo, MissingTablesAndKeysGiveEmptyTexts) {
  const TVersionInfo info(versionFile(R"(
[strings 0414 04E4]
CompanyName = Eksempel AS
Project =
[strings 0816 04E4]
CompanyName = not listed
[translation]
0414 04E4
0409 04E4
)"));
  EXPECT_EQ(info.GetStandardString(1, 1044), "");  // key missing
  EXPECT_EQ(info.GetCustomString(1, 1044), "");    // empty value
  // 1033 is 0x0409.
  EXPECT_EQ(info.GetStandardString(0, 1033), "");  // listed, but no table
  // 2070 is 0x0816.
  EXPECT_EQ(info.GetStandardString(0, 2070), "");  // table, but not listed
}

TEST(TVersionInfo, VersionParts) {
  const TVersionInfo info(versionFile(
      "[fixed]\nfile_version = 1.2.3.4\nproduct_version = 65535.6.32768.8\n"));
  struct Row {
    int index;
    uint16_t file;
    uint16_t product;
  };
  // Parts 0 to 3 are read left to right from the dotted version, and indices 4 and -1 give 0.
  // 65535 and 32768 show that parts keep the full unsigned 16-bit range.
  const Row rows[] = {{0, 1, 65535}, {1, 2, 6}, {2, 3, 32768}, {3, 4, 8}, {4, 0, 0}, {-1, 0, 0}};
  for (const Row& row : rows) {
    EXPECT_EQ(info.GetFileVersionPart(row.index), row.file) << row.index;
    EXPECT_EQ(info.GetProductVersionPart(row.index), row.product) << row.index;
  }
}

TEST(TVersionInfo, FileFlagsByTheirIndex) {
  // The index-to-bit mapping does not follow bit order: index 1 is 0x10 and index 3 is 0x02.
  const uint32_t bitOfIndex[] = {0x01, 0x10, 0x04, 0x02, 0x08, 0x20};
  for (int index = 0; index < 6; ++index) {
    // The mask stays 0: flags are read without it.
    const TVersionInfo info(versionFile("[fixed]\nflags_mask = 0\nflags = " +
                                        std::to_string(bitOfIndex[index]) + "\n"));
    // Probes -1 and 6 lie outside the six indices and must always read false.
    for (int probe = -1; probe <= 6; ++probe)
      EXPECT_EQ(info.HasFileFlag(probe), probe == index) << "flags of index " << index << ", probe "
                                                         << probe;
  }
}

TEST(TVersionInfo, WithoutATranslationTable) {
  const TVersionInfo info(versionFile("[strings 0414 04E4]\nCompanyName = x\n"));
  ASSERT_TRUE(info.HasVersionInfo());
  EXPECT_EQ(info.GetTranslationCount(), 0);
  EXPECT_EQ(overflowMessage(info, 0), "TVersionInfo.GetLocaleID - index overflow");
  EXPECT_FALSE(info.HasLocale(1044));
  EXPECT_EQ(info.GetStandardString(0, 1044), "");
}

// Inputs without a usable block: a missing file, plain bytes, the block in another section, the
// block cut to 100 bytes, a directory and an empty name.
TEST(TVersionInfo, FilesWithoutVersionInformationAnswerNothing) {
  const std::string dir = testing_support::freshDir("no-version");
  const auto block = version_testing::blockFor(kNorwegian);
  version_testing::writeBytes(dir + "/text.so", {'h', 'e', 'l', 'l', 'o'});
  version_testing::writeBytes(dir + "/other.so", version_testing::buildElf(".data", block).bytes);
  version_testing::writeBytes(
      dir + "/cut.so",
      version_testing::buildElf(platform::version::kVersionSectionName,
                                {block.begin(), block.begin() + 100})
          .bytes);
  for (const std::string& name :
       {dir + "/missing.so", dir + "/text.so", dir + "/other.so", dir + "/cut.so", dir, std::string()}) {
    const TVersionInfo info(name);
    EXPECT_FALSE(info.HasVersionInfo()) << name;
    EXPECT_EQ(info.GetFileVersionPart(0), 0) << name;
    EXPECT_EQ(info.GetProductVersionPart(0), 0) << name;
    EXPECT_EQ(info.GetTranslationCount(), 0) << name;
    // With no version information at all, GetLocaleID(0) returns 0 instead of throwing. A file
    // with information but no translation table throws instead.
    EXPECT_EQ(overflowMessage(info, 0), "<no error>") << name;
    EXPECT_EQ(info.GetLocaleID(0), 0) << name;
    EXPECT_FALSE(info.HasLocale(1044)) << name;
    EXPECT_EQ(info.GetCodePage(1044), 0) << name;
    EXPECT_EQ(info.GetStandardString(1, 1044), "") << name;
    EXPECT_EQ(info.GetCustomString(0, 1044), "") << name;
    for (int flag = 0; flag < 6; ++flag) EXPECT_FALSE(info.HasFileFlag(flag)) << name;
  }
}

// A library built with its own version block, found on PATH and read from its
// file like the About box does.
TEST(TVersionInfo, ReadsARealLibraryFoundOnThePath) {
  const std::string library = VERSION_SAMPLE_FILE;
  const std::string folder = library.substr(0, library.rfind('/'));
  const std::string name = library.substr(library.rfind('/') + 1);
  const std::string oldPath = FileUtil::GetEnvVar("PATH");
  // A nonexistent folder is put first, so FindFile must pass over it. The old PATH is restored
  // before any assertion, so a failure cannot leave it changed.
  setenv("PATH", ("/nonexistent:" + folder).c_str(), 1);
  std::string found;
  const bool ok = FileUtil::FindFile(name, found);
  setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(ok);
  EXPECT_EQ(found, library);

  const TVersionInfo info(found);
  ASSERT_TRUE(info.HasVersionInfo());
  EXPECT_EQ(info.GetLocaleID(0), 1044);
  EXPECT_EQ(info.GetFileVersionPart(1), 110);
  EXPECT_EQ(info.GetFileVersionPart(3), 1234);
  EXPECT_FALSE(info.HasFileFlag(3));
  // Leading and trailing spaces are kept as stored.
  EXPECT_EQ(info.GetStandardString(4, 1044), "  © 2024 Eksempel AS  ");
  EXPECT_EQ(info.GetCustomString(0, 1044), "1. mai 2024");
  // Custom index 1 is empty in this library's block.
  EXPECT_EQ(info.GetCustomString(1, 1044), "");
  EXPECT_EQ(info.GetCustomString(2, 1044), "https://example.org/timekeep");
}
