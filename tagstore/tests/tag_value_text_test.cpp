// Written forms of typed values and the tests that decide a text's type.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/testing/test_support.h"
#include "tagstore/tag_value_text.h"

namespace {

using namespace tag_value_text;

// FormatFloat is checked against printf-style "%g" output with at least three exponent digits.
// Plain notation holds from 0.0001 up to 100000. One step beyond either end switches to exponent
// form (0.00001 becomes "1e-005", 1e6 becomes "1e+006"). Six significant digits are kept, so
// 123456789 rounds to "1.23457e+008".
TEST(TagValueText, FloatsUseThreeDigitExponents) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{1e20, "1e+020"},      {1.5e-5, "1.5e-005"}, {123456789, "1.23457e+008"}, {0.1, "0.1"},
               {1e100, "1e+100"},     {-2.5e-300, "-2.5e-300"}, {0, "0"},              {100000, "100000"},
               {1e6, "1e+006"},       {0.0001, "0.0001"},   {0.00001, "1e-005"}};
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.value), c.text) << c.value;
}

// ParseInt accepts an optional sign and leading blanks (" 5"), but not trailing ones ("5 "). Hex,
// exponents and empty text give no value. Values beyond the int32 range clamp to its limits
// instead of failing: "99999999999" gives 2147483647.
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
  // ParseFloat needs a digit before or after the point, and a digit after any 'e'. It rejects
  // "inf", "nan", hex and a comma as the decimal point.
  for (const FloatCase& c : floats) EXPECT_EQ(ParseFloat(c.text).has_value(), c.isFloat) << c.text;
}

// A process locale whose decimal point is a comma, compiled for the test
// from a few lines of locale source, so that the test runs whichever locales
// the machine has. The previous locale and LOCPATH come back on every path.
class CommaDecimalLocale {
 public:
  // setlocale returns a pointer that later setlocale calls may overwrite, so the old locale name
  // is copied into a std::string at once.
  CommaDecimalLocale() : previous_(std::setlocale(LC_NUMERIC, nullptr)) {
    // The old LOCPATH is kept only if it was set, so that the destructor can tell restoring it
    // apart from unsetting it.
    if (const char* path = std::getenv("LOCPATH")) previousPath_ = path;
    const std::string folder = testing_support::freshDir("comma-locale");
    std::ofstream(folder + "/comma.src") << "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"\"\n"
                                            "grouping -1\nEND LC_NUMERIC\n";
    std::ofstream(folder + "/comma.map") << "<code_set_name> COMMA-TEST\n<escape_char> /\nCHARMAP\n"
                                            "<U002C> /x2c COMMA\nEND CHARMAP\n";
    // -c writes the locale although the source defines only LC_NUMERIC.
    const std::string command = "localedef -c --no-warnings=ascii -i '" + folder + "/comma.src' -f '" + folder +
                                "/comma.map' '" + folder + "/comma_TEST' >/dev/null 2>&1";
    (void)std::system(command.c_str());
    ::setenv("LOCPATH", folder.c_str(), 1);
    // The exit status of localedef is ignored, and a failed build shows up only here. setlocale
    // returns nullptr when comma_TEST cannot be found under the LOCPATH set just above.
    installed_ = std::setlocale(LC_NUMERIC, "comma_TEST") != nullptr;
  }
  // Restores LC_NUMERIC and LOCPATH in the destructor, so an ASSERT that ends the test early still
  // leaves later tests on the old locale.
  ~CommaDecimalLocale() {
    std::setlocale(LC_NUMERIC, previous_.c_str());
    if (previousPath_)
      ::setenv("LOCPATH", previousPath_->c_str(), 1);
    else
      ::unsetenv("LOCPATH");
  }
  [[nodiscard]] bool installed() const { return installed_; }

 private:
  std::string previous_;
  std::optional<std::string> previousPath_;
  // Stays false unless setlocale accepted the compiled locale.
  bool installed_ = false;
};

TEST(TagValueText, DecimalPointDoesNotFollowTheLocale) {
  const CommaDecimalLocale comma;
  ASSERT_TRUE(comma.installed()) << "localedef could not make a locale with a decimal comma";
  char shown[16];
  // Checking that snprintf really prints "0,5" proves the comma locale is in force. Without this
  // check, the expectations below could pass without testing anything.
  std::snprintf(shown, sizeof shown, "%.1f", 0.5);
  ASSERT_STREQ(shown, "0,5") << "the locale is in force";
  EXPECT_EQ(FormatFloat(0.5), "0.5");
  EXPECT_EQ(FormatFloat(1.5e-5), "1.5e-005");
  EXPECT_EQ(ParseFloat("0.25"), 0.25);
  // The comma is rejected even while the process locale makes it the decimal point.
  EXPECT_EQ(ParseFloat("0,25"), std::nullopt);
}

// "true" and "false" match in any letter case. Of the digit forms, only the exact texts "1" and
// "0" are accepted.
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
