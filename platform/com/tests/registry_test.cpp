// The registry store: keys and values, its text form, a file that does not
// parse, paths that are no registry file, writes that fail or are killed at
// any step, a lock held elsewhere, and two processes writing at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/com/registry.h"
#include "platform/profile/faulty_file_system.h"
#include "platform/testing/test_support.h"

namespace {

namespace fs = std::filesystem;
using com::Registry;
using com::RegistryKey;
using com::RegistryStatus;
using profile::FileOperation;

// The whole file is read as bytes, so tests can compare exact contents.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Each test uses a fresh folder. The registry file inside it exists only once a write makes it.
class RegistryTest : public testing::Test {
 protected:
  std::string folder_ = testing_support::freshDir("registry");
  Registry registry_{folder_ + "/registry"};
};

// Keys are backslash-separated paths, and the setters make any missing keys on the way.
TEST_F(RegistryTest, KeysAndValuesRoundTrip) {
  ASSERT_TRUE(registry_.setDefault("CLSID\\{ABC}", "Keyhive Control").ok());
  ASSERT_TRUE(registry_.setDefault("CLSID\\{ABC}\\InprocServer32", "/lib/libKeyhive.so").ok());
  ASSERT_TRUE(registry_.setValue("CLSID\\{ABC}\\InprocServer32", "ThreadingModel", "Apartment").ok());
  ASSERT_TRUE(registry_.createKey("CLSID\\{ABC}\\Control").ok());

  std::string value;
  ASSERT_TRUE(registry_.getDefault("clsid\\{abc}", value).ok());  // keys ignore case
  EXPECT_EQ(value, "Keyhive Control");
  ASSERT_TRUE(registry_.getValue("CLSID\\{ABC}\\INPROCSERVER32", "threadingmodel", value).ok());
  EXPECT_EQ(value, "Apartment");
  // Control has no default value, so the get is NotFound even though the key exists.
  EXPECT_EQ(registry_.getDefault("CLSID\\{ABC}\\Control", value).status, RegistryStatus::NotFound);
  EXPECT_TRUE(registry_.keyExists("CLSID\\{ABC}\\Control"));

  std::vector<std::string> names;
  // Control comes before InprocServer32, although InprocServer32 was created first.
  ASSERT_TRUE(registry_.subkeys("CLSID\\{abc}", names).ok());
  EXPECT_EQ(names, (std::vector<std::string>{"Control", "InprocServer32"}));
  // A key keeps the case it was created with.
  ASSERT_TRUE(registry_.setDefault("clsid\\{abc}", "renamed").ok());
  // The lower-case write reached the existing key and left its name as "CLSID". An empty path
  // lists the root's children.
  ASSERT_TRUE(registry_.subkeys("", names).ok());
  EXPECT_EQ(names, (std::vector<std::string>{"CLSID"}));

  ASSERT_TRUE(registry_.deleteValue("CLSID\\{ABC}\\InprocServer32", "ThreadingModel").ok());
  EXPECT_EQ(registry_.deleteValue("CLSID\\{ABC}\\InprocServer32", "ThreadingModel").status,
            RegistryStatus::NotFound);
  // Deleting a key removes its subkeys with it but leaves its parent.
  ASSERT_TRUE(registry_.deleteKey("CLSID\\{ABC}").ok());
  EXPECT_FALSE(registry_.keyExists("CLSID\\{ABC}\\InprocServer32"));
  EXPECT_TRUE(registry_.keyExists("CLSID"));
  EXPECT_EQ(registry_.deleteKey("CLSID\\{ABC}").status, RegistryStatus::NotFound);
}

TEST_F(RegistryTest, InvalidPathsAreRefused) {
  // The paths are empty, have an empty component, start or end with a backslash, or hold a
  // newline.
  const char* paths[] = {"", "A\\\\B", "\\A", "A\\", "A\\B\nC"};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(registry_.setDefault(path, "x").status, RegistryStatus::InvalidPath);
    std::string value;
    EXPECT_EQ(registry_.getDefault(path, value).status, RegistryStatus::InvalidPath);
  }
  // A refused path never creates the file.
  EXPECT_FALSE(fs::exists(registry_.file()));
}

TEST_F(RegistryTest, AnyTextSurvivesTheFile) {
  // Quotes, backslashes, control characters, UTF-8 and ']' all pass through the escaping of the
  // text form.
  const std::string awkward = "quote \" backslash \\ newline \n tab \t bell \a \xc3\xb8 ]";
  ASSERT_TRUE(registry_.setValue("Odd]Key\\Sub key", "name \"with\" quotes", awkward).ok());
  ASSERT_TRUE(registry_.setDefault("Odd]Key\\Sub key", "").ok());  // empty, not absent
  // A second Registry on the same file reads back what the first wrote, with names matched
  // regardless of case.
  Registry again(registry_.file());
  std::string value;
  ASSERT_TRUE(again.getValue("odd]key\\sub KEY", "NAME \"WITH\" QUOTES", value).ok());
  EXPECT_EQ(value, awkward);
  ASSERT_TRUE(again.getDefault("Odd]Key\\Sub key", value).ok());
  EXPECT_EQ(value, "");
  // One line per key and value: the file stays line-oriented.
  const std::string file = readFile(registry_.file());
  EXPECT_EQ(file.rfind("timekeep-registry 1\n", 0), 0u);
  // The newline inside the value is escaped, so it adds no line of its own.
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 5);
}

TEST_F(RegistryTest, AFileThatDoesNotParseIsReportedAndKept) {
  const struct {
    const char* name;
    std::string text;
    const char* where;
  } rows[] = {
      {"no header", "[Key]\n", "line 1"},
      {"unterminated key", "timekeep-registry 1\n[Key\n", "line 2"},
      {"value before any key", "timekeep-registry 1\n@=\"x\"\n", "line 2"},
      {"bad escape", "timekeep-registry 1\n[K]\n@=\"a\\qb\"\n", "line 3"},
      {"no closing quote", "timekeep-registry 1\n[K]\n\"n\"=\"abc\n", "line 3"},
      {"key listed twice", "timekeep-registry 1\n[K]\n[k]\n", "line 3"},
      {"value listed twice", "timekeep-registry 1\n[K]\n@=\"a\"\n@=\"b\"\n", "line 4"},
      {"stray text", "timekeep-registry 1\n[K]\nhello\n", "line 3"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    writeFile(registry_.file(), row.text);
    std::string value;
    const com::RegistryResult read = registry_.getDefault("K", value);
    EXPECT_EQ(read.status, RegistryStatus::Corrupt);
    EXPECT_NE(read.message.find(row.where), std::string::npos) << read.message;
    EXPECT_NE(read.message.find(registry_.file()), std::string::npos) << read.message;
    // toHresult's argument picks the read or the write error code for the same Corrupt status.
    EXPECT_EQ(read.toHresult(false), REGDB_E_READREGDB);
    const com::RegistryResult write = registry_.setDefault("Other", "x");
    EXPECT_EQ(write.status, RegistryStatus::Corrupt);
    EXPECT_EQ(write.toHresult(true), REGDB_E_WRITEREGDB);
    // A write refuses to replace a file it could not parse.
    EXPECT_EQ(readFile(registry_.file()), row.text);  // never overwritten
  }
}

// A missing file reads as an empty registry. The first write creates a/b as needed.
TEST_F(RegistryTest, MissingFileIsEmptyAndAWriteMakesItsFolder) {
  Registry nested(folder_ + "/a/b/registry");
  std::vector<std::string> names;
  EXPECT_TRUE(nested.subkeys("", names).ok());
  EXPECT_TRUE(names.empty());
  ASSERT_TRUE(nested.setDefault("K", "v").ok());
  EXPECT_TRUE(fs::exists(folder_ + "/a/b/registry"));
}

// The rewrite keeps the 0640 mode set between the two writes, and it leaves no name containing
// ".tmp".
TEST_F(RegistryTest, AWriteKeepsTheFilesPermissionsAndLeavesNoTemporaryFile) {
  ASSERT_TRUE(registry_.setDefault("K", "1").ok());
  ASSERT_EQ(::chmod(registry_.file().c_str(), 0640), 0);
  ASSERT_TRUE(registry_.setDefault("K", "2").ok());
  struct stat st {};
  ASSERT_EQ(::stat(registry_.file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  for (const auto& entry : fs::directory_iterator(folder_))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
        << entry.path();
}

TEST_F(RegistryTest, AnAbandonedUpdateWritesNothing) {
  ASSERT_TRUE(registry_.setDefault("K", "1").ok());
  const std::string before = readFile(registry_.file());
  // update hands the root to the callback. Returning false abandons the edit, so the created key
  // is never written.
  ASSERT_TRUE(registry_.update([](RegistryKey& root) {
    root.create("Ignored");
    return false;
  }).ok());
  EXPECT_EQ(readFile(registry_.file()), before);
}

// The names are sorted so folder contents compare as a fixed list.
std::vector<std::string> folderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A write looks at the path before it locks or makes anything: only a
// regular file, or a missing one in a folder, is written.
TEST_F(RegistryTest, APathThatIsNoRegistryFileIsRefusedBeforeAnythingIsMade) {
  // The test folder gets a FIFO, a plain file to put a path below, and a link to a missing target.
  const std::string fifo = folder_ + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string plain = folder_ + "/plain";
  writeFile(plain, "x");
  const std::string dangling = folder_ + "/dangling";
  fs::create_symlink(folder_ + "/nowhere", dangling);
  // /dev/zero.lock may exist before the test. It is checked only when it did not, which shows the
  // refused write made no lock there.
  const bool zeroLockThere = fs::exists("/dev/zero.lock");
  const struct {
    const char* name;
    std::string file;
    const char* reason;
  } rows[] = {
      {"device", "/dev/zero", "registry file /dev/zero is not a regular file"},
      {"FIFO", fifo, "is not a regular file"},
      {"folder", folder_, "is not a regular file"},
      {"below a file", plain + "/registry", "Not a directory"},
      {"link that leads nowhere", dangling, "is a link that leads nowhere"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // After every row the folder holds only the three entries made above, so no lock or temporary
    // file was created for any path.
    const com::RegistryResult r = Registry(row.file).setDefault("K", "v");
    EXPECT_EQ(r.status, RegistryStatus::IoError);
    EXPECT_NE(r.message.find(row.reason), std::string::npos) << r.message;
    EXPECT_EQ(folderEntries(folder_), (std::vector<std::string>{"dangling", "fifo", "plain"}));
  }
  if (!zeroLockThere) {
    EXPECT_FALSE(fs::exists("/dev/zero.lock"));
  }
  EXPECT_EQ(readFile(plain), "x");
}

const char* const kOldRegistry = "timekeep-registry 1\n[K]\n@=\"old\"\n";

// A write that fails at any step leaves the old file and no temporary file,
// as an INI file's write does.
TEST_F(RegistryTest, AWriteThatFailsAtAnyStepLeavesTheOldFile) {
  // The registry looks at its path before it opens it; then the INI files' steps.
  std::vector<profile::InjectedFault> faults{{"status of the path", FileOperation::Stat, 1, EIO}};
  // The Registry's own Stat fault comes first, followed by the INI rewrite faults. Each entry
  // fails call f.nth of f.op with f.error.
  faults.insert(faults.end(), std::begin(profile::kRewriteFaults), std::end(profile::kRewriteFaults));
  writeFile(registry_.file(), kOldRegistry);
  ASSERT_EQ(::chmod(registry_.file().c_str(), 0640), 0);
  for (const profile::InjectedFault& f : faults) {
    SCOPED_TRACE(f.name);
    profile::FaultyFileSystem faulty;
    faulty.failCall(f.op, f.nth, f.error);
    const com::RegistryResult r = Registry(registry_.file(), faulty).setDefault("K", "new");
    EXPECT_EQ(r.status, RegistryStatus::IoError);
    EXPECT_EQ(readFile(registry_.file()), kOldRegistry);
    EXPECT_EQ(folderEntries(folder_), std::vector<std::string>{"registry"});
  }
  // A full disk fails the write in the same way.
  profile::FaultyFileSystem full;
  full.diskFullAfter(5);
  EXPECT_EQ(Registry(registry_.file(), full).setDefault("K", "new").status, RegistryStatus::IoError);
  EXPECT_EQ(readFile(registry_.file()), kOldRegistry);
  EXPECT_EQ(folderEntries(folder_), std::vector<std::string>{"registry"});
  // A registry that a failed write would have made is not left behind.
  Registry fresh(folder_ + "/fresh");
  profile::FaultyFileSystem failedRename;
  failedRename.failCall(FileOperation::Rename, 1, EIO);
  EXPECT_EQ(Registry(fresh.file(), failedRename).setDefault("K", "v").status, RegistryStatus::IoError);
  EXPECT_EQ(folderEntries(folder_), std::vector<std::string>{"registry"});
}

// A writer killed after any one of its file operations leaves the old file
// or the new one, by rename and in place (a folder that is not writable);
// the next write removes the temporary files a killed one left.
TEST_F(RegistryTest, AKilledWriterLeavesTheOldFileOrTheNewOne) {
  // The expected new bytes come from parsing the old text, changing the value and formatting the
  // result, so they match the finished write byte for byte.
  RegistryKey expected;
  ASSERT_TRUE(com::parseRegistry(kOldRegistry, expected).ok());
  expected.find("K")->setDefaultValue(std::string("a new value, longer than the old one"));
  const std::string newRegistry = com::formatRegistry(expected);
  // With inPlace, the faulty file system makes the folder read-only, so the write must rewrite the
  // file itself rather than rename a temporary over it.
  for (const bool inPlace : {false, true}) {
    // stopAfter(calls) halts the writer after that many file operations. calls grows until a write
    // completes, with 100 as the limit.
    for (long calls = 0;; ++calls) {
      const std::string where =
          std::string(inPlace ? "in place" : "by rename") + ", killed after " + std::to_string(calls) + " calls";
      writeFile(registry_.file(), kOldRegistry);
      profile::FaultyFileSystem faulty;
      if (inPlace) faulty.makeReadOnlyFolder(folder_);
      faulty.stopAfter(calls);
      const bool written =
          Registry(registry_.file(), faulty).setDefault("K", "a new value, longer than the old one").ok();
      const std::string bytes = readFile(registry_.file());
      RegistryKey root;
      // Whatever the stopped writer left must parse and hold either the old value or the new one.
      EXPECT_TRUE(registry_.read(root).ok()) << where << ": " << bytes;
      const std::string* value = root.find("K") ? root.find("K")->value("") : nullptr;
      ASSERT_NE(value, nullptr) << where << ": " << bytes;
      EXPECT_TRUE(*value == "old" || *value == "a new value, longer than the old one") << where;
      // A write by rename must leave exactly one version's bytes. The in-place case is checked
      // only by the value parsed above.
      if (!inPlace) {
        EXPECT_TRUE(bytes == kOldRegistry || bytes == newRegistry) << where << ": " << bytes;
      }
      if (written) {
        EXPECT_EQ(bytes, newRegistry) << where;
        // The next real write removes the temporary files the stopped writers left, so only
        // "registry" remains.
        ASSERT_TRUE(registry_.setDefault("K", "after").ok());
        EXPECT_EQ(folderEntries(folder_), std::vector<std::string>{"registry"}) << where;
        break;
      }
      ASSERT_LT(calls, 100) << "the write never completes";
    }
  }
}

// A lock that another process keeps: the write gives up, says why and
// leaves the file as it was (the test file system's waits take no time).
TEST_F(RegistryTest, ALockHeldElsewhereFailsTheWriteAndLeavesTheFile) {
  writeFile(registry_.file(), kOldRegistry);
  profile::FaultyFileSystem faulty;
  // The lock is held elsewhere, so the write waits and gives up, naming the wait in its message,
  // and writes nothing.
  faulty.holdLockElsewhere(registry_.file());
  const com::RegistryResult r = Registry(registry_.file(), faulty).setDefault("K", "new");
  EXPECT_EQ(r.status, RegistryStatus::IoError);
  EXPECT_NE(r.message.find("another process held the lock of " + registry_.file() + " for 4 s"), std::string::npos)
      << r.message;
  EXPECT_EQ(readFile(registry_.file()), kOldRegistry);
  EXPECT_EQ(folderEntries(folder_), std::vector<std::string>{"registry"});
  std::string value;
  // Reading takes no lock, so the held lock does not stop it.
  EXPECT_TRUE(Registry(registry_.file(), faulty).getDefault("K", value).ok());  // reads take no lock
  EXPECT_EQ(value, "old");
}

// TIMEKEEP_REGISTRY wins. Without it the path is XDG_CONFIG_HOME/timekeep/registry, and without
// both it is HOME/.config/timekeep/registry. The saved TIMEKEEP_REGISTRY is restored at the end.
TEST(RegistryPathTest, TheEnvironmentChoosesTheFile) {
  const std::string saved = std::getenv("TIMEKEEP_REGISTRY");
  setenv("TIMEKEEP_REGISTRY", "/somewhere/registry.txt", 1);
  EXPECT_EQ(Registry::defaultPath(), "/somewhere/registry.txt");
  unsetenv("TIMEKEEP_REGISTRY");
  setenv("XDG_CONFIG_HOME", "/config", 1);
  EXPECT_EQ(Registry::defaultPath(), "/config/timekeep/registry");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(Registry::defaultPath(), "/home/someone/.config/timekeep/registry");
  setenv("TIMEKEEP_REGISTRY", saved.c_str(), 1);
}

// Two processes each write 200 keys as fast as they can; none may be lost.
TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNoKey) {
  // The pipe is a start barrier: each child's read blocks until every write end is closed and then
  // returns end of file.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  pid_t children[2];
  for (int who = 0; who < 2; ++who) {
    children[who] = ::fork();
    ASSERT_GE(children[who], 0);
    // The child closes its inherited write end first. Otherwise its own copy would keep the
    // barrier read from ever ending.
    if (children[who] == 0) {
      ::close(go[1]);
      char start = 0;
      // Both wait until the parent closes the pipe, then race.
      if (::read(go[0], &start, 1) < 0) ::_exit(3);
      // Each child opens its own Registry, so the two writers share only the file.
      Registry mine(registry_.file());
      for (int i = 0; i < 200; ++i) {
        const std::string key = "Concurrent\\Writer" + std::to_string(who) + "\\Key" + std::to_string(i);
        // _exit skips atexit handlers and static destructors in the child. Status 1 means a write
        // failed, and 3 means the barrier read failed.
        if (!mine.setDefault(key, std::to_string(i)).ok()) ::_exit(1);
      }
      ::_exit(0);
    }
  }
  ::close(go[0]);
  ::close(go[1]);
  // Each child must exit normally with status 0.
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  // Every key of both writers must be present, and each writer's last key must hold its value 199.
  RegistryKey root;
  ASSERT_TRUE(registry_.read(root).ok());
  std::size_t total = 0;
  for (int who = 0; who < 2; ++who) {
    const RegistryKey* writer = root.find("Concurrent\\Writer" + std::to_string(who));
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->childNames().size(), 200u);
    total += writer->childNames().size();
    const RegistryKey* last = writer->child("Key199");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(*last->defaultValue(), "199");
  }
  EXPECT_EQ(total, 400u);
}

}  // namespace
