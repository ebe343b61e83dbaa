// Listing, existence and typed reads of the tag store, against fixture files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/profile/profile.h"
#include "platform/testing/test_support.h"
#include "platform/text/ascii.h"
#include "tagstore/tag_store.h"
#include "tagstore/tests/recording_owner.h"

namespace {

// Each test gets a fresh folder and a store bound to owner. The tests reassign owner.file after
// the store exists, and read the same file after rewriting it, so they rely on the store taking
// the file name and the file's contents at each call.
class TagStoreRead : public ::testing::Test {
 protected:
  // Selects the real POSIX file system before any fixture is written, so that the profile
  // functions and std::ofstream work on the same files.
  void SetUp() override {
    (void)profile::useFileSystem(profile::posixFileSystem());
    folder = testing_support::freshDir("store-read");
    owner.file = folder + "/tags.ini";
  }
  // Binary mode keeps "\n" and bytes above 127 exactly as given. The temporary stream closes at
  // the end of the statement, so the bytes are on disk before the store reads them.
  void fixture(const std::string& bytes) { std::ofstream(owner.file, std::ios::binary) << bytes; }

  std::string folder;
  RecordingOwner owner;
  // Declared after owner, so the reference it takes is to an owner that is already constructed.
  CTagStore store {owner};
};

// A listing is ":" followed by each tag and ":", then ";" followed by each distinct child and ";".
// In the first case, N's tags x and y come first. Then C1 from [N.C1], with [N.C1.D] and [N.c1.E]
// folded into it. Then c2.
TEST_F(TagStoreRead, BrowseListings) {
  struct Case {
    const char* name;
    const char* file;
    const char* root;
    const char* listing;
  } cases[] = {
      {"tags then distinct children, first spelling wins", "[N]\nx=1\ny=2\n[N.C1]\n[N.C1.D]\n[n.c2]\n[N.c1.E]\n", "N",
       ":x:y:;C1;c2;"},
      {"letter case of the root does not matter", "[N]\nx=1\n[N.C1]\n", "n", ":x:;C1;"},
      {"empty root lists every top-level node once", "[A]\nk=1\n[B.C]\n[b]\n", "", ";A;B;"},
      {"tags alone", "[T]\na=1\nb=2\n", "T", ":a:b:"},
      {"key-less line listed by its text", "[K]\nflag\nk=v\n", "K", ":flag:k:"},
      {"empty section lists nothing", "[E]\n", "E", ""},
      {"empty section shows as its parent's child", "[P.E]\n", "P", ";E;"},
      {"only the first of equal sections", "[X]\na=1\n[x]\nb=2\n", "x", ":a:"},
      {"a rest that begins with a dot is taken whole", "[A..B.C]\n", "A", ";.B.C;"},
      {"a name only as long as the root plus dot is no child", "[A.]\n", "A", ""},
      {"missing node", "[A]\nk=1\n", "Z", ""},
      {"comments are not tags", "[C]\n; note\nk=1\n", "C", ":k:"},
  };
  for (const Case& c : cases) {
    fixture(c.file);
    EXPECT_EQ(store.Browse(c.root), c.listing) << c.name;
  }
  // With the file gone, even the empty root lists nothing.
  std::filesystem::remove(owner.file);
  EXPECT_EQ(store.Browse(""), "");
}

TEST_F(TagStoreRead, ExistsAndNodeExists) {
  fixture("[A]\nB=1\n[A.C]\n[a.d.e]\n[Top]\n");
  struct Case {
    const char* path;
    bool exists;
  } cases[] = {
      {"A.B", true},  {"a.B", true},  {"A.b", true},    {"A.C", true},     {"A.d", true},  {"a.D.E", true},
      {"A", true},    {"Top", true},  {"A.Z", false},   {"Z", false},      {"A.B.C", false}, {"Top.x", false},
  };
  // Exists splits the path at its last dot. "A.d" holds because [a.d.e] makes d a child of A.
  // "A.B.C" fails because B is a tag of A and no section lies below it.
  for (const Case& c : cases) EXPECT_EQ(store.Exists(c.path), c.exists) << c.path;

  struct NodeCase {
    const char* path;
    bool exists;
    const char* form;
  } nodes[] = {
      {"a", true, "A"}, {"a.C", true, "A.C"}, {"A.D", true, "a.d"}, {"A.B", false, "A.B"}, {"", false, ""},
      {"To", false, "To"},
  };
  // NodeExists also rewrites the path to the file's spelling. "A.D" becomes "a.d", the prefix of
  // [a.d.e]. "To" fails because a child must follow a dot.
  for (const NodeCase& n : nodes) {
    std::string path = n.path;
    EXPECT_EQ(store.NodeExists(path), n.exists) << n.path;
    EXPECT_EQ(path, n.form) << n.path;
  }
  fixture("[.x]\n");
  std::string empty;
  EXPECT_TRUE(store.NodeExists(empty)) << "the empty path exists when a name begins with a dot";
}

// The listing and existence rules applied literally to the full list of
// section names, as a check on the answers the store takes from its index.
namespace literal {

// A list read from `file` into a buffer of its size: the names or lines with
// their ends never take more than the file's bytes, its last line's missing
// end and the list's end.
std::vector<std::string> List(const std::string& file, std::uint32_t (*read)(char*, std::uint32_t, const void*),
                              const void* context) {
  // Three spare bytes: one for a last line without an end, one for the list's closing NUL, and one
  // so that a full buffer can be told from a complete list.
  std::vector<char> buffer(std::filesystem::file_size(file) + 3);
  const std::uint32_t n = read(buffer.data(), static_cast<std::uint32_t>(buffer.size()), context);
  // When a list does not fit, the profile read returns the buffer size minus two, so any smaller
  // count means nothing was cut.
  EXPECT_LT(n, buffer.size() - 2) << "the list was cut";
  std::vector<std::string> items;
  // The items are NUL-separated, so each step skips the item and its NUL. The walk ends at the
  // first empty item, which also marks the list's end.
  for (std::uint32_t p = 0; p < n && buffer[p] != '\0'; p += static_cast<std::uint32_t>(items.back().size()) + 1)
    items.emplace_back(buffer.data() + p);
  return items;
}

std::vector<std::string> Names(const std::string& file) {
  // The lambda captures nothing, so that it converts to the function pointer; the file name
  // travels through the context pointer instead.
  return List(file, [](char* b, std::uint32_t n, const void* f) {
    return GetPrivateProfileSectionNamesA(b, n, static_cast<const std::string*>(f)->c_str());
  }, &file);
}

// Only ASCII letters fold, so bytes above 127 must match exactly.
bool Folded(const std::string& a, const std::string& b) { return platform::text::equalsIgnoreAsciiCase(a, b); }

bool Below(const std::string& name, const std::string& path) {
  // The dot must sit right after the prefix. "AB" is not below "A", since name[1] is 'B'. "A." is
  // below "A", which is why Browse adds its own length check.
  return name.size() > path.size() && name[path.size()] == '.' && platform::text::startsWithIgnoreAsciiCase(name, path);
}

std::string Browse(const std::string& file, const std::string& root) {
  const std::vector<std::string> names = Names(file);
  std::string result;
  for (const std::string& name : names) {
    // Only the first section equal to the root, ignoring case, gives the tags; the break skips
    // later repeats.
    if (!Folded(name, root)) continue;
    const std::pair<const std::string*, const std::string*> args {&file, &root};
    const auto lines = List(file, [](char* b, std::uint32_t n, const void* a) {
      const auto* fr = static_cast<const std::pair<const std::string*, const std::string*>*>(a);
      return GetPrivateProfileSectionA(fr->second->c_str(), b, n, fr->first->c_str());
    }, &args);
    for (const std::string& line : lines) {
      // A line without '=' yields its whole text as the tag. A line starting with '=' yields an
      // empty tag and is skipped.
      const std::string tag = line.substr(0, line.find('='));
      if (tag.empty()) continue;  // a line without a key names no tag
      if (result.empty()) result += ":";
      result += tag + ":";
    }
    break;
  }
  std::vector<std::string> seen;
  for (const std::string& name : names) {
    std::string rest;
    // Under a non-empty root a name needs at least one byte after "root.", so [A.] gives A no
    // child.
    if (root.empty()) rest = name;
    else if (name.size() > root.size() + 1 && Below(name, root)) rest = name.substr(root.size() + 1);
    else continue;
    // A rest that starts with a dot is kept whole: root A over [A..B.C] gives child ".B.C".
    // Otherwise the rest is cut at its next dot: "C1.D" gives "C1".
    const std::string child = rest[0] == '.' ? rest : rest.substr(0, rest.find('.'));
    // Duplicates are found ignoring case, so the spelling seen first in file order is the one
    // listed.
    if (std::any_of(seen.begin(), seen.end(), [&](const std::string& s) { return Folded(s, child); })) continue;
    if (seen.empty()) result += ";";
    seen.push_back(child);
    result += child + ";";
  }
  return result;
}

bool Exists(const std::string& file, const std::string& path) {
  // Example: "A.d" gives node "A" and name "d", then looks for ";d;" in Browse("A"). A path
  // without a dot checks the top-level listing.
  const std::size_t dot = path.rfind('.');
  const std::string node = dot == std::string::npos ? "" : path.substr(0, dot);
  const std::string name = platform::text::toAsciiLower(dot == std::string::npos ? path : path.substr(dot + 1));
  if (name.empty()) return false;  // no tag and no node is without a name
  const std::string listing = platform::text::toAsciiLower(Browse(file, node));
  // Both sides are lowercased, so a match ignores ASCII case. A tag and a child share the same
  // test.
  return listing.find(":" + name + ":") != std::string::npos || listing.find(";" + name + ";") != std::string::npos;
}

bool NodeExists(const std::string& file, std::string& path) {
  // The first section in file order that equals or lies below the path decides, and gives the
  // spelling written back.
  for (const std::string& name : Names(file)) {
    if (Folded(name, path)) path = name;
    else if (Below(name, path)) path = name.substr(0, path.size());
    else continue;
    return true;
  }
  return false;
}

}  // namespace literal

// Many sections in shuffled order, named from a few components, so that a
// child's descendants span several blocks of the index and the first of them
// in file order lies anywhere in its range.
std::string ShuffledDescendants() {
  const char* const parts[] = {"a", "A", "b", "a-b", "", "c", "B"};
  std::uint32_t seed = 12345;
  // The state is fixed, so every run builds the same file. The low bits of such a generator repeat
  // with short periods, hence the shift.
  const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  std::string bytes;
  for (int s = 0; s < 400; ++s) {
    // One name in four starts without "R". An empty component then leaves the name empty, so the
    // next one adds a leading dot.
    std::string name = next() % 4 == 0 ? "" : "R";
    for (std::uint32_t depth = 1 + next() % 4, d = 0; d < depth; ++d)
      name += (name.empty() && d == 0 ? "" : ".") + std::string(parts[next() % std::size(parts)]);
    bytes += "[" + name + "]\n";
    // One section in three gets a key, so some children have tags and others only have sections.
    if (next() % 3 == 0) bytes += "k=1\n";
  }
  return bytes;
}

TEST_F(TagStoreRead, IndexedAnswersMatchTheLiteralRules) {
  // Names that sort between a node and its children ("A-x", "A/x", "A_x"),
  // names equal but for letter case, repeated names, an empty name, names
  // beginning or ending with a dot, separators inside keys and names, bytes
  // above 127, children whose first section in file order lies deep below
  // them, and many shuffled descendants.
  const std::string shuffled = ShuffledDescendants();
  const char* const files[] = {
      "[R.C.9]\n[R.b.x]\n[R.a-b]\n[R.A.y]\n[R.a]\n[r.a.x.deep]\n[R.a/b]\n[R..d.e]\n[R..d]\n[R.]\n[r.]\n[R.b]\n"
      "[R.c.1]\n[R.c]\n[R.c.2]\n[]\n[]\n[.]\n[.q.r]\n[.Q.r]\n[x.]\n[x..]\n[R.a ]\n[R.a .z]\n",
      shuffled.c_str(),
      "[A]\nk=1\nK=2\n[AB]\nab=1\n[A-x]\n[A.B]\nb=1\n[a.b]\nc=1\n[A/x]\n[A_x]\n[a.B.C]\n[A.b-y]\n[A.B.c.D]\n"
      "[A.Bc]\n[]\nempty=1\n[.lead]\n[A..dots]\n[A.]\n[trail.]\n[\xc3\x89t\xc3\xa9]\n[\xc3\x89t\xc3\xa9.x]\n"
      "[Z]\n=v\nbare\n[nope=x\n",
      "[N]\nx;b;y=1\n[N.c:d:e]\n[M]\na:b=1\n[M.k]\n",
      "[]\n[.]\n[..]\n",
      "[a.b]\n[A]\n[A.B.x]\n[a]\nlast=1\n",
      "",
  };
  for (const char* bytes : files) {
    fixture(bytes);
    std::vector<std::string> paths = {"", ".", "..", "A.", "Z.", "a.b.", " A", "A ", "k", "x", "nope", "b", "c:d:e",
                                      "N.b", "N.d", "M.b", "M.a:b", "N.c", "N.c:d", "\xc3\x89t\xc3\xa9.X"};
    // Every prefix of every section name, with its lowercase and with ".k" and ".B" appended,
    // probes each boundary a name can have.
    for (const std::string& name : literal::Names(owner.file)) {
      for (std::size_t n = 0; n <= name.size(); ++n) {
        paths.push_back(name.substr(0, n));
        paths.push_back(platform::text::toAsciiLower(name.substr(0, n)));
        paths.push_back(name.substr(0, n) + ".k");
        paths.push_back(name.substr(0, n) + ".B");
      }
    }
    for (const std::string& path : paths) {
      const std::string where = std::string(bytes) + " / \"" + path + "\"";
      EXPECT_EQ(store.Browse(path), literal::Browse(owner.file, path)) << where;
      EXPECT_EQ(store.Exists(path), literal::Exists(owner.file, path)) << where;
      // Each side gets its own copy, so both the answer and the rewritten spelling are compared.
      std::string ours = path, expected = path;
      EXPECT_EQ(store.NodeExists(ours), literal::NodeExists(owner.file, expected)) << where;
      EXPECT_EQ(ours, expected) << where;
    }
  }
}

TEST_F(TagStoreRead, PrefixNeighboursAreKeptApart) {
  fixture("[AB]\nx=1\n[A-x]\n[A.b]\ny=1\n[a.B.c]\n[A.Bc]\n[a.bc.d]\n[]\n[.q]\n");
  EXPECT_EQ(store.Browse("A"), ";b;Bc;");
  EXPECT_EQ(store.Browse("A.B"), ":y:;c;");
  // Top-level nodes are listed in order of their first section. A comes third because [A.b]
  // follows [AB] and [A-x]. [] adds nothing.
  EXPECT_EQ(store.Browse(""), ";AB;A-x;A;.q;");
  // "A-x" is a top-level node of its own, not x below A.
  EXPECT_FALSE(store.Exists("A.x"));
  EXPECT_TRUE(store.Exists("AB.X"));
  EXPECT_TRUE(store.Exists("a.bc"));
  std::string path = "a";
  EXPECT_TRUE(store.NodeExists(path));
  EXPECT_EQ(path, "A") << "the first name in file order below it gives the spelling";
  path = "";
  EXPECT_TRUE(store.NodeExists(path)) << "a name beginning with a dot; the empty name does not count";
  EXPECT_EQ(path, "");
}

TEST_F(TagStoreRead, TypedReads) {
  const std::string longText(300, 'w');
  fixture("[V]\ns=hello\nempty=\nt=TRUE\nf=False\none=1\nzero=0\nyes=yes\nz01=01\nt1=true1\nlongbool=falsehood\n"
          "i12=12\ni12abc=12abc\nhex=0x10\nplus=+7\nbig=99999999999\nneg=-99999999999\ne5=1e5\npi=3.25\n"
          "huge=1e300\nq=\"quoted\"\nlong=" + longText + "\n");
  EXPECT_EQ(store.GetString("V.s", "d"), "hello");
  EXPECT_EQ(store.GetString("V.missing", "d"), "d");
  EXPECT_EQ(store.GetString("V.empty", "d"), "");
  EXPECT_EQ(store.GetString("Nope.s", "d"), "d");
  // Unlike a missing tag, this does not give back the default.
  EXPECT_EQ(store.GetString("s", "d"), "") << "a path without a dot names no tag";
  EXPECT_EQ(store.GetString("V.long", ""), longText);
  EXPECT_EQ(store.GetString("V.q", ""), "quoted");

  struct BoolCase {
    const char* path;
    // withFalse and withTrue differ exactly where the default is returned. Only TRUE or FALSE in
    // any case, 1 and 0 read as booleans.
    bool withFalse, withTrue, isBool;
  } bools[] = {
      {"V.t", true, true, true},      {"V.f", false, false, true},   {"V.one", true, true, true},
      {"V.zero", false, false, true}, {"V.yes", false, true, false}, {"V.z01", false, true, false},
      {"V.t1", false, true, false},   {"V.longbool", false, true, false}, {"V.empty", false, true, false},
      {"V.missing", false, true, false}, {"t", false, true, false},
  };
  for (const BoolCase& b : bools) {
    EXPECT_EQ(store.GetBool(b.path, false), b.withFalse) << b.path;
    EXPECT_EQ(store.GetBool(b.path, true), b.withTrue) << b.path;
    EXPECT_EQ(store.IsBool(b.path), b.isBool) << b.path;
  }

  struct IntCase {
    const char* path;
    std::int32_t value;
    // Only an optional sign and decimal digits make an int. Out-of-range values clamp to the int32
    // limits. "1e5" is a float but not an int.
    bool isInt, isFloat;
  } ints[] = {
      {"V.i12", 12, true, true},          {"V.empty", -1, false, false},       {"V.i12abc", -1, false, false},
      {"V.hex", -1, false, false},        {"V.plus", 7, true, true},           {"V.big", 2147483647, true, true},
      {"V.neg", -2147483647 - 1, true, true}, {"V.e5", -1, false, true},      {"V.missing", -1, false, false},
      {"i12", -1, false, false},
  };
  for (const IntCase& i : ints) {
    EXPECT_EQ(store.GetInt(i.path, -1), i.value) << i.path;
    EXPECT_EQ(store.IsInt(i.path), i.isInt) << i.path;
    EXPECT_EQ(store.IsFloat(i.path), i.isFloat) << i.path;
  }
  EXPECT_FLOAT_EQ(store.GetFloat("V.pi", 0), 3.25f);
  EXPECT_FLOAT_EQ(store.GetFloat("V.e5", 0), 1e5f);
  EXPECT_FLOAT_EQ(store.GetFloat("V.hex", -2), -2);
  // Overflow gives infinity, not the default.
  EXPECT_EQ(store.GetFloat("V.huge", 0), std::numeric_limits<float>::infinity());

  EXPECT_TRUE(store.IsString("V.s"));
  EXPECT_TRUE(store.IsString("V.long"));
  EXPECT_FALSE(store.IsString("V.empty"));
  EXPECT_FALSE(store.IsString("V.missing"));
  EXPECT_FALSE(store.IsString("s"));
  // No read posts a message.
  EXPECT_TRUE(owner.posted.empty());
}

TEST_F(TagStoreRead, MissingOrBrokenFileReadsAsNothingAndStaysMissing) {
  EXPECT_EQ(store.Browse("A"), "");
  EXPECT_FALSE(store.Exists("A.b"));
  EXPECT_EQ(store.GetString("A.b", "d"), "d");
  EXPECT_FALSE(store.GetBool("A.b", false));
  EXPECT_EQ(store.GetInt("A.b", 5), 5);
  EXPECT_FALSE(store.IsString("A.b"));
  EXPECT_FALSE(store.DeleteTag("A.b"));
  EXPECT_FALSE(store.DeleteNode("A"));
  EXPECT_TRUE(owner.posted.empty());
  // No call creates the file, not even the refused deletes.
  EXPECT_FALSE(std::filesystem::exists(owner.file));

  owner.file.clear();  // IniFile not set
  EXPECT_EQ(store.GetString("A.b", "d"), "d");
  EXPECT_FALSE(store.SetString("A.b", "v"));
  EXPECT_FALSE(store.AddNode("A"));

  owner.file = folder + "/junk.ini";
  std::string junk;
  // 5000 scrambled bytes, then a real section, an unclosed header and a one-mebibyte comment line.
  for (int i = 0; i < 5000; ++i) junk.push_back(static_cast<char>((i * 7919) & 0xff));
  junk += "\n[ok]\nk=v\n[unclosed\n" + std::string(1 << 20, ';') + "\n";
  fixture(junk);
  // The section after the junk is still found.
  EXPECT_EQ(store.GetString("ok.k", ""), "v");
  (void)store.Browse("");
  EXPECT_FALSE(store.Exists("unclosed"));
  EXPECT_TRUE(owner.posted.empty());
}

}  // namespace
