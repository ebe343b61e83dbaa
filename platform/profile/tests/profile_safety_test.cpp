// A write that fails at any step leaves the old file byte for byte and no
// temporary file; read-only files refuse, read-only folders are still
// written; links, permissions and owners survive.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/profile/faulty_file_system.h"
#include "platform/profile/profile.h"
#include "platform/profile/tests/test_files.h"
#include "platform/testing/test_support.h"

using namespace profile_test;
using profile::FileOperation;

namespace {

const char* const kOriginal = "; keep me\r\n[A]\r\nk=old\r\n";

class ProfileSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)profile::useFileSystem(profile::posixFileSystem());
    folder = testing_support::freshDir("safety");
    file = writeFile(folder + "/s.ini", kOriginal);
    ::chmod(file.c_str(), 0644);
  }
  std::string folder, file;
};

struct Fault {
  const char* name;
  FileOperation op;
  int nth;
  int error;
};

TEST_F(ProfileSafety, FailureAtAnyStepLeavesTheOldFile) {
  const Fault faults[] = {
      {"open of the file", FileOperation::Open, 1, EIO},
      {"lock", FileOperation::Lock, 1, ENOLCK},
      {"status of the file", FileOperation::Fstat, 1, EIO},
      {"read of the file", FileOperation::Read, 1, EIO},
      {"creating the temporary file", FileOperation::Open, 2, ENOSPC},
      {"writing the temporary file", FileOperation::Write, 1, EIO},
      {"disk full while writing", FileOperation::Write, 1, ENOSPC},
      {"giving it the file's permissions", FileOperation::Chmod, 1, EPERM},
      {"flushing it", FileOperation::Fsync, 1, EIO},
      {"renaming it", FileOperation::Rename, 1, EXDEV},
  };
  for (const Fault& f : faults) {
    profile::FaultyFileSystem faulty;
    profile::ScopedFileSystem scoped(faulty);  // also drops the parsed copy, so the file is read
    faulty.failCall(f.op, f.nth, f.error);
    EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "new value", file.c_str())) << f.name;
    EXPECT_EQ(readFile(file), kOriginal) << f.name;
    EXPECT_EQ(folderEntries(folder), std::vector<std::string> {"s.ini"}) << f.name;
    EXPECT_EQ(value(file, "A", "k"), "old") << f.name;
  }
  profile::FaultyFileSystem full;
  profile::ScopedFileSystem scoped(full);
  full.diskFullAfter(5);
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "new value", file.c_str()));
  EXPECT_EQ(readFile(file), kOriginal);
  EXPECT_EQ(folderEntries(folder), std::vector<std::string> {"s.ini"});
}

TEST_F(ProfileSafety, FailedFlushOfTheFolderStillCountsTheWrite) {
  profile::FaultyFileSystem faulty;
  profile::ScopedFileSystem scoped(faulty);
  faulty.failCall(FileOperation::Fsync, 2, EIO);  // after the rename
  EXPECT_TRUE(WritePrivateProfileStringA("A", "k", "new", file.c_str()));
  EXPECT_EQ(readFile(file), "; keep me\r\n[A]\r\nk=new\r\n");
}

TEST_F(ProfileSafety, NewFileIsNotLeftBehindByAFailedWrite) {
  profile::FaultyFileSystem faulty;
  profile::ScopedFileSystem scoped(faulty);
  faulty.failCall(FileOperation::Rename, 1, EIO);
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "v", (folder + "/new.ini").c_str()));
  EXPECT_EQ(folderEntries(folder), std::vector<std::string> {"s.ini"});
}

TEST_F(ProfileSafety, ReadOnlyFileRefusesEveryWrite) {
  profile::FaultyFileSystem faulty;
  profile::ScopedFileSystem scoped(faulty);
  faulty.makeReadOnlyFile(file);
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "new", file.c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA("A", "n", "new", file.c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k", nullptr, file.c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA("A", nullptr, nullptr, file.c_str()));
  EXPECT_FALSE(WritePrivateProfileSectionA("B", "x=1\0", file.c_str()));
  EXPECT_EQ(profile::addSection(file, "C"), profile::WriteResult::Failed);
  EXPECT_EQ(readFile(file), kOriginal);
  EXPECT_EQ(value(file, "A", "k"), "old");
}

TEST_F(ProfileSafety, ReadOnlyFolderRewritesInPlace) {
  profile::FaultyFileSystem faulty;
  profile::ScopedFileSystem scoped(faulty);
  faulty.makeReadOnlyFolder(folder);
  struct stat before {};
  ::stat(file.c_str(), &before);
  EXPECT_TRUE(WritePrivateProfileStringA("A", "k", "a longer new value", file.c_str()));
  EXPECT_EQ(readFile(file), "; keep me\r\n[A]\r\nk=a longer new value\r\n");
  EXPECT_TRUE(WritePrivateProfileStringA("A", "k", "x", file.c_str()));
  EXPECT_EQ(readFile(file), "; keep me\r\n[A]\r\nk=x\r\n");
  struct stat after {};
  ::stat(file.c_str(), &after);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(folderEntries(folder), std::vector<std::string> {"s.ini"});

  // A failure in place puts the old bytes back.
  faulty.failCall(FileOperation::Truncate, 1, EIO);
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "y", file.c_str()));
  EXPECT_EQ(readFile(file), "; keep me\r\n[A]\r\nk=x\r\n");
  faulty.diskFullAfter(0);
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "much longer than before", file.c_str()));
  EXPECT_EQ(readFile(file), "; keep me\r\n[A]\r\nk=x\r\n");
  // No new file can be made there.
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "v", (folder + "/other.ini").c_str()));
}

TEST_F(ProfileSafety, LinksPermissionsAndOwnerSurvive) {
  const std::string real = folder + "/real.ini";
  writeFile(real, "[A]\nk=1\n");
  ::chmod(real.c_str(), 0640);
  ::chown(real.c_str(), 12345, 23456);  // as root; otherwise a no-op and the check below still holds
  struct stat before {};
  ::stat(real.c_str(), &before);
  std::filesystem::create_symlink("real.ini", folder + "/link.ini");
  EXPECT_TRUE(WritePrivateProfileStringA("A", "k", "2", (folder + "/link.ini").c_str()));
  EXPECT_TRUE(std::filesystem::is_symlink(folder + "/link.ini"));
  EXPECT_EQ(readFile(real), "[A]\nk=2\n");
  struct stat after {};
  ::stat(real.c_str(), &after);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);

  // A dangling link gets its target created.
  std::filesystem::create_symlink(folder + "/target.ini", folder + "/dangling.ini");
  EXPECT_TRUE(WritePrivateProfileStringA("A", "k", "v", (folder + "/dangling.ini").c_str()));
  EXPECT_TRUE(std::filesystem::is_symlink(folder + "/dangling.ini"));
  EXPECT_EQ(readFile(folder + "/target.ini"), "[A]\nk=v\n");
}

// With real permissions, in a child that is not root (root ignores them).
TEST_F(ProfileSafety, RealPermissionsAsAnOrdinaryUser) {
  char made[] = "/tmp/timekeep-perm-XXXXXX";
  ASSERT_NE(::mkdtemp(made), nullptr);
  const std::string base = made;
  ::chmod(base.c_str(), 0755);
  const std::string openFolder = base + "/open", closedFolder = base + "/closed";
  std::filesystem::create_directory(openFolder);
  std::filesystem::create_directory(closedFolder);
  const std::string readOnly = writeFile(openFolder + "/ro.ini", kOriginal);
  const std::string writable = writeFile(closedFolder + "/rw.ini", kOriginal);
  ::chmod(openFolder.c_str(), 0777);
  ::chmod(readOnly.c_str(), 0444);
  ::chmod(writable.c_str(), 0666);
  ::chmod(closedFolder.c_str(), 0555);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    (void)profile::useFileSystem(profile::posixFileSystem());
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
    int failures = 0;
    failures += WritePrivateProfileStringA("A", "k", "new", readOnly.c_str()) != 0;
    failures += WritePrivateProfileStringA("A", nullptr, nullptr, readOnly.c_str()) != 0;
    failures += WritePrivateProfileStringA("A", "k", "new", writable.c_str()) != 1;
    failures += WritePrivateProfileStringA("A", "k", "x", (closedFolder + "/new.ini").c_str()) != 0;
    ::_exit(failures);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(readFile(readOnly), kOriginal);
  EXPECT_EQ(readFile(writable), "; keep me\r\n[A]\r\nk=new\r\n");
  EXPECT_EQ(folderEntries(openFolder), std::vector<std::string> {"ro.ini"});
  EXPECT_EQ(folderEntries(closedFolder), std::vector<std::string> {"rw.ini"});
  ::chmod(closedFolder.c_str(), 0755);
  std::filesystem::remove_all(base);
}

}  // namespace
