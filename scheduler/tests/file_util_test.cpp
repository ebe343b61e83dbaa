/*
 * Tests the FileUtil helpers: ExtractFirstItem splitting a list at its first separator, GetEnvVar
 * giving an empty string for unset or empty variables, and FindFile's search order. ScopedEnv sets
 * or unsets a variable for one scope and restores it. FindFileTest gives each test a fresh current
 * folder with folders A and B beside it, so that PATH can point at them. The FindFile tests fix
 * the search order: the current folder, then the host program's folder, then the PATH items from
 * left to right, where an empty item stands for the root. Absolute names are tried only as given.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/testing/test_support.h"
#include "scheduler/FileUtil.h"

namespace fs = std::filesystem;
using FileUtil::ExtractFirstItem;
using FileUtil::FindFile;
using FileUtil::GetEnvVar;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // The old value is saved before anything changes. A null value unsets the variable, so tests can
  // tell an unset variable from an empty one.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // name_ keeps the caller's pointer, so that string must outlive this object. In these tests it
  // is always a literal.
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Writes one byte so that the path exists as a regular file.
void touch(const std::string& path) { std::ofstream(path) << "x"; }

// Runs each test in a fresh current folder with folders A and B beside it.
class FindFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing_support::freshDir("find");
    cwd_ = root_ + "/cwd";
    a_ = root_ + "/A";
    b_ = root_ + "/B";
    for (const auto& dir : {cwd_, a_, b_}) fs::create_directory(dir);
    old_ = fs::current_path();
    fs::current_path(cwd_);
  }
  void TearDown() override { fs::current_path(old_); }

  // The output starts as "unchanged", so a miss shows whether FindFile touched it. For example, a
  // failed search gives "<not found: unchanged>".
  std::string found(const std::string& name) {
    std::string path = "unchanged";
    return FindFile(name, path) ? path : "<not found: " + path + ">";
  }

  std::string root_, cwd_, a_, b_;
  fs::path old_;
};

}  // namespace

// Only the first separator splits: "a;;b" leaves ";b", spaces are kept, and a separator other than
// the one given is plain text.
TEST(ExtractFirstItem, TakesTheTextBeforeTheFirstSeparator) {
  struct Row {
    const char* list;
    char separator;
    const char* item;
    const char* rest;
  };
  const Row rows[] = {
      {"a;b", ';', "a", "b"},      {"a", ';', "a", ""},        {";b", ';', "", "b"},
      {"a;;b", ';', "a", ";b"},    {"", ';', "", ""},          {" a ;b", ';', " a ", "b"},
      {"a;", ';', "a", ""},        {"/x:/y", ':', "/x", "/y"}, {"a;b:c", ':', "a;b", "c"},
  };
  for (const Row& row : rows) {
    std::string list = row.list;
    std::string item = "old";
    ExtractFirstItem(list, item, row.separator);
    EXPECT_EQ(item, row.item) << row.list;
    EXPECT_EQ(list, row.rest) << row.list;
  }
  std::string list = "x;y";
  std::string item;
  ExtractFirstItem(list, item);  // ";" by default
  EXPECT_EQ(item, "x");
}

TEST(GetEnvVar, ValueOrEmpty) {
  {
    ScopedEnv env("TIMEKEEP_TEST_VARIABLE", "some value");
    EXPECT_EQ(GetEnvVar("TIMEKEEP_TEST_VARIABLE"), "some value");
  }
  {
    ScopedEnv env("TIMEKEEP_TEST_VARIABLE", "");
    EXPECT_EQ(GetEnvVar("TIMEKEEP_TEST_VARIABLE"), "");
  }
  ScopedEnv env("TIMEKEEP_TEST_VARIABLE", nullptr);
  EXPECT_EQ(GetEnvVar("TIMEKEEP_TEST_VARIABLE"), "");
}

TEST_F(FindFileTest, SearchesPathItemsInOrderWithAnEmptyItemAsTheRoot) {
  touch(b_ + "/x.dll");
  // PATH holds A, then an empty item, then B with a trailing slash.
  const ScopedEnv env("PATH", (a_ + "::" + b_ + "/").c_str());
  EXPECT_EQ(found("x.dll"), b_ + "/x.dll");  // the trailing "/" is not doubled
  touch(a_ + "/x.dll");
  EXPECT_EQ(found("x.dll"), a_ + "/x.dll");
  // The empty item stands for "/": the relative name etc/passwd is found there.
  EXPECT_EQ(found("etc/passwd"), "/etc/passwd");
}

TEST_F(FindFileTest, SearchEndsWhenTheListIsEmpty) {
  // "A:" leaves an empty list after A, so no empty item (the root) is tried.
  const ScopedEnv env("PATH", (a_ + ":").c_str());
  EXPECT_EQ(found("etc/passwd"), "<not found: unchanged>");
}

TEST_F(FindFileTest, CurrentFolderComesFirst) {
  touch(cwd_ + "/x.dll");
  touch(a_ + "/x.dll");
  const ScopedEnv env("PATH", a_.c_str());
  EXPECT_EQ(found("x.dll"), cwd_ + "/x.dll");
  EXPECT_EQ(found("sub/../x.dll"), cwd_ + "/x.dll");
  EXPECT_EQ(found("./x.dll"), cwd_ + "/x.dll");
}

TEST_F(FindFileTest, HostProgramFolderComesBeforePath) {
  // /proc/self/exe is the running test binary, so its folder is the host program's folder, and the
  // copy of the same name in A must lose.
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  const std::string name = exe.filename().string();
  touch(a_ + "/" + name);
  const ScopedEnv env("PATH", a_.c_str());
  EXPECT_EQ(found(name), exe.parent_path().string() + "/" + name);
}

TEST_F(FindFileTest, AnAbsoluteNameIsOnlyTriedAsItIs) {
  touch(a_ + "/x.dll");
  const ScopedEnv env("PATH", a_.c_str());
  // A leading '/' makes the name absolute, so PATH is not searched even though A holds x.dll.
  EXPECT_EQ(found("/x.dll"), "<not found: unchanged>");
  EXPECT_EQ(found(a_ + "/x.dll"), a_ + "/x.dll");
}

TEST_F(FindFileTest, FoldersAndMissingFilesAreNotFound) {
  // A folder named x.dll in A is skipped, and the file in B is found.
  fs::create_directory(a_ + "/x.dll");
  touch(b_ + "/x.dll");
  {
    const ScopedEnv env("PATH", (a_ + ":" + b_).c_str());
    EXPECT_EQ(found("x.dll"), b_ + "/x.dll");
    EXPECT_EQ(found("y.dll"), "<not found: unchanged>");
    EXPECT_EQ(found(""), "<not found: unchanged>");
  }
  // Both an empty PATH and an unset one find nothing.
  for (const char* path : {"", static_cast<const char*>(nullptr)}) {
    const ScopedEnv env("PATH", path);
    EXPECT_EQ(found("x.dll"), "<not found: unchanged>");
  }
}
