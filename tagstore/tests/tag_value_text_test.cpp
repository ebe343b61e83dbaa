// Written forms of typed values and the tests that decide a text's type.
#include <gtest/gtest.h>

#include <clocale>

#include "tagstore/tag_value_text.h"

namespace {

using namespace tag_value_text;

TEST(TagValueText, FloatsUseThreeDigitExponents) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{1e20, "1e+020"},      {1.5e-5, "1.5e-005"}, {123456789, "1.23457e+008"}, {0.1, "0.1"},
               {1e100, "1e+100"},     {-2.5e-300, "-2.5e-300"}, {0, "0"},              {100000, "100000"},
               {1e6, "1e+006"},       {0.0001, "0.0001"},   {0.00001, "1e-005"}};
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.value), c.text) << c.value;
}

TEST(TagValueText, NumberTexts) {
  struct IntCase {
    const char* text;
    std::optional<std::int32_t> value;
  } ints[] = {{"12", 12},        {"+7", 7},      {"-0", 0},     {"", std::nullopt},   {"12abc", std::nullopt},
              {"0x10", std::nullopt}, {"1e5", std::nullopt}, {" 5", 5}, {"5 ", std::nullopt},
              {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
              {"99999999999999999999999", 2147483647}};
  for (const IntCase& c : ints) EXPECT_EQ(ParseInt(c.text), c.value) << c.text;

  struct FloatCase {
    const char* text;
    bool isFloat;
  } floats[] = {{"12", true},    {"1e5", true},   {"-.5", true},   {"1.", true},   {"1e+020", true},
                {".", false},    {"e5", false},   {"1e", false},   {"0x10", false}, {"inf", false},
                {"nan", false},  {"1,5", false},  {"", false},     {"1.5x", false}};
  for (const FloatCase& c : floats) EXPECT_EQ(ParseFloat(c.text).has_value(), c.isFloat) << c.text;
}

TEST(TagValueText, DecimalPointDoesNotFollowTheLocale) {
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma installed";
  EXPECT_EQ(FormatFloat(0.5), "0.5");
  EXPECT_EQ(ParseFloat("0.25"), 0.25);
  std::setlocale(LC_NUMERIC, "C");
}

TEST(TagValueText, BoolTexts) {
  EXPECT_EQ(ParseBool("TRUE"), true);
  EXPECT_EQ(ParseBool("tRuE"), true);
  EXPECT_EQ(ParseBool("1"), true);
  EXPECT_EQ(ParseBool("False"), false);
  EXPECT_EQ(ParseBool("0"), false);
  EXPECT_EQ(ParseBool("01"), std::nullopt);
  EXPECT_EQ(ParseBool("yes"), std::nullopt);
  EXPECT_EQ(ParseBool("\xc4\xb0true"), std::nullopt);
}

}  // namespace
