// A write that fails at any step, or is killed, leaves the old file (or the
// new one) and no temporary file for long; read-only files refuse, read-only
// folders are still written; links, permissions and owners survive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <grp.h>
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

TEST_F(ProfileSafety, FailureAtAnyStepLeavesTheOldFile) {
  for (const profile::InjectedFault& f : profile::kRewriteFaults) {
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

// Root rewriting another user's file keeps its owner and every mode bit,
// setuid and setgid included (giving the owner clears them).
TEST_F(ProfileSafety, LinksPermissionsAndOwnerSurvive) {
  const std::string real = folder + "/real.ini";
  std::filesystem::create_symlink("real.ini", folder + "/link.ini");
  for (const std::uint32_t mode : {0640u, 06755u}) {
    writeFile(real, "[A]\nk=1\n");
    ::chown(real.c_str(), 12345, 23456);  // as root; otherwise a no-op and the checks below still hold
    ::chmod(real.c_str(), mode);
    struct stat before {};
    ::stat(real.c_str(), &before);
    EXPECT_TRUE(WritePrivateProfileStringA("A", "k", "2", (folder + "/link.ini").c_str()));
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "/link.ini"));
    EXPECT_EQ(readFile(real), "[A]\nk=2\n");
    struct stat after {};
    ::stat(real.c_str(), &after);
    EXPECT_EQ(after.st_mode & 07777, mode) << std::oct << mode;
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
  }
}

// Holds the file's lock as another process would: through a descriptor of its
// own (what `flock -x FILE sleep 40` does), or simulated by the file system.
class LockHolder {
 public:
  LockHolder(const std::string& file, bool real, profile::FaultyFileSystem& fs) {
    if (!real) {
      fs.holdLockElsewhere(file);
      return;
    }
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
  }
  ~LockHolder() { release(); }
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// Runs call and returns the time it took on the file system's steady clock,
// where pauses take no time. A call that is still waiting after ten seconds
// fails the test; the lock is then let go so that it can end.
std::int64_t steadyTimeOf(profile::FileSystem& fs, LockHolder& holder, const std::function<void()>& call) {
  const std::int64_t start = fs.steadyNs();
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  std::thread worker([&] {
    call();
    done.set_value();
  });
  if (finished.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "the call waits for the lock without bound";
    holder.release();
  }
  worker.join();
  return fs.steadyNs() - start;
}

// While another holds the file's lock, a read waits about a second at most and
// then answers from the copy it read under the lock, and a write waits a few
// seconds at most and then fails, leaving the file as it was.
TEST_F(ProfileSafety, ALockHeldElsewhereDelaysCallsOnlyBriefly) {
  constexpr std::int64_t kRead = 1'500'000'000, kWrite = 5'000'000'000;
  for (const bool real : {true, false}) {
    SCOPED_TRACE(real ? "held through another descriptor" : "held, simulated");
    writeFile(file, kOriginal);
    settle();
    profile::FaultyFileSystem faulty;
    profile::ScopedFileSystem scoped(faulty);
    {
      LockHolder early(file, real, faulty);
      std::string got;
      // A reader without a copy: the file reads as missing, unchanged or not.
      EXPECT_LE(steadyTimeOf(faulty, early, [&] { got = value(file, "A", "k"); }), kRead);
      EXPECT_EQ(got, "<none>");
    }
    faulty.clearFaults();
    EXPECT_EQ(value(file, "A", "k"), "old");  // read under the lock
    LockHolder holder(file, real, faulty);
    std::string got;
    bool written = true;

    // An unchanged file: the trusted copy answers at once.
    EXPECT_LE(steadyTimeOf(faulty, holder, [&] { got = value(file, "A", "k"); }), kRead / 10) << "trusted";
    EXPECT_EQ(got, "old");

    // The holder changes the file: the last copy read answers until the
    // holder lets go; without a copy the file reads as missing.
    faulty.freezeStamps(faulty.nowNs() + 60'000'000'000);  // still changing
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    EXPECT_EQ(::pwrite(fd, "mid", 3, std::string_view(kOriginal).find("old")), 3);
    ::close(fd);
    EXPECT_LE(steadyTimeOf(faulty, holder, [&] { got = value(file, "A", "k"); }), kRead);
    EXPECT_EQ(got, "old");
    profile::flushCachedCopy(file);
    EXPECT_LE(steadyTimeOf(faulty, holder, [&] { got = value(file, "A", "k"); }), kRead);
    EXPECT_EQ(got, "<none>");

    const std::string held = readFile(file);
    EXPECT_LE(steadyTimeOf(faulty, holder, [&] { written = WritePrivateProfileStringA("A", "k", "new", file.c_str()); }),
              kWrite);
    EXPECT_FALSE(written);
    EXPECT_EQ(readFile(file), held);
    EXPECT_EQ(folderEntries(folder), std::vector<std::string> {"s.ini"});

    holder.release();
    faulty.clearFaults();
    EXPECT_EQ(value(file, "A", "k"), "mid");
    EXPECT_TRUE(WritePrivateProfileStringA("A", "k", "new", file.c_str()));
    EXPECT_EQ(readFile(file), "; keep me\r\n[A]\r\nk=new\r\n");
  }
}

// Every kind of write treats a link to nothing as a file it may not create.
TEST_F(ProfileSafety, DanglingLinkIsNeverWrittenThrough) {
  const std::string link = folder + "/dangling.ini", target = folder + "/target.ini";
  std::filesystem::create_symlink(target, link);
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "v", link.c_str()));
  EXPECT_FALSE(WritePrivateProfileSectionA("A", "k=v\0", link.c_str()));
  EXPECT_EQ(profile::addSection(link, "A"), profile::WriteResult::Failed);
  EXPECT_EQ(profile::removeValue(link, "A", "k"), profile::WriteResult::Unchanged) << "nothing there to remove";
  EXPECT_EQ(profile::removeSection(link, "A"), profile::WriteResult::Unchanged);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(folderEntries(folder), (std::vector<std::string> {"dangling.ini", "s.ini"}));
}

// Another writer that makes the missing file and removes it again while this
// one creates it (its own write failed) is no link to nothing: try again.
TEST_F(ProfileSafety, FileMadeAndRemovedMeanwhileIsCreatedAgain) {
  const std::string created = folder + "/raced.ini";
  profile::FaultyFileSystem faulty;
  profile::ScopedFileSystem scoped(faulty);
  faulty.failCall(FileOperation::Open, 2, EEXIST);  // the exclusive create finds the other's file
  EXPECT_TRUE(WritePrivateProfileStringA("A", "k", "v", created.c_str()));
  EXPECT_EQ(readFile(created), "[A]\nk=v\n");
}

// Another user's link in a world-writable sticky folder is not followed, even
// by root, when the kernel protects such links (fs.protected_symlinks).
TEST_F(ProfileSafety, KernelLinkProtectionApplies) {
  if (readFile("/proc/sys/fs/protected_symlinks").rfind('1', 0) != 0 || ::geteuid() != 0)
    GTEST_SKIP() << "needs root and fs.protected_symlinks = 1";
  const std::string sticky = folder + "/sticky", secret = folder + "/secret";
  std::filesystem::create_directory(sticky);
  std::filesystem::create_directory(secret);
  ::chmod(sticky.c_str(), 01777);
  ::chmod(secret.c_str(), 0700);
  const std::string existing = writeFile(secret + "/s.ini", kOriginal);
  const std::string toExisting = sticky + "/a.ini", toMissing = sticky + "/b.ini";
  std::filesystem::create_symlink(existing, toExisting);
  std::filesystem::create_symlink(secret + "/new.ini", toMissing);
  ASSERT_EQ(::lchown(toExisting.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::lchown(toMissing.c_str(), 65534, 65534), 0);
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "new", toExisting.c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "new", toMissing.c_str()));
  EXPECT_EQ(readFile(existing), kOriginal);
  EXPECT_EQ(folderEntries(secret), std::vector<std::string> {"s.ini"});
}

// What the profile functions read from a file: each section with its lines.
std::string readableState(const std::string& file) {
  std::string state;
  const std::string names = sectionNames(file);
  for (std::size_t from = 0; from < names.size();) {
    const std::size_t bar = names.find('|', from);
    const std::string name = names.substr(from, bar - from);
    if (!name.empty()) state += "[" + name + "]" + sectionLines(file, name.c_str()) + "\n";
    from = bar + 1;
  }
  return state;
}

// A writer killed after any one of its file operations leaves a file that
// reads as the old content or the new, by the rename and the in-place way,
// for a value that shrinks and one that grows; the next write removes the
// temporary files the killed ones left.
TEST_F(ProfileSafety, KilledWriterLeavesOldOrNewContent) {
  const std::string oldBytes = "[T1]\na=1\n[T2]\nk=a long old value\n[T3]\nc=3\n";
  const std::string stateFolder = testing_support::freshDir("safety-states");
  const std::string oldState = readableState(writeFile(stateFolder + "/old.ini", oldBytes));
  for (const bool inPlace : {false, true}) {
    for (const std::string value : {"v", "a value much longer than the old one was"}) {
      const std::string newBytes = "[T1]\na=1\n[T2]\nk=" + value + "\n[T3]\nc=3\n";
      const std::string newState = readableState(writeFile(stateFolder + "/new.ini", newBytes));
      for (long calls = 0;; ++calls) {
        const std::string where = std::string(inPlace ? "in place" : "by rename") + ", value " + value +
                                  ", killed after " + std::to_string(calls) + " calls";
        writeFile(file, oldBytes);
        bool written;
        {
          profile::FaultyFileSystem faulty;
          profile::ScopedFileSystem scoped(faulty);
          if (inPlace) faulty.makeReadOnlyFolder(folder);
          faulty.stopAfter(calls);
          written = WritePrivateProfileStringA("T2", "k", value.c_str(), file.c_str()) != 0;
        }
        const std::string bytes = readFile(file), state = readableState(file);
        EXPECT_TRUE(state == oldState || state == newState) << where << ": " << shown(bytes);
        if (!inPlace) {
          EXPECT_TRUE(bytes == oldBytes || bytes == newBytes) << where << ": " << shown(bytes);
        }
        if (written) {
          EXPECT_EQ(bytes, newBytes) << where;
          EXPECT_EQ(folderEntries(folder), std::vector<std::string> {"s.ini"}) << where;
          break;
        }
        ASSERT_LT(calls, 100) << "the write never completes";
      }
    }
  }
}

TEST_F(ProfileSafety, WriteRemovesOnlyThisFilesLeftoverTemporaries) {
  const std::vector<std::string> leftovers = {".s.ini.AbCdEfGh1234.tmp", ".s.ini.4242.17.tmp"};
  const std::vector<std::string> others = {
      ".s.ini.AbCdEfGh123.tmp",      // not a name of ours
      ".s.ini.AbCdEfGh1234.tmp.bak", ".s.ini.x.17.tmp", ".s.ini.1.2.3.tmp",
      ".t.ini.AbCdEfGh1234.tmp",     // another file's
      ".s.ini.b.AbCdEfGh1234.tmp",   // of s.ini.b
      "s.ini.AbCdEfGh1234.tmp"};
  for (const auto& name : leftovers) writeFile(folder + "/" + name, "x");
  for (const auto& name : others) writeFile(folder + "/" + name, "x");
  EXPECT_TRUE(WritePrivateProfileStringA("A", "k", "new", file.c_str()));
  std::vector<std::string> expected = others;
  expected.push_back("s.ini");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folderEntries(folder), expected);
}

// The folder is listed for leftovers at a process's first write of the file
// and again after a write of its own failed, not on every write.
TEST_F(ProfileSafety, LeftoversAreLookedForOncePerFileAndAfterAFailure) {
  profile::FaultyFileSystem faulty;
  profile::ScopedFileSystem scoped(faulty);
  const std::string leftover = ".s.ini.AbCdEfGh1234.tmp";
  EXPECT_TRUE(WritePrivateProfileStringA("A", "k", "1", file.c_str()));
  EXPECT_EQ(faulty.calls(FileOperation::ListFolder), 1);
  writeFile(folder + "/" + leftover, "x");  // another writer, killed since
  EXPECT_TRUE(WritePrivateProfileStringA("A", "k", "2", file.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringA("A", "k", "3", (folder + "/other.ini").c_str()));
  EXPECT_EQ(faulty.calls(FileOperation::ListFolder), 2) << "once for each file";
  EXPECT_EQ(folderEntries(folder), (std::vector<std::string> {leftover, "other.ini", "s.ini"}));
  faulty.failCall(FileOperation::Rename, 1, EXDEV);
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "4", file.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringA("A", "k", "5", file.c_str()));
  EXPECT_EQ(faulty.calls(FileOperation::ListFolder), 3);
  EXPECT_EQ(folderEntries(folder), (std::vector<std::string> {"other.ini", "s.ini"}));
  EXPECT_EQ(value(file, "A", "k"), "5");
}

// Looking for leftovers reads the folder without dirtying its access time,
// which every write would otherwise have to flush with the folder.
TEST_F(ProfileSafety, LookingForLeftoversLeavesTheFolderAccessTime) {
  const timespec times[2] = {{1, 0}, {0, UTIME_NOW}};  // accessed long before its last change
  ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
  EXPECT_TRUE(WritePrivateProfileStringA("A", "k", "new", file.c_str()));
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_atim.tv_sec, 1);
}

// Names of the temporary files cannot be guessed: taking the names a
// process-and-counter scheme would use blocks nothing.
TEST_F(ProfileSafety, PredictableTemporaryNamesBlockNothing) {
  const std::string pid = std::to_string(::getpid());
  for (int n = 1; n <= 3000; ++n)
    std::filesystem::create_directory(folder + "/.s.ini." + pid + "." + std::to_string(n) + ".tmp");
  EXPECT_TRUE(WritePrivateProfileStringA("A", "k", "new", file.c_str()));
  EXPECT_EQ(value(file, "A", "k"), "new");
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

// A writer that is not root: the kernel clears setuid and setgid when it
// writes a file in place. As the file's owner (and in its group) it puts them
// back, in a folder it cannot write (in place) as in one it can (by rename).
TEST_F(ProfileSafety, SetuidAndSetgidSurviveAWriterThatIsNotRoot) {
  char made[] = "/tmp/timekeep-setid-XXXXXX";
  ASSERT_NE(::mkdtemp(made), nullptr);
  const std::string base = made;
  ::chmod(base.c_str(), 0755);
  const bool root = ::geteuid() == 0;
  const uid_t user = root ? 65534 : ::geteuid();
  const gid_t group = root ? 65534 : ::getegid();
  const std::string closed = base + "/closed", open = base + "/open";
  std::filesystem::create_directory(closed);
  std::filesystem::create_directory(open);
  ASSERT_EQ(::chown(open.c_str(), user, group), 0);
  struct Case {
    std::string file;
    std::uint32_t mode;
    bool inPlace;
  };
  std::vector<Case> cases;
  for (const std::uint32_t mode : {04755u, 02775u, 06775u, 02664u}) {
    for (const bool inPlace : {true, false}) {
      const std::string file = (inPlace ? closed : open) + "/" + std::to_string(mode) + ".ini";
      writeFile(file, kOriginal);
      ASSERT_EQ(::chown(file.c_str(), user, group), 0);
      ASSERT_EQ(::chmod(file.c_str(), mode), 0);
      cases.push_back({file, mode, inPlace});
    }
  }
  ::chmod(closed.c_str(), 0555);  // no temporary file there, not even for root's own files

  std::vector<ino_t> inodes;
  for (const Case& c : cases) {
    struct stat st {};
    ::stat(c.file.c_str(), &st);
    inodes.push_back(st.st_ino);
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    (void)profile::useFileSystem(profile::posixFileSystem());
    if (root && (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0)) ::_exit(100);
    int failures = 0;
    for (const Case& c : cases) failures += WritePrivateProfileStringA("A", "k", "new", c.file.c_str()) != 1;
    ::_exit(failures);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.file);
    struct stat st {};
    ASSERT_EQ(::stat(c.file.c_str(), &st), 0);
    EXPECT_EQ(readFile(c.file), "; keep me\r\n[A]\r\nk=new\r\n");
    EXPECT_EQ(st.st_mode & 07777, c.mode) << std::oct << (st.st_mode & 07777);
    EXPECT_EQ(st.st_ino == inodes[i], c.inPlace);
  }
  ::chmod(closed.c_str(), 0755);
  std::filesystem::remove_all(base);
}

}  // namespace
