// Letter case, blanks, digits and the time-marker words.
#include <gtest/gtest.h>

#include <optional>

#include "platform/text/ascii.h"
#include "platform/text/time_marker.h"

namespace platform::text {
namespace {

// Checks both the char and char16_t forms: only A to Z change case, and punctuation pairs that
// differ by 32 stay distinct.
TEST(AsciiCaseTest, OnlyTheLettersAToZFold) {
  EXPECT_TRUE(equalsIgnoreAsciiCase("Keyhive.Node", "KEYHIVE.node"));
  EXPECT_FALSE(equalsIgnoreAsciiCase("[", "{"));           // 0x5B and 0x7B differ by 32 too
  EXPECT_FALSE(equalsIgnoreAsciiCase("@", "`"));
  EXPECT_FALSE(equalsIgnoreAsciiCase("\xc3\x84", "\xc3\xa4"));  // UTF-8 letters are not folded
  EXPECT_FALSE(equalsIgnoreAsciiCase("\xc9", "\xe9"));          // nor Latin-1 ones
  // Texts of different lengths are never equal, even when one is a prefix of the other.
  EXPECT_FALSE(equalsIgnoreAsciiCase("ab", "abc"));
  EXPECT_TRUE(equalsIgnoreAsciiCase(u"Open", u"oPEN"));
  EXPECT_FALSE(equalsIgnoreAsciiCase(u"\u00c4", u"\u00e4"));
  // Only A to Z change, so non-letter bytes stay in place and the length is unchanged.
  EXPECT_EQ(toAsciiLower("MiXeD \xc3\x84 [Z]"), "mixed \xc3\x84 [z]");
  EXPECT_EQ(asciiUpper('q'), 'Q');
  // A byte above 0x7F is outside the a to z range check whether char is signed or not.
  EXPECT_EQ(asciiUpper('\xe9'), '\xe9');
}

// Each row gives the expected sign of compareIgnoreAsciiCase, including a prefix, a byte above
// 0x7F and a letter against "_".
TEST(AsciiCaseTest, CompareOrdersFoldedBytesUnsigned) {
  const struct {
    const char* a;
    const char* b;
    int sign;
  } rows[] = {
      {"alpha", "ALPHA", 0}, {"Alpha", "beta", -1}, {"b", "A", 1},
      {"ab", "AB c", -1},    // a prefix comes first
      {"z", "\xe9", -1},     // bytes above 0x7F sort after ASCII
      {"_", "a", -1},        // letters fold to lower case, which sorts them after "_"
      {"", "", 0},
  };
  for (const auto& row : rows) {
    const int c = compareIgnoreAsciiCase(row.a, row.b);
    // Only the sign is specified, so (c > 0) - (c < 0) reduces any result to -1, 0 or 1.
    EXPECT_EQ((c > 0) - (c < 0), row.sign) << row.a << " / " << row.b;
  }
  EXPECT_TRUE(startsWithIgnoreAsciiCase("Events.Daily", "EVENTS."));
  // A text shorter than the prefix never starts with it.
  EXPECT_FALSE(startsWithIgnoreAsciiCase("Ev", "Events"));
}

// The default blanks are space and tab; a given set replaces them.
TEST(BlankTest, TrimsTheGivenBlanksAtEitherEnd) {
  EXPECT_EQ(trimmed(" \t a b \t"), "a b");
  EXPECT_EQ(trimmed(" \t "), "");
  EXPECT_EQ(trimmed(""), "");
  EXPECT_EQ(trimmed("\ra\n"), "\ra\n") << "only spaces and tabs are blanks";
  // With only spaces as blanks, tabs at both ends stay and shield the spaces inside them.
  EXPECT_EQ(trimmed("\t x \t", " "), "\t x \t");
  // The trailing space goes, but the tab before it stays.
  EXPECT_EQ(trimmed("  x\t ", " "), "x\t");
  EXPECT_TRUE(isBlank(' ') && isBlank('\t'));
  EXPECT_FALSE(isBlank('\r') || isBlank('\n') || isBlank('\v') || isBlank('\0'));
}

TEST(DigitTest, HexDigitValues) {
  const struct {
    char c;
    int value;
  } rows[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15},
              {'g', -1}, {'G', -1}, {'/', -1}, {':', -1}, {'@', -1}, {'`', -1}, {'\xff', -1}, {' ', -1}};
  // Rows include the bytes next to each range ('/', ':', '@', '`', 'g', 'G') to catch off-by-one
  // bounds.
  for (const auto& row : rows) EXPECT_EQ(hexDigitValue(row.c), row.value) << row.c;
}

// The most negative value is written as -2147483647 - 1 because 2147483648 does not fit an int
// literal.
TEST(DigitTest, DecimalIntegersOfThirtyTwoBits) {
  const struct {
    const char* text;
    std::optional<std::int32_t> value;
  } rows[] = {
      {"0", 0},
      {"+7", 7},
      {"-12", -12},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"0000000000000000002147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"0x10", std::nullopt},
      {"1.5", std::nullopt},
      {"12abc", std::nullopt},
  };
  // The text is printed in quotes, so rows with blanks like " 1" read clearly in a failure.
  for (const auto& row : rows) EXPECT_EQ(parseDecimalInteger(row.text), row.value) << '"' << row.text << '"';
}

// hasTimeMarker is expected true only when a marker appears outside quotes; quoted markers, text
// after an unclosed quote and bare "am", "pm", "a/" or "am/" do not count.
TEST(TimeMarkerTest, MarkersOutsideQuotesMakeTheHoursTwelveHour) {
  const struct {
    const char* format;
    bool marker;
  } rows[] = {
      {"hh:nn ampm", true},
      {"h:nn:ss AM/PM", true},
      {"h A/p", true},
      {"hh:nn:ss", false},
      {"hh:nn \"ampm\"", false},
      {"hh:nn 'am/pm'", false},
      {"h \"it's\" a/p", true},       // the other quote mark inside quotes is text
      {"h 'unclosed a/p", false},     // an unclosed quote runs to the end
      {"h \"a\" am/pm", true},
      {"am pm a/ am/", false},
  };
  for (const auto& row : rows) EXPECT_EQ(hasTimeMarker(row.format), row.marker) << row.format;
  // timeMarkerLength at an index is expected to be 4 for AmPm, 5 for am/PM and 3 for A/P.
  EXPECT_EQ(timeMarkerLength("h AmPm", 2), 4u);
  EXPECT_EQ(timeMarkerLength("h am/PM", 2), 5u);
  EXPECT_EQ(timeMarkerLength("h A/P", 2), 3u);
  // Index 1 is the space before the marker, and "a/" alone is incomplete, so both give 0.
  EXPECT_EQ(timeMarkerLength("h A/P", 1), 0u);
  EXPECT_EQ(timeMarkerLength("a/", 0), 0u);
}

}  // namespace
}  // namespace platform::text
