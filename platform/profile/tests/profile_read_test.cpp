// Reading INI files: matching, trimming, listings, buffer rules, odd files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/profile/profile.h"
#include "platform/profile/tests/test_files.h"
#include "platform/testing/test_support.h"

using namespace profile_test;

namespace {

const char* const kFixture =
    "k0=before any section\n"
    "; a comment\n"
    "[Alpha]\n"
    "  key1 = value one  \n"
    "Key2=\"quoted\"\n"
    "key3='single'\n"
    "key4=\"mismatched'\n"
    "key1=second\n"
    "  ;indented comment\n"
    "bare line\n"
    "[abc\n"
    "=empty key\n"
    "x=\n"
    "[beta]\r\n"
    "k=v\r\n"
    "[ALPHA]\n"
    "k=dup\n"
    "[\xc3\x89]\n"
    "k=e\n"
    "[]\n"
    "k=nameless";

class ProfileRead : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)profile::useFileSystem(profile::posixFileSystem());
    file = writeFile(testing_support::freshDir("read") + "/fixture.ini", kFixture);
  }
  std::string file;
};

struct ValueCase {
  const char* name;
  const char* section;
  const char* key;
  const char* fallback;
  const char* expected;
};

// Every key is looked up through the `value` helper, so the fallback, quotes and trimming go
// through the same path as callers. "ALPHA"/"k" gives the default because the lookup stops at the
// first section whose name folds to "alpha" (the `[Alpha]` block), which has no k. The bytes C3 89
// and C3 A9 differ only in a non-ASCII byte, so they do not fold.
TEST_F(ProfileRead, ValuesFollowTheMatchingAndTrimmingRules) {
  const ValueCase cases[] = {
      {"case of A to Z folds, blanks trimmed, first key wins", "alpha", "KEY1", "d", "value one"},
      {"double quotes removed", "Alpha", "key2", "d", "quoted"},
      {"single quotes removed", "Alpha", "key3", "d", "single"},
      {"mismatched quotes kept", "Alpha", "key4", "d", "\"mismatched'"},
      {"key-less line reads empty", "Alpha", "bare line", "d", ""},
      {"empty value is not the default", "Alpha", "x", "d", ""},
      {"empty key", "Alpha", "", "d", "empty key"},
      {"missing key gives the default", "Alpha", "nope", "d", "d"},
      {"default loses trailing blanks", "Alpha", "nope", "dflt \t ", "dflt"},
      {"null default is empty", "Alpha", "nope", nullptr, ""},
      {"only the first of equal sections is read", "ALPHA", "k", "d", "d"},
      {"CRLF ending is not part of the value", "BETA", "K", "d", "v"},
      {"names are trimmed like the file's", "  beta\t", " k ", "d", "v"},
      {"non-ASCII letters do not fold", "\xc3\xa9", "k", "d", "d"},
      {"non-ASCII name matches itself", "\xc3\x89", "k", "d", "e"},
      {"section without a name", "", "k", "d", "nameless"},
      {"lines before the first section belong to none", "", "k0", "d", "d"},
      {"missing section", "gamma", "k", "d", "d"},
      {"comment is no key", "Alpha", "; a comment", "d", "d"},
  };
  for (const ValueCase& c : cases) EXPECT_EQ(value(file, c.section, c.key, c.fallback), c.expected) << c.name;
}

TEST_F(ProfileRead, ListingsKeepFileOrderAndSpelling) {
  // Names keep their spelling, duplicates included. Lines come from the first matching section,
  // trimmed around "=", with quotes, key-less lines and "[abc" kept and comments dropped. The key
  // listing drops the empty key but keeps the repeated key1.
  EXPECT_EQ(sectionNames(file), "Alpha|beta|ALPHA|\xc3\x89|");
  EXPECT_EQ(sectionLines(file, "ALPHA"),
            "key1=value one|Key2=\"quoted\"|key3='single'|key4=\"mismatched'|key1=second|bare line|[abc|"
            "=empty key|x=|");
  EXPECT_EQ(keyNames(file, "alpha"), "key1|Key2|key3|key4|key1|bare line|[abc|x|");
  EXPECT_EQ(sectionLines(file, "gamma"), "");
  // A null section lists the section names, like the dedicated call.
  std::string buffer(256, '\x7f');
  const auto n = GetPrivateProfileStringA(nullptr, nullptr, "", buffer.data(), 256, file.c_str());
  EXPECT_EQ(shown(buffer.substr(0, n)), sectionNames(file));
}

// A byte-order mark is skipped only at offset 0; after the first line it makes "[B]" an ordinary
// key-less line of A, so only A is listed.
TEST_F(ProfileRead, AByteOrderMarkIsNotPartOfTheFirstLine) {
  writeFile(file, "\xEF\xBB\xBF[First]\nk=1\n[Second]\nk=2\n");
  EXPECT_EQ(sectionNames(file), "First|Second|");
  EXPECT_EQ(value(file, "first", "k"), "1");
  // Only at the start of the file.
  writeFile(file, "[A]\n\xEF\xBB\xBF[B]\n");
  EXPECT_EQ(sectionNames(file), "A|");
}

TEST_F(ProfileRead, ListBufferRules) {
  // A cut list always ends with two NULs inside the buffer and returns size minus 2. For size 7
  // that is "ab|cd||" and 5, with "cde" cut to "cd". From 8 on the whole list fits and 7 is
  // returned. Sizes 0, 1 and 2 return 0 and write only 0, 1 or 2 NULs.
  writeFile(file, "[ab]\n[cde]\n");  // full list "ab|cde|" is 7 characters, 8 with the last NUL
  struct Case {
    std::uint32_t size;
    std::uint32_t result;
    const char* stored;  // the first result + 2 bytes (or fewer for tiny buffers)
  } cases[] = {
      {0, 0, ""}, {1, 0, "|"}, {2, 0, "||"}, {5, 3, "ab|||"}, {7, 5, "ab|cd||"}, {8, 7, "ab|cde||"}, {64, 7, "ab|cde||"},
  };
  for (const Case& c : cases) {
    std::string buffer(80, '#');
    EXPECT_EQ(GetPrivateProfileSectionNamesA(buffer.data(), c.size, file.c_str()), c.result) << c.size;
    const std::size_t shownBytes = std::strlen(c.stored);
    EXPECT_EQ(shown(buffer.substr(0, shownBytes)), c.stored) << c.size;
    // For size 64, shownBytes is 8 and byte 64 is checked. For size 0, byte 0 is checked.
    EXPECT_EQ(buffer[std::max<std::size_t>(c.size, shownBytes)], '#') << "written past the buffer, size " << c.size;
  }
}

// A value is cut to size minus 1 characters plus a NUL, and the count returned leaves out the NUL:
// size 4 gives "abc" and 3. Size 0 writes nothing, so buffer[0] must stay '#'.
TEST_F(ProfileRead, TextBufferRules) {
  writeFile(file, "[s]\nk=abcdef\n");
  struct Case {
    std::uint32_t size;
    std::uint32_t result;
    const char* stored;
  } cases[] = {{0, 0, ""}, {1, 0, ""}, {4, 3, "abc"}, {6, 5, "abcde"}, {7, 6, "abcdef"}, {100, 6, "abcdef"}};
  for (const Case& c : cases) {
    std::string buffer(120, '#');
    EXPECT_EQ(GetPrivateProfileStringA("s", "k", "", buffer.data(), c.size, file.c_str()), c.result) << c.size;
    if (c.size > 0) {
      EXPECT_STREQ(buffer.c_str(), c.stored) << c.size;
    }
    EXPECT_EQ(buffer[c.size], '#') << c.size;
  }
  // The section form follows the list rule.
  std::string buffer(16, '#');
  // "k=abcdef" in 6 bytes is cut to "k=ab" and two NULs, so the result is 6 minus 2.
  EXPECT_EQ(GetPrivateProfileSectionA("s", buffer.data(), 6, file.c_str()), 4u);
  EXPECT_EQ(shown(buffer.substr(0, 6)), "k=ab||");
}

// A missing path, a folder given as the file, and an empty path must all read like an empty file.
TEST_F(ProfileRead, MissingOrUnusableFilesReadAsEmpty) {
  const std::string folder = testing_support::freshDir("read-missing");
  const std::string missing = folder + "/missing.ini";
  for (const std::string& f : {missing, folder, std::string()}) {
    std::string buffer(8, '#');
    EXPECT_EQ(GetPrivateProfileSectionNamesA(buffer.data(), 8, f.c_str()), 0u) << f;
    // Even with a result of 0, the names list still writes its two terminating NULs.
    EXPECT_EQ(buffer.substr(0, 2), std::string("\0\0", 2)) << f;
    EXPECT_EQ(value(f, "s", "k", "d"), "d") << f;
    EXPECT_EQ(sectionLines(f, "s"), "") << f;
  }
  EXPECT_EQ(folderEntries(folder), std::vector<std::string> {}) << "reads create no file";
  EXPECT_EQ(value(missing, "s", "k", "d"), "d");
  // A null buffer with a nonzero size must return 0 rather than write.
  EXPECT_EQ(GetPrivateProfileSectionNamesA(nullptr, 10, missing.c_str()), 0u);
}

TEST_F(ProfileRead, MalformedFilesReadWithoutHarm) {
  // A "[" without "]", a 1 MB line, a line with NUL bytes, CR alone, no final line ending.
  std::string bytes = "[open\nk=1\n[S]\nlong=" + std::string(1 << 20, 'x') + "\nnul=a";
  bytes += std::string("\0b", 2);
  bytes += "\nafter=ok\ncr=a\rb\n[T]\nlast=end";
  writeFile(file, bytes);
  EXPECT_EQ(sectionNames(file), "S|T|");
  std::string big(2 << 20, '\0');
  // The 1 MB value comes back whole when the buffer is large enough, so no line length limit
  // applies below that.
  EXPECT_EQ(GetPrivateProfileStringA("S", "long", "", big.data(), 2 << 20, file.c_str()), 1u << 20);
  EXPECT_EQ(value(file, "S", "nul"), "<none>") << "a line holding NUL is junk";
  EXPECT_EQ(value(file, "S", "after"), "ok");
  // A lone CR is not a line ending, so it stays inside the value.
  EXPECT_EQ(value(file, "S", "cr"), "a\rb");
  EXPECT_EQ(value(file, "T", "last"), "end");

  // The seeded generator makes the junk file the same on every run. Only the absence of a crash is
  // checked, so both results are discarded.
  std::mt19937 random(7);
  std::string junk(200000, '\0');
  for (char& c : junk) c = static_cast<char>(random() & 0xff);
  writeFile(file, junk);
  char buffer[4096];
  (void)GetPrivateProfileSectionNamesA(buffer, sizeof buffer, file.c_str());
  (void)GetPrivateProfileStringA("a", "b", "", buffer, sizeof buffer, file.c_str());
}

// The current folder is changed for the process. EXPECT does not return early, so it is restored
// before the check through the absolute path.
TEST_F(ProfileRead, RelativeNamesAreTakenFromTheCurrentFolder) {
  const std::string folder = testing_support::freshDir("read-relative");
  writeFile(folder + "/rel.ini", "[s]\nk=here\n");
  const std::string before = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  EXPECT_EQ(value("rel.ini", "s", "k"), "here");
  EXPECT_TRUE(WritePrivateProfileStringA("s", "j", "new", "rel.ini"));
  std::filesystem::current_path(before);
  EXPECT_EQ(value(folder + "/rel.ini", "s", "j"), "new");
}

}  // namespace

namespace {

TEST(IniDocumentIndex, PrefixRangesHoldExactlyTheNamesThatBeginWithThePrefix) {
  // Runs of every length around the doubling steps, between neighbours that
  // sort just before and just after them.
  for (int run = 0; run <= 40; ++run) {
    // "a", "AB" and "aa" sort before "ab." once case is folded. The run names all have four
    // digits, so they sort among themselves.
    std::string bytes = "[a]\n[AB]\n[aa]\n";
    for (int i = 0; i < run; ++i) bytes += "[Ab." + std::to_string(1000 + i) + "]\n";
    bytes += "[ab-]\n[ab/]\n[ac]\n[b]\n";  // "-" sorts before ".", "/" after it
    const profile::IniDocument doc(bytes);
    const auto names = [&](std::string_view prefix) {
      std::vector<std::string> out;
      for (const std::uint32_t s : doc.sectionsWithPrefix(prefix)) out.emplace_back(doc.sectionName(s));
      return out;
    };
    // Only the run names begin with "ab.". "aB" adds AB, ab- and ab/, and the empty prefix adds
    // all 7 fixed names.
    EXPECT_EQ(names("ab.").size(), static_cast<std::size_t>(run)) << run;
    EXPECT_EQ(names("aB").size(), static_cast<std::size_t>(run) + 3) << run;
    EXPECT_EQ(names("ab").front(), "AB") << "a name equal to the prefix comes first";
    EXPECT_EQ(names("ab").back(), "ab/") << run;
    EXPECT_EQ(names("").size(), static_cast<std::size_t>(run) + 7);
    EXPECT_TRUE(names("abc").empty());
    EXPECT_TRUE(names("c").empty());
  }
  // X and x fold to the same name, so their order in the range falls back to file order, 0 then 1.
  const profile::IniDocument doc("[X]\n[x]\n[X.y]\n");
  const auto same = doc.sectionsWithPrefix("x");
  ASSERT_EQ(same.size(), 3u);
  EXPECT_EQ(same[0], 0u) << "equal names keep file order";
  EXPECT_EQ(same[1], 1u);
}

TEST(IniDocumentIndex, FirstInFileOrderOfEveryRange) {
  // Names from a small alphabet in shuffled order: every sub-range of the
  // sorted index, short or spanning many blocks, against a plain search.
  std::uint32_t seed = 7;
  // A fixed linear congruential sequence; each name is 1 to 3 copies of one of a, b and c, so
  // equal names are common.
  const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  for (const int sections : {1, 15, 16, 17, 100, 700}) {
    std::string bytes;
    for (int s = 0; s < sections; ++s) bytes += "[" + std::string(1 + next() % 3, static_cast<char>('a' + next() % 3)) + "]\n";
    const profile::IniDocument doc(bytes);
    const auto all = doc.sectionsWithPrefix("");
    ASSERT_EQ(all.size(), static_cast<std::size_t>(sections));
    // At 700 sections only every seventh start is tried, which bounds the number of ranges. At 100
    // sections every one of the 5050 ranges is tried.
    const std::size_t step = sections > 100 ? 7 : 1;
    for (std::size_t from = 0; from < all.size(); from += step)
      for (std::size_t to = from + 1; to <= all.size(); ++to) {
        const auto range = all.subspan(from, to - from);
        // Section indexes count in file order, so the first in file order is the smallest index in
        // the range.
        ASSERT_EQ(doc.firstInFileOrder(range), *std::min_element(range.begin(), range.end()))
            << sections << " sections, " << from << " to " << to;
      }
  }
}

TEST(IniDocumentIndex, LookupsInSmallAndLargeFilesFindTheFirstMatch) {
  // The same sections and keys with few and with many other sections: a
  // name's first section in file order, whatever its case, and each key by
  // the trimming rules.
  for (const int others : {0, 50}) {
    // "[abc" has no "]" and stays a line of Job. " a b =3" gives key "a b", and the tab-framed Key
    // keeps its quotes, because entryValue does not strip them. The second section, [JOB], with
    // Order=9, must never be consulted.
    std::string bytes = "[Job]\n  Order = 1 \nOrder x=2\nbare\n[abc\n a b =3\n\tKey\t=\"q\"\r\n[JOB]\nOrder=9\n";
    for (int i = 0; i < others; ++i) bytes += "[Job." + std::to_string(i) + "]\nOrder=" + std::to_string(i) + "\n";
    const profile::IniDocument doc(bytes);
    const auto s = doc.findSection("job");
    ASSERT_TRUE(s) << others;
    EXPECT_EQ(*s, 0u) << "the first of equal names";
    // Sections match by whole name only, so "Jo" finds nothing.
    EXPECT_FALSE(doc.findSection("Jo")) << others;
    if (others) EXPECT_TRUE(doc.findSection("job.49"));
    const auto value = [&](std::string_view key) {
      const auto e = doc.findEntry(*s, key);
      return e ? std::string(doc.entryValue(*e)) : std::string("(none)");
    };
    // "Orde" and "Order=" match no key. "x" misses because the key is "Order x", and "bare" reads
    // as an empty value.
    const std::pair<std::string_view, std::string> cases[] = {
        {"ORDER", "1"}, {"Order x", "2"}, {"bare", ""}, {"[abc", ""}, {"a b", "3"},
        {"key", "\"q\""}, {"Orde", "(none)"}, {"Order=", "(none)"}, {"x", "(none)"}};
    for (const auto& [key, expected] : cases) EXPECT_EQ(value(key), expected) << key << ", " << others;
  }
}

}  // namespace
