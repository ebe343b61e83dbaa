// Writers in several processes lose no update; a reader never takes a file
// that another process is still rewriting.
#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/profile/profile.h"
#include "platform/profile/tests/test_files.h"
#include "platform/testing/pausing_writer.h"
#include "platform/testing/test_support.h"

using namespace profile_test;

namespace {

TEST(ProfileProcesses, TwoWritersKeepAllKeys) {
  const std::string file = testing_support::freshDir("processes") + "/shared.ini";
  writeFile(file, "[Common]\nstart=1\n");
  constexpr int kKeys = 500;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      (void)profile::useFileSystem(profile::posixFileSystem());  // no copy shared with the parent
      int failures = 0;
      for (int i = 0; i < kKeys; ++i) {
        const std::string key = "w" + std::to_string(c) + "_" + std::to_string(i);
        failures += !WritePrivateProfileStringA("Common", key.c_str(), std::to_string(i).c_str(), file.c_str());
      }
      ::_exit(failures > 255 ? 255 : failures);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  int missing = 0;
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < kKeys; ++i)
      missing += value(file, "Common", ("w" + std::to_string(c) + "_" + std::to_string(i)).c_str()) != std::to_string(i);
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(value(file, "Common", "start"), "1");
}

// Another process holds the lock while it rewrites the file in place and
// pauses halfway (the last section missing, a value cut in the middle). A
// read that gives up waiting answers from the copy it read under the lock,
// or without one as a missing file; once the writer is done, the new file.
TEST(ProfileProcesses, AReadThatStopsWaitingNeverTakesAHalfWrittenFile) {
  const std::string file = testing_support::freshDir("paused") + "/shared.ini";
  writeFile(file, "[A]\nk=old01000:ooooo\n[B]\nlast=1\n");
  settle();
  EXPECT_EQ(value(file, "A", "k"), "old01000:ooooo");  // the copy, read under the lock

  const std::string next = "[A]\nk=new02000:nnnnnnnnnnnnnnnnnnnn\n[B]\nlast=2\n";
  testing_support::PausingWriter writer(file, next, 20'000);
  ASSERT_TRUE(writer.waitForHalf());
  ASSERT_EQ(readFile(file), next.substr(0, next.size() / 2));
  // A reader with a copy: the old state, whole.
  EXPECT_EQ(sectionNames(file), "A|B|");
  EXPECT_EQ(value(file, "A", "k"), "old01000:ooooo");
  EXPECT_EQ(value(file, "B", "last"), "1");
  // A new reader: nothing.
  profile::flushCachedCopy(file);
  EXPECT_EQ(value(file, "A", "k"), "<none>");
  EXPECT_EQ(sectionNames(file), "");

  writer.goOn();
  ASSERT_TRUE(writer.finish());
  EXPECT_EQ(value(file, "A", "k"), "new02000:nnnnnnnnnnnnnnnnnnnn");
  EXPECT_EQ(value(file, "B", "last"), "2");
}

}  // namespace
