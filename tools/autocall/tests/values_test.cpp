// How autocall splits command words, parses arguments by declared type and
// prints values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/com/type_library.h"
#include "tools/autocall/argument_parser.h"
#include "tools/autocall/command_line.h"
#include "tools/autocall/value_text.h"

namespace {

using autocall::Word;

// Blanks separate words and may repeat; quotes group a word and allow escapes, octal \101 and hex
// \x42 giving A and B. The empty quoted word counts, which makes six words.
TEST(AutocallWords, SplitsBareAndQuotedWords) {
  std::vector<Word> words;
  std::string error;
  ASSERT_TRUE(autocall::splitWords("  call  Split \"a, b\\t\\\"c\\\"\" x\\n \"\" \"\\101\\x42\"", words, error))
      << error;
  ASSERT_EQ(words.size(), 6u);
  EXPECT_EQ(words[0].text, "call");
  EXPECT_FALSE(words[0].quoted);
  EXPECT_EQ(words[2].text, "a, b\t\"c\"");
  EXPECT_TRUE(words[2].quoted);
  // Outside quotes a backslash is kept as an ordinary character.
  EXPECT_EQ(words[3].text, "x\\n");  // escapes belong to quoted text only
  EXPECT_EQ(words[4].text, "");
  EXPECT_TRUE(words[4].quoted);
  EXPECT_EQ(words[5].text, "AB");
}

TEST(AutocallWords, RejectsMalformedText) {
  // Each line fails at the splitting stage; the message is what autocall prints after the error
  // code.
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"put Text \"open", "unterminated text"},
      {"put Text \"ends in escape\\", "unterminated text"},
      {"put Text \"bad \\q\"", "unknown escape \\q"},
      {"put Text \"glued\"on", "a blank must follow the closing quote"},
      {"put Text \"\\x\"", "\\x needs a hexadecimal digit"},
      {"put Text \"\\777\"", "octal escape out of range"},
  };
  for (const auto& c : cases) {
    std::vector<Word> words;
    std::string error;
    EXPECT_FALSE(autocall::splitWords(c.line, words, error)) << c.line;
    EXPECT_EQ(error, c.error) << c.line;
  }
}

com::TypeLibrary libraryWithEnum() {
  com::TypeLibrary library;
  // Enum values are matched by name regardless of case, as CLBLUE in the cases below shows.
  library.enums = {{.name = "Colours", .values = {{"clRed", 0}, {"clBlue", 7}}}};
  return library;
}

TEST(AutocallArguments, ParseByDeclaredType) {
  const com::TypeLibrary library = libraryWithEnum();
  const struct {
    const char* name;
    Word word;
    VARTYPE declared;
    const char* typeName;
    VARTYPE type;     // of the value
    // The declared type decides how a word is read; the value's own type can differ, as for
    // by-reference types, which give the plain type, and VT_VARIANT, which infers one.
    std::string text;  // the value printed
  } cases[] = {
      {"bare text", {"hello", false}, VT_BSTR, "", VT_BSTR, "\"hello\""},
      {"quoted text", {"two words", true}, VT_BSTR, "", VT_BSTR, "\"two words\""},
      {"quoted digits stay text", {"12", true}, VT_BSTR, "", VT_BSTR, "\"12\""},
      {"negative I4", {"-2147483648", false}, VT_I4, "", VT_I4, "-2147483648"},
      {"plus sign", {"+5", false}, VT_I2, "", VT_I2, "5"},
      {"I2 upper bound", {"32767", false}, VT_I2, "", VT_I2, "32767"},
      {"by-reference type", {"3", false}, VT_BYREF | VT_I4, "", VT_I4, "3"},
      {"enum by name", {"CLBLUE", false}, VT_I4, "Colours", VT_I4, "7"},
      {"enum by number", {"3", false}, VT_I4, "Colours", VT_I4, "3"},
      {"true", {"true", false}, VT_BOOL, "", VT_BOOL, "true"},
      {"minus one", {"-1", false}, VT_BOOL, "", VT_BOOL, "true"},
      {"zero", {"0", false}, VT_BOOL, "", VT_BOOL, "false"},
      {"float", {"2.5e3", false}, VT_R8, "", VT_R8, "2500"},
      {"integer as float", {"3", false}, VT_R4, "", VT_R4, "3"},
      {"date text", {"2024-01-02 03:04:05", true}, VT_DATE, "", VT_DATE, "\"2024-01-02 03:04:05\""},
      {"date number", {"1.5", false}, VT_DATE, "", VT_DATE, "\"1899-12-31 12:00:00\""},
      {"variant text", {"x", true}, VT_VARIANT, "", VT_BSTR, "\"x\""},
      {"variant integer", {"-7", false}, VT_VARIANT, "", VT_I4, "-7"},
      {"variant big integer", {"3000000000", false}, VT_VARIANT, "", VT_R8, "3e+09"},
      {"variant float", {"0.5", false}, VT_VARIANT, "", VT_R8, "0.5"},
      {"variant boolean", {"False", false}, VT_VARIANT, "", VT_BOOL, "false"},
      {"variant empty", {"empty", false}, VT_VARIANT, "", VT_EMPTY, "empty"},
      {"variant null", {"null", false}, VT_VARIANT, "", VT_NULL, "null"},
      {"null object", {"nothing", false}, VT_DISPATCH, "", VT_DISPATCH, "nothing"},
  };
  for (const auto& c : cases) {
    com::Variant value;
    std::string error;
    ASSERT_TRUE(autocall::parseArgument(c.word, c.declared, c.typeName, &library, value, error))
        << c.name << ": " << error;
    EXPECT_EQ(value.type(), c.type) << c.name;
    EXPECT_EQ(autocall::formatValue(value.get()), c.text) << c.name;
  }
}

TEST(AutocallArguments, BadLiteralsGiveAClearError) {
  const com::TypeLibrary library = libraryWithEnum();
  const struct {
    const char* name;
    Word word;
    VARTYPE declared;
    const char* typeName;
    const char* error;
  } cases[] = {
      {"word for integer", {"ten", false}, VT_I4, "", "ten is not a decimal integer"},
      {"quoted integer", {"10", true}, VT_I4, "", "\"10\" is not a decimal integer"},
      {"trailing junk", {"10x", false}, VT_I4, "", "10x is not a decimal integer"},
      {"float for integer", {"1.5", false}, VT_I4, "", "1.5 is not a decimal integer"},
      {"I2 overflow", {"32768", false}, VT_I2, "", "32768 is out of the range of VT_I2"},
      {"I4 overflow", {"2147483648", false}, VT_I4, "", "2147483648 is out of the range of VT_I4"},
      {"huge", {"99999999999999999999", false}, VT_I4, "", "99999999999999999999 is out of the range of VT_I4"},
      {"unknown enum value", {"clGreen", false}, VT_I4, "Colours",
       "clGreen is not a decimal integer nor a value of Colours"},
      {"not a boolean", {"yes", false}, VT_BOOL, "", "yes is not a boolean (true, false, -1 or 0)"},
      {"boolean 1", {"1", false}, VT_BOOL, "", "1 is not a boolean (true, false, -1 or 0)"},
      {"not a number", {"1,5", false}, VT_R8, "", "1,5 is not a number"},
      {"infinity", {"inf", false}, VT_R8, "", "inf is not a number"},
      {"R4 overflow", {"1e39", false}, VT_R4, "", "1e39 is out of the range of VT_R4"},
      {"not a date", {"soon", true}, VT_DATE, "", "\"soon\" is not a date (YYYY-MM-DD, HH:MM[:SS] or both)"},
      {"bare word for variant", {"abc", false}, VT_VARIANT, "",
       "abc is not a literal (quote text; or give a number, true, false, empty, null or nothing)"},
      {"object", {"x", false}, VT_DISPATCH, "", "x is not an object (only nothing can be given)"},
      {"unsupported type", {"1", false}, VT_ERROR, "", "autocall cannot give a value of type VT_ERROR"},
  };
  for (const auto& c : cases) {
    // value starts non-empty; only the return value and the message are checked.
    com::Variant value = com::Variant::fromLong(99);
    std::string error;
    EXPECT_FALSE(autocall::parseArgument(c.word, c.declared, c.typeName, &library, value, error))
        << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

TEST(AutocallValues, PrintsEachType) {
  // The length is given explicitly, as seven bytes.
  const std::string control("\x01 and \x7f", 7);
  const struct {
    const char* name;
    com::Variant value;
    const char* text;
  } cases[] = {
      {"empty", com::Variant(), "empty"},
      {"short", com::Variant::fromShort(-3), "-3"},
      {"unsigned", com::Variant::fromUnsigned(4000000000u), "4000000000"},
      {"float %g", com::Variant::fromDouble(1.0 / 3), "0.333333"},
      {"large float", com::Variant::fromDouble(1e20), "1e+20"},
      {"false", com::Variant::fromBool(false), "false"},
      {"escapes", com::Variant::fromString("a\"b\\c\r\n"), "\"a\\\"b\\\\c\\r\\n\""},
      {"control characters", com::Variant::fromString(control), "\"\\001 and \\177\""},
      {"UTF-8 passes", com::Variant::fromString("\xC3\xA9t\xC3\xA9"), "\"\xC3\xA9t\xC3\xA9\""},
      {"error value", com::Variant::fromError(DISP_E_PARAMNOTFOUND), "error(0x80020004)"},
  };
  for (const auto& c : cases) EXPECT_EQ(autocall::formatValue(c.value.get()), c.text) << c.name;

  LONG target = 12;
  const com::Variant reference = com::Variant::reference(VT_I4, &target);
  // A by-reference value prints as the value it points at, not as a pointer.
  EXPECT_EQ(autocall::formatValue(reference.get()), "12");
}

}  // namespace
