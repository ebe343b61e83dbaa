// Writes of the tag store: what reaches the file and which message each
// successful change posts; refusals post nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/profile/faulty_file_system.h"
#include "platform/profile/profile.h"
#include "platform/testing/test_support.h"
#include "tagstore/tag_store.h"
#include "tagstore/tests/recording_owner.h"

namespace {

class TagStoreWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)profile::useFileSystem(profile::posixFileSystem());
    folder = testing_support::freshDir("store-write");
    owner.file = folder + "/tags.ini";
  }
  void fixture(const std::string& bytes) { std::ofstream(owner.file, std::ios::binary) << bytes; }
  std::string contents() {
    std::ifstream in(owner.file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void expectPosted(std::size_t index, unsigned message, const char* path, const char* oldValue,
                    const char* newValue, long lParam) {
    ASSERT_LT(index, owner.posted.size());
    const PostedEvent& e = owner.posted[index];
    EXPECT_EQ(e.message, message) << index;
    EXPECT_EQ(e.record.path, path) << index;
    EXPECT_EQ(e.record.oldValue, oldValue) << index;
    EXPECT_EQ(e.record.newValue, newValue) << index;
    EXPECT_EQ(e.lParam, lParam) << index;
  }

  std::string folder;
  RecordingOwner owner;
  CTagStore store {owner};
};

TEST_F(TagStoreWrite, SetMethodsPostAddedThenChanged) {
  EXPECT_TRUE(store.SetString("N.t", "v1"));  // creates the file and the node
  EXPECT_TRUE(store.SetString("N.t", "v2"));
  EXPECT_TRUE(store.SetString("N.t", "v2"));
  EXPECT_TRUE(store.SetString("n.u", "x"));   // the node exists in another spelling
  EXPECT_EQ(contents(), "[N]\nt=v2\nu=x\n");
  ASSERT_EQ(owner.posted.size(), 4u);
  expectPosted(0, WM_TAGADDED, "N.t", "", "v1", 1);
  expectPosted(1, WM_TAGCHANGED, "N.t", "v1", "v2", 0);
  expectPosted(2, WM_TAGCHANGED, "N.t", "v2", "v2", 0);
  expectPosted(3, WM_TAGADDED, "n.u", "", "x", 0);
  EXPECT_EQ(owner.refreshes, 4);
}

TEST_F(TagStoreWrite, TypedSetsWriteTheirTexts) {
  struct Case {
    const char* name;
    bool (*set)(CTagStore&);
    const char* text;
  } cases[] = {
      {"true", [](CTagStore& s) { return s.SetBool("T.v", true); }, "TRUE"},
      {"false", [](CTagStore& s) { return s.SetBool("T.v", false); }, "FALSE"},
      {"int", [](CTagStore& s) { return s.SetInt("T.v", -2147483647 - 1); }, "-2147483648"},
      {"float with a big exponent", [](CTagStore& s) { return s.SetFloat("T.v", 1e20f); }, "1e+020"},
      {"float with a small exponent", [](CTagStore& s) { return s.SetFloat("T.v", 1.5e-5f); }, "1.5e-005"},
      {"float rounded to six digits", [](CTagStore& s) { return s.SetFloat("T.v", 123456789.0f); }, "1.23457e+008"},
      {"plain float", [](CTagStore& s) { return s.SetFloat("T.v", 0.1f); }, "0.1"},
  };
  // The first write adds the tag in a new node; each later one changes it from the text before.
  std::string previous;
  for (const Case& c : cases) {
    owner.posted.clear();
    EXPECT_TRUE(c.set(store)) << c.name;
    EXPECT_EQ(store.GetString("T.v", "<none>"), c.text) << c.name;
    ASSERT_EQ(owner.posted.size(), 1u) << c.name;
    const PostedEvent& e = owner.posted[0];
    EXPECT_EQ(e.message, previous.empty() ? WM_TAGADDED : WM_TAGCHANGED) << c.name;
    EXPECT_EQ(e.lParam, previous.empty() ? 1 : 0) << c.name;
    EXPECT_EQ(e.record.path, "T.v") << c.name;
    EXPECT_EQ(e.record.oldValue, previous) << c.name;
    EXPECT_EQ(e.record.newValue, c.text) << c.name;
    previous = c.text;
  }
  EXPECT_TRUE(store.SetBool("T.b", false));
  EXPECT_FALSE(store.GetBool("T.b", true));
}

TEST_F(TagStoreWrite, RefusedWritesChangeNothingAndPostNothing) {
  fixture("[A]\nk=1\n[E]\n[E.Child]\n");
  const std::string before = contents();
  EXPECT_FALSE(store.SetString("x", "v")) << "no dot";
  EXPECT_FALSE(store.SetString("A.k:y", "v"));
  EXPECT_FALSE(store.SetString("A;B.k", "v"));
  EXPECT_FALSE(store.SetString("A.k", "one\n[Evil]\nx=1"));
  EXPECT_FALSE(store.SetString("A.k", "cr\rhere"));
  EXPECT_FALSE(store.SetString(std::string("A.k\0z", 5), "v"));
  EXPECT_FALSE(store.SetString("A].k", "v"));
  EXPECT_FALSE(store.SetString("A.=k", "v"));
  EXPECT_FALSE(store.AddNode("New:Node"));
  EXPECT_FALSE(store.AddNode("New;Node"));
  EXPECT_EQ(contents(), before);
  EXPECT_TRUE(owner.posted.empty());
  EXPECT_EQ(owner.refreshes, 0);
}

TEST_F(TagStoreWrite, ExistenceChecksAskForTheKey) {
  // "Child" is a child node of E, not a key: setting it adds a tag, deleting it removes nothing.
  fixture("[E]\n[E.Child]\n");
  EXPECT_TRUE(store.Exists("E.Child"));
  EXPECT_FALSE(store.DeleteTag("E.Child"));
  EXPECT_TRUE(store.SetString("E.Child", "v"));
  ASSERT_EQ(owner.posted.size(), 1u);
  expectPosted(0, WM_TAGADDED, "E.Child", "", "v", 0);
}

TEST_F(TagStoreWrite, DeleteTagKeepsTheNode) {
  fixture("[A]\nk=old\n");
  EXPECT_TRUE(store.DeleteTag("a.K"));
  EXPECT_EQ(contents(), "[A]\n");
  std::string node = "A";
  EXPECT_TRUE(store.NodeExists(node));
  EXPECT_FALSE(store.DeleteTag("A.k")) << "already gone";
  EXPECT_FALSE(store.DeleteTag("A")) << "a node, no tag";
  ASSERT_EQ(owner.posted.size(), 1u);
  expectPosted(0, WM_TAGDELETED, "a.K", "old", "", 0);
  EXPECT_EQ(owner.refreshes, 0) << "the control refreshes when it handles the message";
}

TEST_F(TagStoreWrite, AddNodeMakesOneEmptySection) {
  EXPECT_TRUE(store.AddNode("A.B"));  // on a missing file
  EXPECT_EQ(contents(), "[A.B]\n");
  EXPECT_FALSE(store.AddNode("A.B"));
  EXPECT_FALSE(store.AddNode("a")) << "exists through the section below it";
  EXPECT_EQ(store.Browse("A"), ";B;");
  EXPECT_EQ(store.Browse("A.B"), "");
  EXPECT_TRUE(store.SetString("A.C.t", "1"));
  ASSERT_EQ(owner.posted.size(), 2u);
  expectPosted(0, WM_NODEADDED, "A.B", "", "", 0);
  expectPosted(1, WM_TAGADDED, "A.C.t", "", "1", 1);
  EXPECT_EQ(contents(), "[A.B]\n[A.C]\nt=1\n");
}

TEST_F(TagStoreWrite, DeleteNodeTakesEverythingBelow) {
  fixture("[A]\nx=1\n; about a.b\n\n[a.b]\ny=2\n[AB]\nz=3\n; about A.B.C\n[A.B.C]\n; last\n");
  EXPECT_TRUE(store.DeleteNode("A"));
  EXPECT_EQ(contents(), "[AB]\nz=3\n; about A.B.C\n") << "each section goes whole, up to the next header";
  EXPECT_FALSE(store.DeleteNode("A"));
  EXPECT_FALSE(store.DeleteNode("Z"));
  ASSERT_EQ(owner.posted.size(), 1u);
  expectPosted(0, WM_NODEDELETED, "A", "", "", 0);

  fixture("[P]\nk=1\n[P.C]\n");
  EXPECT_TRUE(store.DeleteNode("P.C"));
  EXPECT_EQ(contents(), "[P]\nk=1\n") << "the parent keeps its section";
}

TEST_F(TagStoreWrite, DeleteNodeRemovesEveryMatchingSectionWhole) {
  struct Case {
    const char* name;
    const char* file;
    const char* node;
    const char* after;
  } cases[] = {
      {"every spelling and repeat, the sections between stay", "[A.x]\n[K]\nk=1\n[a.X]\n[A]\n[A-y]\n[A.]\nq=1\n",
       "a", "[K]\nk=1\n[A-y]\n"},
      {"lines before the first header stay", "top=1\n; note\n[N]\nk=1\n[O]\n", "N", "top=1\n; note\n[O]\n"},
      {"CRLF, a byte-order mark and a last line without an ending",
       "\xEF\xBB\xBF[N]\r\nk=1\r\n[M]\r\nm=1\r\n[N.c]\r\nz=1", "N", "\xEF\xBB\xBF[M]\r\nm=1\r\n"},
      {"the empty path takes the names beginning with a dot", "[]\ne=1\n[.x]\n[.x.y]\nq=1\n[x]\n", "",
       "[]\ne=1\n[x]\n"},
      {"blanks inside a name count", "[N .x]\n[N]\nk=1\n[N .x.y]\n", "N ", "[N]\nk=1\n"},
  };
  for (const Case& c : cases) {
    fixture(c.file);
    owner.posted.clear();
    EXPECT_TRUE(store.DeleteNode(c.node)) << c.name;
    EXPECT_EQ(contents(), c.after) << c.name;
    ASSERT_EQ(owner.posted.size(), 1u) << c.name;
    expectPosted(0, WM_NODEDELETED, c.node, "", "", 0);
  }
}

// However many sections the node has, they go in one locked rewrite: a
// write stopped at any step leaves the file as it was and posts nothing.
TEST_F(TagStoreWrite, DeleteNodeIsOneRewriteThatGoesWholeOrNotAtAll) {
  const std::string before = "[A]\nx=1\n[B]\nb=1\n[A.1]\n[A.2]\ny=2\n[C]\n[a.3]\n";
  const std::string after = "[B]\nb=1\n[C]\n";
  {
    fixture(before);
    profile::FaultyFileSystem counting;
    profile::ScopedFileSystem scoped(counting);
    EXPECT_TRUE(store.DeleteNode("A"));
    EXPECT_EQ(counting.calls(profile::FileOperation::Rename), 1);
  }
  EXPECT_EQ(contents(), after);
  for (long calls = 0;; ++calls) {
    fixture(before);
    owner.posted.clear();
    bool deleted;
    {
      profile::FaultyFileSystem faulty;
      profile::ScopedFileSystem scoped(faulty);
      faulty.stopAfter(calls);
      deleted = store.DeleteNode("A");
    }
    const std::string where = "stopped after " + std::to_string(calls) + " calls";
    if (deleted) {
      EXPECT_EQ(contents(), after) << where;
      EXPECT_EQ(owner.posted.size(), 1u) << where;
      break;
    }
    EXPECT_EQ(contents(), before) << where;
    EXPECT_TRUE(owner.posted.empty()) << where;
    ASSERT_LT(calls, 100) << "the delete never completes";
  }
}

// The INI functions trim blanks from the ends of section and key names, so
// a node path or tag name with a blank at either end could only ever reach a
// differently named section or key: every method treats it as naming no tag
// and no section of its own. Blanks inside a path, and node paths that exist
// through sections below them, keep their literal meaning.
TEST_F(TagStoreWrite, NamesWithBlanksAtEitherEndNameNothing) {
  const std::string before = "[N]\nk=v\n[N.c]\nc=1\n[M .x]\n";
  const char* const paths[] = {"N .k", " N.k", "N. k", "N.k ", "N\t.k", "N.k\t", " N.c.c", "N.c .c", "N.c. c"};
  for (const char* path : paths) {
    fixture(before);
    EXPECT_FALSE(store.SetString(path, "w")) << path;
    EXPECT_FALSE(store.SetBool(path, true)) << path;
    EXPECT_FALSE(store.SetInt(path, 1)) << path;
    EXPECT_FALSE(store.SetFloat(path, 1.5f)) << path;
    EXPECT_EQ(store.GetString(path, "d"), "d") << path;
    EXPECT_FALSE(store.GetBool(path, false)) << path;
    EXPECT_EQ(store.GetInt(path, -1), -1) << path;
    EXPECT_EQ(store.GetFloat(path, -1), -1) << path;
    EXPECT_FALSE(store.IsString(path)) << path;
    EXPECT_FALSE(store.IsBool(path)) << path;
    EXPECT_FALSE(store.IsInt(path)) << path;
    EXPECT_FALSE(store.IsFloat(path)) << path;
    EXPECT_FALSE(store.Exists(path)) << path;
    EXPECT_FALSE(store.DeleteTag(path)) << path;
    EXPECT_EQ(contents(), before) << path;
  }
  fixture(before);
  for (const char* node : {"N ", " N", "N\t", "N.c "}) {
    std::string path = node;
    EXPECT_FALSE(store.AddNode(node)) << node;
    EXPECT_FALSE(store.DeleteNode(node)) << node;
    EXPECT_FALSE(store.Exists(node)) << node;
    EXPECT_FALSE(store.NodeExists(path)) << node;
    EXPECT_EQ(path, node);
    EXPECT_EQ(store.Browse(node), "") << node;
  }
  EXPECT_EQ(contents(), before);
  EXPECT_TRUE(owner.posted.empty());
  // "M " exists through the section "M .x" below it, as it is written there.
  std::string path = "m ";
  EXPECT_TRUE(store.NodeExists(path));
  EXPECT_EQ(path, "M ");
  EXPECT_TRUE(store.Exists("M "));
  EXPECT_EQ(store.Browse("M "), ";x;");
  EXPECT_TRUE(store.SetString("M .x.t", "1"));
  EXPECT_EQ(store.GetString("M .x.t", ""), "1");
  EXPECT_TRUE(store.Exists("M .x.t"));
  EXPECT_FALSE(store.AddNode("M ")) << "it exists";
  EXPECT_TRUE(store.DeleteNode("M "));
  EXPECT_EQ(contents(), "[N]\nk=v\n[N.c]\nc=1\n");
}

// An empty tag name or node path names no key or section, as a name with
// blanks at its ends does: writers refuse it and no reader finds one, not
// even in a file written elsewhere that holds "=v" lines and a "[]" section.
// The empty node path still lists and finds the top-level nodes.
TEST_F(TagStoreWrite, EmptyNamesNameNothing) {
  const std::string before = "[N]\nk=v\n=foreign\n[]\nk=hidden\n[N.c]\n";
  for (const char* path : {"N.", ".k", ".", "N.c."}) {
    fixture(before);
    EXPECT_FALSE(store.SetString(path, "w")) << path;
    EXPECT_FALSE(store.SetInt(path, 1)) << path;
    EXPECT_EQ(store.GetString(path, "d"), "d") << path;
    EXPECT_EQ(store.GetInt(path, -1), -1) << path;
    EXPECT_FALSE(store.IsString(path)) << path;
    EXPECT_FALSE(store.IsBool(path)) << path;
    EXPECT_FALSE(store.Exists(path)) << path;
    EXPECT_FALSE(store.DeleteTag(path)) << path;
    EXPECT_EQ(contents(), before) << path;
  }
  EXPECT_FALSE(store.AddNode(""));
  EXPECT_EQ(store.Browse("N"), ":k:;c;");
  EXPECT_EQ(store.Browse(""), ";N;");
  EXPECT_TRUE(store.Exists(".N")) << "the top-level node N";
  std::string path;
  EXPECT_FALSE(store.NodeExists(path)) << "no section begins with \".\"";
  EXPECT_EQ(contents(), before);
  EXPECT_TRUE(owner.posted.empty());
}

// A value reads back exactly as it was written, through the store and through
// the INI functions: a text the read would trim or unquote is stored in
// double quotes, every other text as it is.
TEST_F(TagStoreWrite, ValuesReadBackAsWritten) {
  struct Case {
    const char* name;
    std::string value;
    std::string line;  // as the file holds it
  };
  const Case cases[] = {
      {"plain", "a", "a"},
      {"blanks inside", "a  b", "a  b"},
      {"blanks at both ends", "  sp  ", "\"  sp  \""},
      {"a tab in front", "\tx", "\"\tx\""},
      {"a tab behind", "x\t", "\"x\t\""},
      {"in double quotes", "\"a\"", "\"\"a\"\""},
      {"in single quotes", "'a'", "\"'a'\""},
      {"quotes at both ends", "\"a\" b \"c\"", "\"\"a\" b \"c\"\""},
      {"blanks around quotes", " \"a\" ", "\" \"a\" \""},
      {"a lone quote", "\"", "\""},
      {"quotes that do not match", "\"a'", "\"a'"},
      {"empty", "", ""},
      {"a pair of quotes", "\"\"", "\"\"\"\""},
      {"a command with a quoted program", "\"/opt/my app/run\" --now", "\"/opt/my app/run\" --now"},
      {"a command with a quoted argument", "\"/opt/my app/run\" \"now\"", "\"\"/opt/my app/run\" \"now\"\""},
      {"a command with a blank behind", "run --now ", "\"run --now \""},
  };
  for (const Case& c : cases) {
    fixture("");
    ASSERT_TRUE(store.SetString("N.k", c.value)) << c.name;
    EXPECT_EQ(contents(), "[N]\nk=" + c.line + "\n") << c.name;
    EXPECT_EQ(store.GetString("N.k", "d"), c.value) << c.name;
    EXPECT_EQ(owner.posted.back().record.newValue, c.value) << c.name;
    ASSERT_TRUE(WritePrivateProfileStringA("N", "j", c.value.c_str(), owner.file.c_str())) << c.name;
    char buffer[64];
    const auto n = GetPrivateProfileStringA("N", "j", "d", buffer, sizeof buffer, owner.file.c_str());
    EXPECT_EQ(std::string(buffer, n), c.value) << c.name;
  }
  // Rewritten, the quotes go again when the new text needs none.
  ASSERT_TRUE(store.SetString("N.k", "  sp  "));
  ASSERT_TRUE(store.SetString("N.k", "plain"));
  EXPECT_EQ(contents(), "[N]\nk=plain\nj=\"run --now \"\n");
}

// IniFile naming a link to nothing: no method creates the file through it.
TEST_F(TagStoreWrite, DanglingLinkIsRefusedByEveryWrite) {
  const std::string target = folder + "/elsewhere.ini";
  std::filesystem::create_symlink(target, owner.file);
  EXPECT_FALSE(store.SetString("A.k", "v"));
  EXPECT_FALSE(store.SetInt("A.k", 1));
  EXPECT_FALSE(store.AddNode("A"));
  EXPECT_FALSE(store.DeleteTag("A.k"));
  EXPECT_FALSE(store.DeleteNode("A"));
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_TRUE(owner.posted.empty());
}

TEST_F(TagStoreWrite, ReadOnlyFileRefusesEveryWriteAndPostsNothing) {
  fixture("[A]\nk=1\n[A.B]\n");
  const std::string before = contents();
  profile::FaultyFileSystem faulty;
  profile::ScopedFileSystem scoped(faulty);
  faulty.makeReadOnlyFile(owner.file);
  EXPECT_FALSE(store.SetString("A.k", "2"));
  EXPECT_FALSE(store.SetString("A.n", "2"));
  EXPECT_FALSE(store.SetBool("A.k", true));
  EXPECT_FALSE(store.SetInt("A.k", 3));
  EXPECT_FALSE(store.SetFloat("A.k", 3.5f));
  EXPECT_FALSE(store.DeleteTag("A.k"));
  EXPECT_FALSE(store.AddNode("C"));
  EXPECT_FALSE(store.DeleteNode("A"));
  EXPECT_EQ(contents(), before);
  EXPECT_TRUE(owner.posted.empty());
  EXPECT_EQ(owner.refreshes, 0);
  EXPECT_EQ(store.GetString("A.k", ""), "1");
}

TEST_F(TagStoreWrite, ControlsOnOneFileSeeEachOther) {
  RecordingOwner otherOwner;
  otherOwner.file = owner.file;
  CTagStore other(otherOwner);
  EXPECT_TRUE(store.SetString("S.k", "1"));
  EXPECT_EQ(other.GetString("S.k", ""), "1");
  EXPECT_TRUE(other.SetString("S.k", "2"));
  EXPECT_EQ(store.GetString("S.k", ""), "2");
  EXPECT_TRUE(store.SetString("S.k", "3"));
  expectPosted(1, WM_TAGCHANGED, "S.k", "2", "3", 0);
}

}  // namespace
