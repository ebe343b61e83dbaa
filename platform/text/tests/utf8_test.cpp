// The conversion between 8-bit text and UTF-16.
#include <gtest/gtest.h>

#include "platform/text/utf8.h"

namespace platform::text {
namespace {

struct Utf8Row {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

class Utf8ConversionTest : public testing::TestWithParam<Utf8Row> {};

TEST_P(Utf8ConversionTest, RoundTrips) {
  const Utf8Row& row = GetParam();
  EXPECT_EQ(utf8ToUtf16(row.utf8), row.utf16);
  EXPECT_EQ(utf16ToUtf8(row.utf16), row.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8ConversionTest,
    testing::Values(Utf8Row{"Empty", "", u""}, Utf8Row{"Ascii", "Keyhive", u"Keyhive"},
                    Utf8Row{"Latin", "Tr\xc3\xb8ndelag", u"Tr\u00f8ndelag"},
                    Utf8Row{"ThreeBytes", "\xe2\x82\xac", u"\u20ac"},
                    Utf8Row{"SurrogatePair", "\xf0\x9f\x98\x80", u"\U0001F600"},
                    Utf8Row{"EmbeddedZero", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}),
    [](const testing::TestParamInfo<Utf8Row>& info) { return info.param.name; });

// Bytes that are not UTF-8 (Latin-1 and cp1252 files) each stand for one
// reserved code point U+DC80 + byte and come back as the same byte.
TEST(Utf8ConversionTest, InvalidBytesRoundTripThroughReservedCodePoints) {
  const struct {
    const char* name;
    std::string utf8;
    std::u16string expected;
  } rows[] = {
      {"Latin-1 letter", "Caf\xe9", u"Caf\xDCE9"},
      {"stray continuation", "a\x80" "b", u"a\xDC80" u"b"},
      {"truncated at end", "a\xe2\x82", u"a\xDCE2\xDC82"},
      {"truncated before ascii", "\xe2x", u"\xDCE2x"},
      {"truncated before a valid letter", "\xe2\xc3\xa9", u"\xDCE2\u00e9"},
      {"overlong", "\xc0\xaf", u"\xDCC0\xDCAF"},
      {"encoded surrogate", "\xed\xa0\x80", u"\xDCED\xDCA0\xDC80"},
      {"beyond unicode", "\xf4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
      {"invalid lead bytes", "\xff\xfe\xf8", u"\xDCFF\xDCFE\xDCF8"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(utf8ToUtf16(row.utf8), row.expected) << row.name;
    EXPECT_EQ(utf16ToUtf8(row.expected), row.utf8) << row.name;
  }
  // Every byte value, alone and after a lead byte, comes back unchanged.
  std::string all;
  for (int b = 0; b < 256; ++b) all += {static_cast<char>(b), '\xc3', static_cast<char>(b)};
  EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(all)), all);
  // Other unpaired surrogates in UTF-16 still become U+FFFD in UTF-8.
  for (char16_t unit : {char16_t(0xD800), char16_t(0xDC7F), char16_t(0xDD00)})
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, unit)), "\xef\xbf\xbd") << int(unit);
}

}  // namespace
}  // namespace platform::text
