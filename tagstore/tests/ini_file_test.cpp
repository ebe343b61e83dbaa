// The INI file tests: TestIniFile leaves nothing behind, EnsureIniFile keeps
// the file it makes, and neither ever touches a file that exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/profile/faulty_file_system.h"
#include "platform/profile/profile.h"
#include "platform/testing/test_support.h"
#include "tagstore/tag_store.h"
#include "tagstore/tests/recording_owner.h"

namespace {

namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
 protected:
  // Each test starts on the POSIX file system, whatever the profile functions were using before.
  // The previous setting that useFileSystem returns is not needed.
  void SetUp() override {
    (void)profile::useFileSystem(profile::posixFileSystem());
    folder = testing_support::freshDir("ini-file");
  }
  std::string folder;
};

TEST_F(IniFileTest, TestIniFileLeavesNoFileBehind) {
  EXPECT_TRUE(CTagStore::TestIniFile(folder + "/missing.ini"));
  EXPECT_FALSE(fs::exists(folder + "/missing.ini"));
  // A path inside a folder that does not exist fails, and the test must not create any part of
  // that path on the way; the next line checks that "no" was never made.
  EXPECT_FALSE(CTagStore::TestIniFile(folder + "/no/such/folder/x.ini"));
  EXPECT_FALSE(fs::exists(folder + "/no"));
  EXPECT_FALSE(CTagStore::TestIniFile(folder)) << "a folder is no INI file";
  EXPECT_FALSE(CTagStore::TestIniFile(""));

  const std::string existing = folder + "/existing.ini";
  std::ofstream(existing) << "[A]\nk=1\n";
  EXPECT_TRUE(CTagStore::TestIniFile(existing));
  // 8 is the length of "[A]\nk=1\n" as written, so an unchanged size shows that the test neither
  // truncated nor appended to a file that was already there.
  EXPECT_EQ(fs::file_size(existing), 8u);

  // A folder that refuses new files: the test fails and leaves nothing.
  profile::FaultyFileSystem faulty;
  profile::ScopedFileSystem scoped(faulty);
  // While scoped lives, the profile functions use faulty. With the folder read-only, a new name
  // fails, yet the existing file still passes and keeps its 8 bytes.
  faulty.makeReadOnlyFolder(folder);
  EXPECT_FALSE(CTagStore::TestIniFile(folder + "/other.ini"));
  EXPECT_TRUE(CTagStore::TestIniFile(existing));
  EXPECT_EQ(fs::file_size(existing), 8u);
}

TEST_F(IniFileTest, RelativeNamesUseTheCurrentFolder) {
  const fs::path before = fs::current_path();
  // The relative name is resolved against the current folder, so the test moves into its folder
  // and moves back on 160 before it checks with an absolute path.
  fs::current_path(folder);
  RecordingOwner owner;
  owner.file = "relative.ini";
  CTagStore store(owner);
  EXPECT_TRUE(CTagStore::TestIniFile("relative.ini"));
  EXPECT_FALSE(fs::exists("relative.ini"));
  EXPECT_TRUE(store.AddNode("N"));
  fs::current_path(before);
  EXPECT_TRUE(fs::exists(folder + "/relative.ini")) << "file test and profile functions agree on the folder";
}

TEST_F(IniFileTest, EnsureIniFileCreatesOnlyWhatIsMissing) {
  RecordingOwner owner;
  owner.file = folder + "/made.ini";
  CTagStore store(owner);
  EXPECT_TRUE(store.EnsureIniFile());
  ASSERT_TRUE(fs::exists(owner.file));
  // EnsureIniFile makes an empty file of 0 bytes. After "[A]\n" (4 bytes) is written, a second
  // call keeps those 4 bytes, so it only creates what is missing.
  EXPECT_EQ(fs::file_size(owner.file), 0u);
  std::ofstream(owner.file) << "[A]\n";
  EXPECT_TRUE(store.EnsureIniFile());
  EXPECT_EQ(fs::file_size(owner.file), 4u);

  // owner.file changes after the store is built. The failing EnsureIniFile and AddNode show that
  // the store follows the owner's current file, and that nothing is posted to the owner when the
  // folder is missing.
  owner.file = folder + "/missing-folder/x.ini";
  EXPECT_FALSE(store.EnsureIniFile());
  EXPECT_FALSE(store.AddNode("A"));
  EXPECT_TRUE(owner.posted.empty());
}

}  // namespace
