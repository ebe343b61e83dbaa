// Writers in several processes lose no update.
#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/profile/profile.h"
#include "platform/profile/tests/test_files.h"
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

}  // namespace
