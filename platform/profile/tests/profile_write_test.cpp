// Writing INI files: exact bytes after each kind of write, refusals, the
// parsed copy following changes made by others.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>

#include "platform/profile/faulty_file_system.h"
#include "platform/profile/profile.h"
#include "platform/profile/tests/test_files.h"
#include "platform/testing/test_support.h"

using namespace profile_test;
using profile::WriteResult;
using namespace std::string_literals;

namespace {

class ProfileWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)profile::useFileSystem(profile::posixFileSystem());
    folder = testing_support::freshDir("write");
    file = folder + "/w.ini";
  }
  std::string folder, file;
};

enum class Op { Set, RemoveKey, RemoveSection, AddSection, ReplaceSection };

struct EditCase {
  const char* name;
  std::optional<std::string> before;  // nullopt: no file
  Op op;
  const char* section;
  const char* key;
  const char* text;
  WriteResult result;
  std::optional<std::string> after;
};

WriteResult applyEdit(const std::string& file, const EditCase& c) {
  switch (c.op) {
    case Op::Set: return profile::writeValue(file, c.section, c.key, c.text);
    case Op::RemoveKey: return profile::removeValue(file, c.section, c.key);
    case Op::RemoveSection: return profile::removeSection(file, c.section);
    case Op::AddSection: return profile::addSection(file, c.section);
    case Op::ReplaceSection: return profile::replaceSection(file, c.section, {"p=1", "q=2"});
  }
  return WriteResult::Failed;
}

TEST_F(ProfileWrite, EditsTouchOnlyTheirLines) {
  const EditCase cases[] = {
      {"value replaced, spacing and CRLF kept", "; c\r\n[A]\r\n k = old \r\nz=1\r\n", Op::Set, "A", "k", "new",
       WriteResult::Written, "; c\r\n[A]\r\n k = new \r\nz=1\r\n"},
      {"file's spelling of names kept", "[Alpha]\nKey=1\n", Op::Set, "ALPHA", "key", "2", WriteResult::Written,
       "[Alpha]\nKey=2\n"},
      {"new key after the section's last entry, CRLF", "[A]\r\nx=1\r\n\r\n; about B\r\n[B]\r\n", Op::Set, "a", "y",
       "2", WriteResult::Written, "[A]\r\nx=1\r\ny=2\r\n\r\n; about B\r\n[B]\r\n"},
      {"new section after a last line without ending", "[A]\nx=1", Op::Set, "B", "k", "v", WriteResult::Written,
       "[A]\nx=1\n[B]\nk=v\n"},
      {"new key after a last line without ending", "[A]\nx=1", Op::Set, "A", "k", "v", WriteResult::Written,
       "[A]\nx=1\nk=v\n"},
      {"last line without ending keeps having none", "[A]\nx=1", Op::Set, "A", "x", "2", WriteResult::Written,
       "[A]\nx=2"},
      {"new file gets LF", std::nullopt, Op::Set, "A", "k", "v", WriteResult::Written, "[A]\nk=v\n"},
      {"key-less line gets its value", "[A]\nflag\n", Op::Set, "A", "flag", "1", WriteResult::Written,
       "[A]\nflag=1\n"},
      {"first of two equal keys changes", "[A]\nk=1\nK=2\n", Op::Set, "A", "k", "3", WriteResult::Written,
       "[A]\nk=3\nK=2\n"},
      {"junk and unknown lines kept", "x\n[A]\nbin\0ary\nk=1\n[broken\n"s, Op::Set, "A", "k", "2",
       WriteResult::Written, "x\n[A]\nbin\0ary\nk=2\n[broken\n"s},
      {"value the read would trim is quoted", "[A]\n", Op::Set, "A", "k", " \"q\" ", WriteResult::Written,
       "[A]\nk=\" \"q\" \"\n"},
      {"key removed", "[A]\nx=1\ny=2\n", Op::RemoveKey, "a", "X", nullptr, WriteResult::Written, "[A]\ny=2\n"},
      {"missing key: nothing to do", "[A]\nx=1\n", Op::RemoveKey, "A", "z", nullptr, WriteResult::Unchanged,
       "[A]\nx=1\n"},
      {"missing file stays missing", std::nullopt, Op::RemoveKey, "A", "z", nullptr, WriteResult::Unchanged,
       std::nullopt},
      {"section removed whole, up to the next header", "; top\n[A]\nx=1\n; about B\n\n[B]\ny=2\n", Op::RemoveSection,
       "a", nullptr, nullptr, WriteResult::Written, "; top\n[B]\ny=2\n"},
      {"last section removed up to the end", "[B]\ny=2\n[A]\nx=1\n; end\n\n", Op::RemoveSection, "A", nullptr,
       nullptr, WriteResult::Written, "[B]\ny=2\n"},
      {"only the first of equal sections goes", "[A]\nx=1\n[a]\ny=2\n", Op::RemoveSection, "A", nullptr, nullptr,
       WriteResult::Written, "[a]\ny=2\n"},
      {"missing section: nothing to do", "[A]\n", Op::RemoveSection, "B", nullptr, nullptr, WriteResult::Unchanged,
       "[A]\n"},
      {"empty section added", "[A]\nx=1\n", Op::AddSection, "B.C", nullptr, nullptr, WriteResult::Written,
       "[A]\nx=1\n[B.C]\n"},
      {"existing section is not emptied", "[A]\nx=1\n", Op::AddSection, "a", nullptr, nullptr,
       WriteResult::Unchanged, "[A]\nx=1\n"},
      {"section content replaced, comment kept", "[A]\nx=1\n;c\ny=2\n[B]\n", Op::ReplaceSection, "A", nullptr,
       nullptr, WriteResult::Written, "[A]\np=1\nq=2\n;c\n[B]\n"},
      {"section created by a section write", "[B]\n", Op::ReplaceSection, "A", nullptr, nullptr,
       WriteResult::Written, "[B]\n[A]\np=1\nq=2\n"},
      // A UTF-8 byte-order mark is not part of the first line, and stays.
      {"byte-order mark: first section found", "\xEF\xBB\xBF[A]\nk=1\n", Op::Set, "A", "k", "2",
       WriteResult::Written, "\xEF\xBB\xBF[A]\nk=2\n"},
      {"byte-order mark: first section not added twice", "\xEF\xBB\xBF[A]\n", Op::AddSection, "a", nullptr,
       nullptr, WriteResult::Unchanged, "\xEF\xBB\xBF[A]\n"},
      {"byte-order mark kept when the first section goes", "\xEF\xBB\xBF[A]\nk=1\n[B]\n", Op::RemoveSection,
       "A", nullptr, nullptr, WriteResult::Written, "\xEF\xBB\xBF[B]\n"},
      {"byte-order mark alone: section after it", "\xEF\xBB\xBF", Op::Set, "A", "k", "v", WriteResult::Written,
       "\xEF\xBB\xBF[A]\nk=v\n"},
  };
  for (const EditCase& c : cases) {
    std::filesystem::remove(file);
    if (c.before) writeFile(file, *c.before);
    EXPECT_EQ(applyEdit(file, c), c.result) << c.name;
    if (c.after) {
      EXPECT_EQ(readFile(file), *c.after) << c.name;
    } else {
      EXPECT_FALSE(std::filesystem::exists(file)) << c.name;
    }
    EXPECT_EQ(folderEntries(folder).size(), c.after ? 1u : 0u) << c.name << ": no temporary file";
  }
}

TEST_F(ProfileWrite, WinApiFormsWriteRemoveAndFlush) {
  EXPECT_TRUE(WritePrivateProfileStringA("S", "a", "1", file.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringA("S", "b", "2", file.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringA("S", "a", nullptr, file.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringA("S", "gone", nullptr, file.c_str())) << "removing what is not there";
  EXPECT_TRUE(WritePrivateProfileSectionA("T", "x=1\0y=2\0", file.c_str()));
  EXPECT_EQ(readFile(file), "[S]\nb=2\n[T]\nx=1\ny=2\n");
  EXPECT_TRUE(WritePrivateProfileStringA("S", nullptr, nullptr, file.c_str()));
  EXPECT_EQ(readFile(file), "[T]\nx=1\ny=2\n");
  EXPECT_TRUE(WritePrivateProfileSectionA("T", "", file.c_str()));
  EXPECT_EQ(readFile(file), "[T]\n");
  EXPECT_FALSE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str())) << "the flush reports 0";
  EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "k", "v", file.c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", nullptr));
  EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", ""));
}

TEST_F(ProfileWrite, UnsafeNamesAndTextsAreRefused) {
  const std::string original = "[A]\nk=1\n";
  writeFile(file, original);
  struct Case {
    const char* name;
    std::string section, key, text;
  } cases[] = {
      {"] in section", "a]b", "k", "v"},        {"LF in section", "a\nb", "k", "v"},
      {"CR in section", "a\rb", "k", "v"},       {"NUL in section", std::string("a\0b", 3), "k", "v"},
      {"= in key", "A", "a=b", "v"},             {"[ leading key", "A", "[x", "v"},
      {"; leading key", "A", " ;x", "v"},        {"LF in key", "A", "a\nb", "v"},
      {"NUL in key", "A", std::string("a\0b", 3), "v"},
      {"LF in value", "A", "k", "v\n[Evil]\nx=1"}, {"CR in value", "A", "k", "a\rb"},
      {"NUL in value", "A", "k", std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(profile::writeValue(file, c.section, c.key, c.text), WriteResult::Refused) << c.name;
    EXPECT_EQ(readFile(file), original) << c.name;
  }
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "x\r\ny=2", file.c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA("A]", nullptr, nullptr, file.c_str()));
  EXPECT_FALSE(WritePrivateProfileSectionA("A", "ok=1\0[Evil]\0", file.c_str()));
  EXPECT_FALSE(WritePrivateProfileSectionA("A", "a=1\rb=2\0", file.c_str()));
  EXPECT_EQ(readFile(file), original);
}

// Another program changes the file: the next call sees it, however it changed.
TEST_F(ProfileWrite, ParsedCopyFollowsChangesByOthers) {
  writeFile(file, "[A]\nk=1\n");
  settle();
  EXPECT_EQ(value(file, "A", "k"), "1");
  EXPECT_EQ(value(file, "A", "k"), "1");

  // Replaced by rename, same size.
  writeFile(folder + "/next", "[A]\nk=2\n");
  std::filesystem::rename(folder + "/next", file);
  EXPECT_EQ(value(file, "A", "k"), "2");

  // Rewritten in place, same size, then its mtime put back: ctime still moves.
  settle();
  EXPECT_EQ(value(file, "A", "k"), "2");
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  writeFile(file, "[A]\nk=3\n");
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  EXPECT_EQ(value(file, "A", "k"), "3");

  // Our own write, then an in-place change right away (inside the racy window).
  EXPECT_TRUE(WritePrivateProfileStringA("A", "k", "4", file.c_str()));
  writeFile(file, "[A]\nk=5\n");
  EXPECT_EQ(value(file, "A", "k"), "5");

  std::filesystem::remove(file);
  EXPECT_EQ(value(file, "A", "k"), "<none>");
}

// A replacement of the same size whose times are the old file's (a copy
// that kept them, or a clock that did not move) is told apart by its inode.
TEST_F(ProfileWrite, AReplacementWithTheSameSizeAndTimesIsSeen) {
  profile::FaultyFileSystem faulty;
  profile::ScopedFileSystem scoped(faulty);
  const std::int64_t longAgo = faulty.nowNs() - 10'000'000'000;
  faulty.freezeStamps(longAgo % 1'000'000'000 ? longAgo : longAgo + 1);  // old enough to trust the copy
  writeFile(file, "[A]\nk=1\n");
  EXPECT_EQ(value(file, "A", "k"), "1");
  faulty.resetCounts();
  EXPECT_EQ(value(file, "A", "k"), "1");
  ASSERT_EQ(faulty.calls(profile::FileOperation::Read), 0) << "the copy is trusted";

  writeFile(folder + "/next", "[A]\nk=2\n");
  std::filesystem::rename(folder + "/next", file);
  EXPECT_EQ(value(file, "A", "k"), "2");
}

// Puts bytes over the start of the file without cutting it, as an editor
// that rewrites a file in place does.
void editInPlace(const std::string& file, std::string_view bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

// Another program edits the file in place right after our own write, in the
// same clock tick and keeping its size, so that no stamp moves: the next read
// and the next write still see its edit.
TEST_F(ProfileWrite, AnEditInTheTickOfOurOwnWriteIsSeen) {
  profile::FaultyFileSystem faulty;
  for (const bool readFirst : {true, false}) {
    writeFile(file, "[A]\nk=1\nj=0\n");
    profile::ScopedFileSystem scoped(faulty);
    faulty.clearFaults();
    std::int64_t tick = faulty.nowNs();
    faulty.freezeStamps(tick % 1'000'000'000 ? tick : tick + 1);  // a fine-grained stamp
    EXPECT_TRUE(WritePrivateProfileStringA("A", "k", "2", file.c_str()));
    editInPlace(file, "[A]\nk=3\nj=0\n");
    if (readFirst) {
      EXPECT_EQ(value(file, "A", "k"), "3");
    }
    EXPECT_TRUE(WritePrivateProfileStringA("A", "j", "9", file.c_str()));
    EXPECT_EQ(readFile(file), "[A]\nk=3\nj=9\n") << (readFirst ? "after a read" : "write after write");
  }
  // Once the file is older than the window, its copy is trusted again.
  profile::ScopedFileSystem scoped(faulty);
  settle();
  EXPECT_EQ(value(file, "A", "j"), "9");
  faulty.resetCounts();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(value(file, "A", "k"), "3");
  EXPECT_EQ(faulty.calls(profile::FileOperation::Stat), 3);
  EXPECT_EQ(faulty.calls(profile::FileOperation::Read), 0);
}

TEST_F(ProfileWrite, UnchangedFileCostsOneStatPerCall) {
  writeFile(file, "[A]\nk=1\n");
  settle();
  profile::FaultyFileSystem counting;
  profile::ScopedFileSystem scoped(counting);
  EXPECT_EQ(value(file, "A", "k"), "1");  // parses
  counting.resetCounts();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(value(file, "A", "k"), "1");
  EXPECT_EQ(counting.calls(profile::FileOperation::Stat), 5);
  EXPECT_EQ(counting.calls(profile::FileOperation::Open), 0);
  EXPECT_EQ(counting.calls(profile::FileOperation::Read), 0);

  counting.resetCounts();
  {
    profile::ConsistentReads once;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(value(file, "A", "k"), "1");
    EXPECT_TRUE(WritePrivateProfileStringA("A", "k", "2", file.c_str()));
    EXPECT_EQ(value(file, "A", "k"), "2") << "a write inside the scope is seen";
  }
  EXPECT_EQ(counting.calls(profile::FileOperation::Read), 0) << "the copy is reused by the write";
  EXPECT_LE(counting.calls(profile::FileOperation::Stat), 2);
}

}  // namespace

namespace {

// The real file system, except that a write of several pieces puts down at
// most a few bytes per call, cutting pieces anywhere.
class TrickleFileSystem final : public profile::FileSystem {
 public:
  profile::FileSystem& real = profile::posixFileSystem();
  long writePiecesAt(int fd, std::span<const std::string_view> pieces, std::int64_t offset) override {
    std::vector<std::string_view> cut;
    std::size_t budget = 5;
    for (std::string_view p : pieces) {
      if (budget == 0) break;
      cut.push_back(p.substr(0, budget));
      budget -= cut.back().size();
    }
    ++calls;
    return real.writePiecesAt(fd, cut, offset);
  }
  int open(const std::string& p, int f, unsigned m) override { return real.open(p, f, m); }
  int close(int fd) override { return real.close(fd); }
  long readAt(int fd, char* b, std::size_t n, std::int64_t o) override { return real.readAt(fd, b, n, o); }
  long writeAt(int fd, const char* d, std::size_t n, std::int64_t o) override { return real.writeAt(fd, d, n, o); }
  int fsync(int fd) override { return real.fsync(fd); }
  int truncate(int fd, std::int64_t l) override { return real.truncate(fd, l); }
  int allocate(int fd, std::int64_t l) override { return real.allocate(fd, l); }
  int chmod(int fd, std::uint32_t m) override { return real.chmod(fd, m); }
  int chown(int fd, std::uint32_t o, std::uint32_t g) override { return real.chown(fd, o, g); }
  int rename(const std::string& a, const std::string& b) override { return real.rename(a, b); }
  int unlink(const std::string& p) override { return real.unlink(p); }
  int stat(const std::string& p, profile::FileStatus& s) override { return real.stat(p, s); }
  int lstat(const std::string& p, profile::FileStatus& s) override { return real.lstat(p, s); }
  int fstat(int fd, profile::FileStatus& s) override { return real.fstat(fd, s); }
  int readlink(const std::string& p, std::string& t) override { return real.readlink(p, t); }
  int lock(int fd, profile::LockMode m) override { return real.lock(fd, m); }
  int currentFolder(std::string& f) override { return real.currentFolder(f); }
  int listFolder(const std::string& f, std::vector<std::string>& n) override { return real.listFolder(f, n); }
  std::int64_t nowNs() override { return real.nowNs(); }
  std::int64_t steadyNs() override { return real.steadyNs(); }
  void pause(std::int64_t ns) override { real.pause(ns); }
  int calls = 0;
};

}  // namespace

// A write that the kernel cuts short, inside a piece or at its end, goes on
// where it stopped: the file holds every byte once, in order.
TEST(ProfileWritePieces, ShortWritesAreContinued) {
  const std::string folder = testing_support::freshDir("trickle");
  const std::string file = writeFile(folder + "/t.ini", "; head\n[A]\nk=old\n; tail\n[B]\nx=1\n");
  TrickleFileSystem trickle;
  {
    profile::ScopedFileSystem scoped(trickle);
    EXPECT_TRUE(WritePrivateProfileStringA("A", "k", "a longer value", file.c_str()));
  }
  EXPECT_EQ(readFile(file), "; head\n[A]\nk=a longer value\n; tail\n[B]\nx=1\n");
  EXPECT_GT(trickle.calls, 5);
}
