// Write groups: the writes of a group reach the file in one durable rewrite at
// the commit, or not at all; reads in between see them; another process's
// write made meanwhile stays; a writer killed while committing leaves the old
// file or the new one.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/profile/faulty_file_system.h"
#include "platform/profile/profile.h"
#include "platform/profile/tests/test_files.h"
#include "platform/testing/test_support.h"

using namespace profile_test;
using profile::FileOperation;
using profile::WriteGroup;
using profile::WriteResult;

namespace {

const char* const kOriginal = "; keep me\r\n[A]\r\nk=old\r\ngone=1\r\n[B]\r\nb=2\r\n";

class ProfileGroup : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)profile::useFileSystem(profile::posixFileSystem());
    folder = testing_support::freshDir("group");
    file = writeFile(folder + "/g.ini", kOriginal);
  }
  std::string folder, file;
};

// Every kind of write, made on file; the results in order.
std::vector<WriteResult> severalWrites(const std::string& file) {
  return {profile::writeValue(file, "A", "k", "new"),
          profile::writeValue(file, "New", "x", "1"),
          profile::removeValue(file, "A", "gone"),
          profile::removeValue(file, "A", "never there"),
          profile::addSection(file, "Empty"),
          profile::addSection(file, "b"),
          profile::replaceSection(file, "B", {"c=3", "d=4"}),
          profile::removeSections(file, [](std::string_view name) { return name == "New"; }),
          profile::writeValue(file, "New", "y", "2")};
}

TEST_F(ProfileGroup, SeveralWritesAreOneDurableWrite) {
  // The same writes one by one, for the bytes and the answers to expect.
  const std::string single = writeFile(folder + "/single.ini", kOriginal);
  const std::vector<WriteResult> expected = severalWrites(single);
  const std::string expectedBytes = readFile(single);
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "by rename");
    writeFile(file, kOriginal);
    profile::FaultyFileSystem faulty;
    profile::ScopedFileSystem scoped(faulty);
    if (inPlace) faulty.makeReadOnlyFolder(folder);
    WriteGroup group(file);
    EXPECT_EQ(severalWrites(file), expected);
    EXPECT_EQ(profile::writeValue(file, "A", "bad\nkey", "v"), WriteResult::Refused);
    // Reads see the group's writes; the file does not yet.
    EXPECT_EQ(value(file, "A", "k"), "new");
    EXPECT_EQ(value(file, "A", "gone"), "<none>");
    EXPECT_EQ(sectionLines(file, "B"), "c=3|d=4|");
    EXPECT_EQ(readFile(file), kOriginal);
    EXPECT_EQ(faulty.durableWrites(), 0);
    EXPECT_EQ(group.commit(), WriteResult::Written);
    EXPECT_EQ(readFile(file), expectedBytes);
    EXPECT_EQ(faulty.durableWrites(), 1);
    EXPECT_EQ(value(file, "New", "y"), "2");
    EXPECT_EQ(group.commit(), WriteResult::Written) << "a second commit only repeats the answer";
    EXPECT_EQ(faulty.durableWrites(), 1);
  }
}

TEST_F(ProfileGroup, NothingToWriteTouchesNothing) {
  profile::FaultyFileSystem faulty;
  profile::ScopedFileSystem scoped(faulty);
  {
    WriteGroup group(file);
    EXPECT_EQ(profile::removeValue(file, "A", "missing"), WriteResult::Unchanged);
    EXPECT_EQ(profile::writeValue(file, "A", "k", "changed"), WriteResult::Written);
    EXPECT_EQ(profile::writeValue(file, "A", "k", "old"), WriteResult::Written);  // back as it was
    EXPECT_EQ(group.commit(), WriteResult::Unchanged);
  }
  {
    WriteGroup onMissing(folder + "/missing.ini");
    EXPECT_EQ(profile::removeSection(folder + "/missing.ini", "A"), WriteResult::Unchanged);
    EXPECT_EQ(onMissing.commit(), WriteResult::Unchanged);
  }
  EXPECT_EQ(faulty.durableWrites(), 0);
  EXPECT_EQ(faulty.calls(FileOperation::Rename), 0);
  EXPECT_EQ(folderEntries(folder), std::vector<std::string> {"g.ini"});
}

TEST_F(ProfileGroup, GroupWithoutCommitDropsItsWrites) {
  const std::string created = folder + "/new.ini";
  profile::FaultyFileSystem faulty;
  profile::ScopedFileSystem scoped(faulty);
  {
    WriteGroup group(file);
    WriteGroup other(created);
    EXPECT_EQ(profile::writeValue(file, "A", "k", "new"), WriteResult::Written);
    EXPECT_EQ(profile::writeValue(created, "A", "k", "new"), WriteResult::Written);
    EXPECT_EQ(value(created, "A", "k"), "new");
  }
  EXPECT_EQ(value(file, "A", "k"), "old");
  EXPECT_EQ(value(created, "A", "k"), "<none>");
  EXPECT_EQ(readFile(file), kOriginal);
  EXPECT_EQ(folderEntries(folder), std::vector<std::string> {"g.ini"});
  EXPECT_EQ(faulty.durableWrites(), 0);
  // Writes after the group go straight to the file again.
  EXPECT_EQ(profile::writeValue(file, "A", "k", "after"), WriteResult::Written);
  EXPECT_EQ(faulty.durableWrites(), 1);
}

TEST_F(ProfileGroup, InnerGroupsJoinTheOuterOne) {
  profile::FaultyFileSystem faulty;
  profile::ScopedFileSystem scoped(faulty);
  WriteGroup outer(file);
  {
    WriteGroup idle(file);
    EXPECT_EQ(idle.commit(), WriteResult::Unchanged);
  }
  EXPECT_EQ(profile::writeValue(file, "A", "k", "1"), WriteResult::Written);
  {
    WriteGroup inner(file);
    EXPECT_EQ(profile::writeValue(file, "A", "two", "2"), WriteResult::Written);
    EXPECT_EQ(inner.commit(), WriteResult::Written) << "what the outer group will do";
  }
  {
    WriteGroup dropped(file);
    EXPECT_EQ(profile::writeValue(file, "A", "three", "3"), WriteResult::Written);
    EXPECT_EQ(profile::removeValue(file, "A", "k"), WriteResult::Written);
    EXPECT_EQ(value(file, "A", "three"), "3");
  }
  EXPECT_EQ(value(file, "A", "three"), "<none>") << "the inner group's writes went with it";
  EXPECT_EQ(value(file, "A", "k"), "1");
  EXPECT_EQ(readFile(file), kOriginal);
  EXPECT_EQ(faulty.durableWrites(), 0);
  EXPECT_EQ(outer.commit(), WriteResult::Written);
  EXPECT_EQ(faulty.durableWrites(), 1);
  EXPECT_EQ(readFile(file), "; keep me\r\n[A]\r\nk=1\r\ngone=1\r\ntwo=2\r\n[B]\r\nb=2\r\n");
}

// A commit that cannot write leaves the file as it was, and reads answer
// from the file again.
TEST_F(ProfileGroup, FailedCommitLeavesTheFile) {
  const profile::InjectedFault faults[] = {
      {"locking", FileOperation::Lock, 1, ENOLCK},
      {"creating the temporary file", FileOperation::Open, 2, ENOSPC},
      {"writing it", FileOperation::Write, 1, EIO},
      {"flushing it", FileOperation::Fsync, 1, EIO},
      {"renaming it", FileOperation::Rename, 1, EXDEV},
  };
  for (const profile::InjectedFault& f : faults) {
    SCOPED_TRACE(f.name);
    profile::FaultyFileSystem faulty;
    profile::ScopedFileSystem scoped(faulty);
    WriteGroup group(file);
    EXPECT_EQ(profile::writeValue(file, "A", "k", "new"), WriteResult::Written);
    EXPECT_EQ(profile::addSection(file, "C"), WriteResult::Written);
    faulty.failCall(f.op, f.nth, f.error);
    EXPECT_EQ(group.commit(), WriteResult::Failed);
    EXPECT_EQ(readFile(file), kOriginal);
    EXPECT_EQ(folderEntries(folder), std::vector<std::string> {"g.ini"});
    EXPECT_EQ(value(file, "A", "k"), "old");
    EXPECT_EQ(sectionNames(file), "A|B|");
  }
  // A lock that another holds past the wait fails the commit as it fails a write.
  profile::FaultyFileSystem faulty;
  profile::ScopedFileSystem scoped(faulty);
  WriteGroup group(file);
  EXPECT_EQ(profile::writeValue(file, "A", "k", "new"), WriteResult::Written);
  faulty.holdLockElsewhere(file);
  EXPECT_EQ(group.commit(), WriteResult::Failed);
  EXPECT_EQ(readFile(file), kOriginal);
  faulty.clearFaults();
  EXPECT_EQ(value(file, "A", "k"), "old");
}

TEST_F(ProfileGroup, WritesThatCannotBeMadeFailAtOnce) {
  const std::string dangling = folder + "/dangling.ini";
  ASSERT_EQ(::symlink((folder + "/nowhere.ini").c_str(), dangling.c_str()), 0);
  const std::string noFolder = folder + "/no/such/x.ini";
  for (const std::string& name : {dangling, noFolder}) {
    SCOPED_TRACE(name);
    WriteGroup group(name);
    EXPECT_EQ(profile::writeValue(name, "A", "k", "v"), WriteResult::Failed);
    EXPECT_EQ(profile::removeValue(name, "A", "k"), WriteResult::Unchanged);
    EXPECT_EQ(group.commit(), WriteResult::Unchanged);
  }
  WriteGroup unnamed("");
  EXPECT_EQ(unnamed.commit(), WriteResult::Failed);
  {
    profile::FaultyFileSystem faulty;
    profile::ScopedFileSystem scoped(faulty);
    faulty.makeReadOnlyFile(file);
    WriteGroup readOnly(file);
    EXPECT_EQ(profile::writeValue(file, "A", "k", "new"), WriteResult::Failed);
    EXPECT_EQ(profile::addSection(file, "C"), WriteResult::Failed);
    EXPECT_EQ(readOnly.commit(), WriteResult::Unchanged);
    EXPECT_EQ(readFile(file), kOriginal);
  }
  // A group on a missing file creates it at the commit.
  const std::string created = folder + "/created.ini";
  WriteGroup group(created);
  EXPECT_EQ(profile::writeValue(created, "A", "k", "v"), WriteResult::Written);
  EXPECT_EQ(group.commit(), WriteResult::Written);
  EXPECT_EQ(readFile(created), "[A]\nk=v\n");
}

// Another process writes the file while the group is open: the commit makes
// the group's writes on the file as that process left it.
TEST_F(ProfileGroup, AnotherProcessWriteMadeMeanwhileStays) {
  // The other process starts before the group opens and writes when told.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(go[1]);
    char c;
    if (::read(go[0], &c, 1) != 1) ::_exit(2);
    (void)profile::useFileSystem(profile::posixFileSystem());
    const bool ok = WritePrivateProfileStringA("Theirs", "t", "1", file.c_str()) &&
                    WritePrivateProfileStringA("A", "k", "theirs", file.c_str()) &&
                    WritePrivateProfileStringA("B", "b2", "x", file.c_str());
    ::_exit(ok ? 0 : 1);
  }
  ::close(go[0]);
  WriteGroup group(file);
  EXPECT_EQ(profile::writeValue(file, "A", "k", "ours"), WriteResult::Written);
  EXPECT_EQ(profile::removeSections(file, [](std::string_view name) { return name == "B"; }), WriteResult::Written);
  EXPECT_EQ(::write(go[1], "w", 1), 1);
  ::close(go[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(value(file, "Theirs", "t"), "<none>") << "reads in the group see the group's state";
  EXPECT_EQ(group.commit(), WriteResult::Written);
  EXPECT_EQ(readFile(file), "; keep me\r\n[A]\r\nk=ours\r\ngone=1\r\n[Theirs]\r\nt=1\r\n");
  EXPECT_EQ(value(file, "Theirs", "t"), "1");
}

// The keys every state of the file written by the kill tests holds, with one
// value for all: a whole state is one in which every key holds the same.
constexpr int kKeys = 12;
std::string keyOf(int k) { return "k" + std::to_string(k); }
std::string sectionOf(int k) { return "S" + std::to_string(k % 4); }

void writeState(const std::string& file, const std::string& value) {
  for (int k = 0; k < kKeys; ++k)
    ASSERT_EQ(profile::writeValue(file, sectionOf(k), keyOf(k), value + std::string(k, '+')), WriteResult::Written);
}

// Every key holds the same value (the pluses after it aside).
std::string wholeStateOf(const std::string& file) {
  profile::flushCachedCopy(file);
  std::string seen;
  for (int k = 0; k < kKeys; ++k) {
    std::string v = value(file, sectionOf(k).c_str(), keyOf(k).c_str());
    if (v.size() < static_cast<std::size_t>(k) || v.substr(v.size() - k) != std::string(k, '+'))
      return "torn at " + keyOf(k) + ": " + shown(readFile(file));
    v.resize(v.size() - k);
    if (k == 0) seen = v;
    else if (v != seen) return "torn at " + keyOf(k) + ": " + shown(readFile(file));
  }
  return {};
}

// A committing writer stopped after any one of its file operations leaves the
// old state or the new one, by rename and in place.
TEST_F(ProfileGroup, StoppedCommitLeavesOldOrNewState) {
  writeFile(file, "");
  writeState(file, "old");
  const std::string oldBytes = readFile(file);
  for (const bool inPlace : {false, true}) {
    for (long calls = 0;; ++calls) {
      const std::string where = std::string(inPlace ? "in place" : "by rename") + ", stopped after " +
                                std::to_string(calls) + " calls";
      writeFile(file, oldBytes);
      WriteResult result;
      {
        profile::FaultyFileSystem faulty;
        profile::ScopedFileSystem scoped(faulty);
        if (inPlace) faulty.makeReadOnlyFolder(folder);
        WriteGroup group(file);
        writeState(file, "a much longer new value");
        faulty.stopAfter(calls);
        result = group.commit();
      }
      EXPECT_EQ(wholeStateOf(file), "") << where;
      if (result == WriteResult::Written) {
        EXPECT_EQ(value(file, "S0", "k0"), "a much longer new value") << where;
        break;
      }
      ASSERT_LT(calls, 100) << "the commit never completes";
    }
  }
}

// A real process committing groups over and over, killed at random moments:
// the file always holds one whole state, and the next writer removes what
// the killed one left.
TEST_F(ProfileGroup, KilledCommittingProcessLeavesAWholeState) {
  writeFile(file, "");
  writeState(file, "0");
  std::mt19937 random(20261217);
  int states = 0;
  for (int round = 0; round < 40; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      (void)profile::useFileSystem(profile::posixFileSystem());
      for (int n = 1;; ++n) {
        WriteGroup group(file);
        for (int k = 0; k < kKeys; ++k)
          (void)profile::writeValue(file, sectionOf(k), keyOf(k), std::to_string(round * 100000 + n) + std::string(k, '+'));
        if (group.commit() != WriteResult::Written) ::_exit(1);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
    const std::string problem = wholeStateOf(file);
    EXPECT_EQ(problem, "") << "round " << round;
    if (!problem.empty()) break;
    ++states;
  }
  EXPECT_EQ(states, 40);
  // The first write of a process removes the temporary files killed writers left.
  const pid_t next = ::fork();
  ASSERT_GE(next, 0);
  if (next == 0) {
    (void)profile::useFileSystem(profile::posixFileSystem());
    ::_exit(profile::writeValue(file, "S0", "k0", "last") == WriteResult::Written ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(next, &status, 0), next);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(folderEntries(folder), std::vector<std::string> {"g.ini"});
}

}  // namespace
