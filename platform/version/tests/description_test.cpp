/*
 * Tests parseVersionDescription on three kinds of input: one text that uses every section and
 * value form, empty text, and a table of mistakes. The mistakes are checked only for a substring
 * of their error message.
 */
#include <gtest/gtest.h>

#include "platform/version/version_description.h"

using platform::version::parseVersionDescription;

TEST(VersionDescription, ReadsEverySection) {
  // Line endings are mixed CRLF and LF, and the last line has no newline at all.
  const auto r = parseVersionDescription(
      "# comment\r\n"
      "[fixed]\r\n"
      "file_version = 1.2.3.4\r\n"
      "product_version = 5.6\r\n"
      "flags_mask = 0x3f\n"
      "flags = 2\n"
      "os = 0x40004\n"
      "type = 2\n"
      "subtype = 7\n"
      "date = 0x0000000100000002\n"
      "\n"
      "[Strings 0414 04e4]\n"
      "  CompanyName  =  Eksempel AS  \n"
      "Comments = \"  kept  \"\n"
      "OLESelfRegister =\n"
      "Url = a=b\n"
      "[translation]\n"
      "0414 04E4\n"
      "0414 04B0\n"
      "0414 04E4");
  ASSERT_TRUE(r.ok()) << r.error;
  const auto& f = r.description.fixed;
  // The signature and structure version are filled in even though the text does not give them.
  EXPECT_EQ(f.signature, 0xFEEF04BDu);
  EXPECT_EQ(f.structVersion, 0x00010000u);
  EXPECT_EQ(f.fileVersionMS, 0x00010002u);
  EXPECT_EQ(f.fileVersionLS, 0x00030004u);
  EXPECT_EQ(f.productVersionMS, 0x00050006u);
  // "5.6" has only two parts, so the missing third and fourth are zero.
  EXPECT_EQ(f.productVersionLS, 0u);
  EXPECT_EQ(f.fileFlagsMask, 0x3Fu);
  EXPECT_EQ(f.fileFlags, 2u);
  EXPECT_EQ(f.fileOS, 0x40004u);
  EXPECT_EQ(f.fileType, 2u);
  EXPECT_EQ(f.fileSubtype, 7u);
  // The 64-bit date splits into a high word (1) and a low word (2).
  EXPECT_EQ(f.fileDateMS, 1u);
  EXPECT_EQ(f.fileDateLS, 2u);

  ASSERT_EQ(r.description.stringTables.size(), 1u);
  const auto& table = r.description.stringTables[0];
  // The section name is capitalised and the code page is written in lower-case hex, yet both are
  // accepted.
  EXPECT_EQ(table.language, 0x0414);
  EXPECT_EQ(table.codePage, 0x04E4);
  ASSERT_EQ(table.entries.size(), 4u);
  EXPECT_EQ(table.entries[0].key, "CompanyName");
  // Spaces around the key and value are trimmed.
  EXPECT_EQ(table.entries[0].value, "Eksempel AS");
  // Quotes keep the inner spaces.
  EXPECT_EQ(table.entries[1].value, "  kept  ");
  EXPECT_EQ(table.entries[2].key, "OLESelfRegister");
  // An empty value is allowed.
  EXPECT_EQ(table.entries[2].value, "");
  // Only the first '=' splits the key from the value.
  EXPECT_EQ(table.entries[3].value, "a=b");

  // Translation lines keep their order and duplicates; the first and third are the same pair.
  ASSERT_EQ(r.description.translations.size(), 3u);
  EXPECT_EQ(r.description.translations[1].codePage, 0x04B0);
  EXPECT_EQ(r.description.translations[2].codePage, 0x04E4);
}

TEST(VersionDescription, EmptyTextGivesDefaults) {
  const auto r = parseVersionDescription("");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.description.fixed.signature, 0xFEEF04BDu);
  EXPECT_TRUE(r.description.stringTables.empty());
  EXPECT_TRUE(r.description.translations.empty());
}

TEST(VersionDescription, RejectsMistakesWithTheirLine) {
  struct Row {
    const char* name;
    const char* text;
    const char* error;
  };
  // Where a row's expected text includes "line N", the line number is checked too. "flags" and
  // "FLAGS", "A" and "a", and "04E4" and "04e4" show that repeats are found regardless of case.
  const Row rows[] = {
      {"statement before a section", "a = b", "line 1: a statement before"},
      {"unknown section", "\n[fixd]", "line 2: unknown section"},
      {"header without bracket", "[fixed", "must end with ']'"},
      {"unknown fixed key", "[fixed]\nversion = 1", "line 2: unknown key"},
      {"version part too big", "[fixed]\nfile_version = 1.65536", "expected a version"},
      {"five version parts", "[fixed]\nfile_version = 1.2.3.4.5", "expected a version"},
      {"empty version part", "[fixed]\nfile_version = 1..3", "expected a version"},
      {"negative number", "[fixed]\nflags = -1", "32-bit number"},
      {"number too big", "[fixed]\nflags = 0x100000000", "32-bit number"},
      {"fixed key twice", "[fixed]\nflags = 1\nFLAGS = 2", "line 3: \"flags\" given twice"},
      {"short language", "[strings 414 04E4]", "four hexadecimal digits"},
      {"language not hex", "[strings 04G4 04E4]", "four hexadecimal digits"},
      {"table twice", "[strings 0414 04E4]\n[strings 0414 04e4]", "line 2: string table given twice"},
      {"string key twice", "[strings 0414 04E4]\nA = 1\na = 2", "line 3: string key \"a\" given twice"},
      {"missing equals", "[strings 0414 04E4]\nCompanyName", "expected \"key = value\""},
      {"empty key", "[strings 0414 04E4]\n = x", "the key is empty"},
      {"bad translation", "[translation]\n0414", "line 2: expected \"LLLL CCCC\""},
      {"invalid UTF-8", "[strings 0414 04E4]\nA = \xC3(", "line 2: the line is not valid UTF-8"},
  };
  for (const Row& row : rows) {
    const auto r = parseVersionDescription(row.text);
    EXPECT_FALSE(r.ok()) << row.name;
    EXPECT_NE(r.error.find(row.error), std::string::npos) << row.name << ": " << r.error;
  }
}
