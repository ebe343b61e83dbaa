// The conversions of the members' VARIANT arguments to text and to an
// integer.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/date_time.h"
#include "platform/rtl/errors.h"
#include "platform/rtl/regional_settings.h"
#include "scheduler/VariantText.h"
#include "scheduler/tests/member_test_support.h"

namespace {

using variant_text::VariantToInteger;
using variant_text::VariantToText;

TEST(VariantText, ToText) {
  // The scoped test settings fix the date format to month/day/year. The time is appended only when
  // it is not midnight, as the two date rows show.
  rtl::ScopedRegionalSettings settings(member_test::testSettings());
  com::Bstr referenced("by reference");
  // storage must outlive the by-reference variant, which points at it instead of holding the text
  // itself.
  BSTR storage = referenced.get();
  struct Row {
    const char* what;
    com::Variant value;
    std::string text;
  };
  // Reals print in the shortest form that reads back, so both 0.1 as a double and 0.1f as a float
  // give "0.1".
  const Row table[] = {
      {"a text unchanged", com::Variant::fromString(" 08:30 "), " 08:30 "},
      {"empty", com::Variant(), ""},
      {"a 16-bit integer", com::Variant::fromShort(-7), "-7"},
      {"a 32-bit integer", com::Variant::fromLong(30), "30"},
      {"a byte", com::Variant::fromByte(200), "200"},
      {"an unsigned integer", com::Variant::fromUnsigned(4000000000u), "4000000000"},
      {"a real", com::Variant::fromDouble(2.5), "2.5"},
      {"the shortest real that reads back", com::Variant::fromDouble(0.1), "0.1"},
      {"a single real", com::Variant::fromFloat(0.1f), "0.1"},
      {"a date at midnight", com::Variant::fromDate(rtl::encodeDate(2003, 3, 5)), "03/05/2003"},
      {"a date with a time", com::Variant::fromDate(rtl::encodeDate(2003, 3, 5) + 0.5), "03/05/2003 12:00:00"},
      {"a text by reference", com::Variant::reference(VT_BSTR, &storage), "by reference"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(VariantToText(row.value.get()), row.text);
  }
  // Null, boolean and error variants have no text and must throw VariantConversionError with this
  // message.
  for (const com::Variant& other : {com::Variant::null(), com::Variant::fromBool(true), com::Variant::fromError(5)}) {
    SCOPED_TRACE(other.type());
    try {
      (void)VariantToText(other.get());
      ADD_FAILURE() << "converted";
    } catch (const rtl::VariantConversionError& e) {
      EXPECT_STREQ(e.what(), "Invalid variant type conversion");
    }
  }
}

TEST(VariantText, ToInteger) {
  struct Row {
    const char* what;
    com::Variant value;
    LONG integer;
  };
  // Reals round half to even, so 2.5 gives 2, while 3.6 gives 4. An empty variant reads as 0.
  const Row table[] = {
      {"a text", com::Variant::fromString("3"), 3},
      {"an integer", com::Variant::fromLong(9), 9},
      {"a real rounds half to even", com::Variant::fromDouble(2.5), 2},
      {"a real", com::Variant::fromDouble(3.6), 4},
      {"empty", com::Variant(), 0},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(VariantToInteger(row.value.get()), row.integer);
  }
  // Non-numeric text, a real beyond the LONG range (1e12 is above 2147483647) and null all throw.
  for (const com::Variant& bad : {com::Variant::fromString("abc"), com::Variant::fromDouble(1e12), com::Variant::null()}) {
    SCOPED_TRACE(bad.type());
    EXPECT_THROW((void)VariantToInteger(bad.get()), rtl::VariantConversionError);
  }
}

}  // namespace
