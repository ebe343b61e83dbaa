// Listing, existence and typed reads of the tag store, against fixture files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/profile/profile.h"
#include "platform/testing/test_support.h"
#include "tagstore/tag_store.h"
#include "tagstore/tests/recording_owner.h"

namespace {

class TagStoreRead : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)profile::useFileSystem(profile::posixFileSystem());
    folder = testing_support::freshDir("store-read");
    owner.file = folder + "/tags.ini";
  }
  void fixture(const std::string& bytes) { std::ofstream(owner.file, std::ios::binary) << bytes; }

  std::string folder;
  RecordingOwner owner;
  CTagStore store {owner};
};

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
  for (const Case& c : cases) EXPECT_EQ(store.Exists(c.path), c.exists) << c.path;

  struct NodeCase {
    const char* path;
    bool exists;
    const char* form;
  } nodes[] = {
      {"a", true, "A"}, {"a.C", true, "A.C"}, {"A.D", true, "a.d"}, {"A.B", false, "A.B"}, {"", false, ""},
      {"To", false, "To"},
  };
  for (const NodeCase& n : nodes) {
    std::string path = n.path;
    EXPECT_EQ(store.NodeExists(path), n.exists) << n.path;
    EXPECT_EQ(path, n.form) << n.path;
  }
  fixture("[.x]\n");
  std::string empty;
  EXPECT_TRUE(store.NodeExists(empty)) << "the empty path exists when a name begins with a dot";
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
  EXPECT_EQ(store.GetString("s", "d"), "") << "a path without a dot names no tag";
  EXPECT_EQ(store.GetString("V.long", ""), longText);
  EXPECT_EQ(store.GetString("V.q", ""), "quoted");

  struct BoolCase {
    const char* path;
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
  EXPECT_EQ(store.GetFloat("V.huge", 0), std::numeric_limits<float>::infinity());

  EXPECT_TRUE(store.IsString("V.s"));
  EXPECT_TRUE(store.IsString("V.long"));
  EXPECT_FALSE(store.IsString("V.empty"));
  EXPECT_FALSE(store.IsString("V.missing"));
  EXPECT_FALSE(store.IsString("s"));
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
  EXPECT_FALSE(std::filesystem::exists(owner.file));

  owner.file.clear();  // IniFile not set
  EXPECT_EQ(store.GetString("A.b", "d"), "d");
  EXPECT_FALSE(store.SetString("A.b", "v"));
  EXPECT_FALSE(store.AddNode("A"));

  owner.file = folder + "/junk.ini";
  std::string junk;
  for (int i = 0; i < 5000; ++i) junk.push_back(static_cast<char>((i * 7919) & 0xff));
  junk += "\n[ok]\nk=v\n[unclosed\n" + std::string(1 << 20, ';') + "\n";
  fixture(junk);
  EXPECT_EQ(store.GetString("ok.k", ""), "v");
  (void)store.Browse("");
  EXPECT_FALSE(store.Exists("unclosed"));
  EXPECT_TRUE(owner.posted.empty());
}

}  // namespace
