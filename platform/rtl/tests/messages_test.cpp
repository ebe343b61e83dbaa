/*
 * Checks the message texts: the built-in formats by numeric id and by MessageId, that text a
 * caller passes is substituted into a message and never read as a format, how formatMessage fills
 * %s, and that an installed ScopedStringTable replaces the formats for the ids it answers while
 * the others keep their built-in text.
 */
#include "platform/rtl/messages.h"

#include <gtest/gtest.h>

#include "platform/rtl/errors.h"
#include "platform/rtl/text_conversion.h"

namespace rtl {
namespace {

TEST(RtlMessages, BuiltInTextsByStringId) {
  struct Row { unsigned id; const char* text; };
  const Row rows[] = {
      {65519, "Invalid variant type conversion"},
      {65520, "'%s' is not a valid integer value"},
      {65521, "'%s' is not a valid date"},
      {65522, "'%s' is not a valid time"},
      {65523, "Invalid argument to time encode"},
      {65524, "Invalid argument to date encode"},
  };
  for (const Row& row : rows) EXPECT_EQ(loadString(row.id), row.text) << row.id;
  EXPECT_EQ(loadString(MessageId::invalidDate), "'%s' is not a valid date");
  // An id without a built-in text yields an empty string, not an error.
  EXPECT_EQ(loadString(1u), "");
  EXPECT_EQ(VariantConversionError().message(), "Invalid variant type conversion");
}

TEST(RtlMessages, CallersTextIsAnArgumentNeverTheFormat) {
  struct Row { const char* text; const char* message; };
  const Row rows[] = {
      {"%s", "'%s' is not a valid integer value"},
      {"%n%d%x%%", "'%n%d%x%%' is not a valid integer value"},
      {"a%sb%s", "'a%sb%s' is not a valid integer value"},
      {"", "'' is not a valid integer value"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    try {
      (void)textToInteger(row.text);
      ADD_FAILURE() << "no error";
    } catch (const ConversionError& error) {
      EXPECT_EQ(error.message(), row.message);
      EXPECT_STREQ(error.what(), row.message);
    }
  }
}

TEST(RtlMessages, FormatterFillsEachPercentSOnce) {
  EXPECT_EQ(formatMessage("%s Beta, %s", {"1.2", "1 May"}), "1.2 Beta, 1 May");
  // Missing arguments become empty text, extra ones are ignored, %% gives one percent sign, any
  // other sequence or a lone trailing % is copied as it is, and an argument's own %s is not
  // expanded.
  EXPECT_EQ(formatMessage("%s and %s", {"one"}), "one and ");
  EXPECT_EQ(formatMessage("100%% %d %", {"unused"}), "100% %d %");
  EXPECT_EQ(formatMessage("[%s]", {"%s%%"}), "[%s%%]");
}

TEST(RtlMessages, AnInstalledStringTableSuppliesTheFormats) {
  {
    ScopedStringTable table([](unsigned id) -> std::optional<std::string> {
      if (id == 65522) return std::string("Ugyldig tid: \"%s\"");
      return std::nullopt;
    });
    try {
      (void)textToTime("25:00");
      ADD_FAILURE() << "no error";
    } catch (const ConversionError& error) {
      EXPECT_EQ(error.message(), "Ugyldig tid: \"25:00\"");
      EXPECT_EQ(error.id(), MessageId::invalidTime);
    }
    // Ids the table lacks keep their built-in text.
    EXPECT_EQ(loadString(MessageId::dateEncode), "Invalid argument to date encode");
  }
  // Once the table's scope ends, the built-in text is back.
  EXPECT_EQ(loadString(MessageId::invalidTime), "'%s' is not a valid time");
}

}  // namespace
}  // namespace rtl
