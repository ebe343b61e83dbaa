// The form stream: what the writer puts down, that the reader gives it back,
// and that broken streams are refused with their kind of failure and leave
// the caller's object as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/control/active_form/form_stream.h"

namespace {

using control::FormObject;
using control::FormStreamFailure;
using control::FormValue;

// EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions returning
// void; a failed write still hands back whatever the sink holds.
std::vector<std::uint8_t> write(const FormObject& object) {
  control::MemoryByteSink sink;
  EXPECT_TRUE(control::writeFormStream(object, sink).ok());
  return sink.bytes();
}

control::FormStreamResult read(const std::vector<std::uint8_t>& bytes, FormObject& object) {
  control::MemoryByteSource source(bytes);
  return control::readFormStream(source, object);
}

// Each value sits at an edge: -128 is the lowest 8-bit value, 40000 - 65536 = -25536 lies in 16
// bits, and -2147483647 - 1 is the lowest 32-bit value, written that way because the literal
// 2147483648 does not fit an int. The 300-byte HelpFile cannot carry a one-byte length, the
// Caption is not ASCII, and there is an empty set and an empty text.
FormObject sample() {
  FormObject o;
  o.className = "TSample";
  o.objectName = "Sample";
  o.properties = {
      {"Caption", FormValue::ofText("Grüße")},
      {"Small", FormValue::ofInteger(-128)},
      {"Middle", FormValue::ofInteger(40000 - 65536)},
      {"Large", FormValue::ofInteger(-2147483647 - 1)},
      {"Color", FormValue::ofInteger(static_cast<LONG>(0x8000000F))},
      {"Visible", FormValue::ofBoolean(true)},
      {"Scaled", FormValue::ofBoolean(false)},
      {"AxBorderStyle", FormValue::ofIdentifier("afbSunken")},
      {"Font.Style", FormValue::ofSet({"fsBold", "fsItalic"})},
      {"Empty.Style", FormValue::ofSet({})},
      {"HelpFile", FormValue::ofText(std::string(300, 'h'))},
      {"Empty", FormValue::ofText("")},
  };
  return o;
}

TEST(FormStream, WritesTheSignatureNamesTypesAndEnd) {
  FormObject o;
  o.className = "TF";
  o.objectName = "F";
  o.properties = {{"A", FormValue::ofInteger(300)}, {"B", FormValue::ofBoolean(true)},
                  {"C", FormValue::ofIdentifier("x")}};
  // Each name has a one-byte length before it, and each property is its name followed by a type
  // byte and the value. 300 is written low byte first: 0x2C + 0x01 * 256 = 300. The two zeros at
  // the end close the stream.
  const std::vector<std::uint8_t> expected = {'T', 'P', 'F', '0', 2, 'T', 'F', 1, 'F',
                                              1, 'A', 3, 0x2C, 0x01,      // Int16 300
                                              1, 'B', 9,                  // True
                                              1, 'C', 7, 1, 'x',          // Ident
                                              0, 0};
  EXPECT_EQ(write(o), expected);
}

// The round trip must give back the same class, object name and every property in the same order.
TEST(FormStream, ReadsBackWhatWasWritten) {
  const FormObject o = sample();
  FormObject back;
  ASSERT_TRUE(read(write(o), back).ok());
  EXPECT_EQ(back, o);
}

// A four-byte length comes before each text here: 'B' has length 2 for "hi", and 'C' has length 1
// for "x".
TEST(FormStream, ReadsEveryIntegerAndTextForm) {
  // Int32 for a small value, LString and Utf8String for short texts.
  const std::vector<std::uint8_t> bytes = {'T', 'P', 'F', '0', 1, 'T', 0,
                                           1, 'A', 4, 5, 0, 0, 0,
                                           1, 'B', 12, 2, 0, 0, 0, 'h', 'i',
                                           1, 'C', 20, 1, 0, 0, 0, 'x',
                                           0, 0};
  FormObject o;
  ASSERT_TRUE(read(bytes, o).ok());
  ASSERT_EQ(o.properties.size(), 3u);
  EXPECT_EQ(o.properties[0].value, FormValue::ofInteger(5));
  EXPECT_EQ(o.properties[1].value, FormValue::ofText("hi"));
  EXPECT_EQ(o.properties[2].value, FormValue::ofText("x"));
}

// Every proper prefix, from the empty stream to one byte short of the whole, must fail as end of
// data. The object must also stay as it was, so a read cannot fill it as it goes.
TEST(FormStream, EveryTruncationIsEndOfDataAndChangesNothing) {
  const std::vector<std::uint8_t> whole = write(sample());
  for (std::size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    FormObject kept;
    kept.className = "untouched";
    const auto result = read(std::vector<std::uint8_t>(whole.begin(), whole.begin() + length), kept);
    EXPECT_EQ(result.failure, FormStreamFailure::EndOfData);
    EXPECT_EQ(result.code(), control::kLoadEndOfData);
    EXPECT_EQ(kept.className, "untouched");
  }
}

// Every row is complete but wrong, so each must be bad content rather than end of data, carry a
// reason, and leave the object unchanged. In the last row a 'T' stands where the final zero
// belongs.
TEST(FormStream, RefusesContentThatDoesNotParse) {
  struct Row {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Row rows[] = {
      {"another signature", {'T', 'P', 'F', '1', 1, 'T', 0, 0, 0}},
      {"text, not a stream", {'[', 'A', ']', '\n', 'x', '=', '1', 0, 0}},
      {"empty class name", {'T', 'P', 'F', '0', 0, 0, 0, 0}},
      {"unknown value type", {'T', 'P', 'F', '0', 1, 'T', 0, 1, 'A', 99, 0, 0}},
      {"null value type", {'T', 'P', 'F', '0', 1, 'T', 0, 1, 'A', 0, 0, 0}},
      {"property twice", {'T', 'P', 'F', '0', 1, 'T', 0, 1, 'A', 9, 1, 'A', 8, 0, 0}},
      {"empty identifier", {'T', 'P', 'F', '0', 1, 'T', 0, 1, 'A', 7, 0, 0, 0}},
      {"child objects", {'T', 'P', 'F', '0', 1, 'T', 0, 0, 'T'}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FormObject kept;
    kept.objectName = "untouched";
    const auto result = read(row.bytes, kept);
    EXPECT_EQ(result.failure, FormStreamFailure::BadContent);
    EXPECT_EQ(result.code(), control::kLoadBadContent);
    EXPECT_FALSE(result.reason.empty());
    EXPECT_EQ(kept.objectName, "untouched");
  }
}

// The four bytes after the type are read low byte first, giving a length of 0xFFFFFFF0. The read
// must stop at the end of the data rather than trust that length.
TEST(FormStream, AClaimedLengthTheStreamLacksEndsTheRead) {
  // A text of nearly 4 GiB claimed, two bytes present.
  const std::vector<std::uint8_t> bytes = {'T', 'P', 'F', '0', 1, 'T', 0, 1, 'A', 12, 0xF0, 0xFF, 0xFF, 0xFF, 'h', 'i'};
  FormObject o;
  EXPECT_EQ(read(bytes, o).failure, FormStreamFailure::EndOfData);
}

// Each object breaks a naming rule, and the sink must stay empty, so the writer checks the whole
// object before it writes its first byte.
TEST(FormStream, WriterRefusesNamesThatDoNotFitAndWritesNothing) {
  struct Row {
    const char* name;
    FormObject object;
  };
  FormObject noClass;
  FormObject longName;
  longName.className = "T";
  // 256 bytes is one more than a one-byte length can hold.
  longName.properties = {{std::string(256, 'n'), FormValue::ofInteger(1)}};
  FormObject emptyName;
  emptyName.className = "T";
  emptyName.properties = {{"", FormValue::ofInteger(1)}};
  FormObject emptyIdent;
  emptyIdent.className = "T";
  emptyIdent.properties = {{"A", FormValue::ofIdentifier("")}};
  FormObject emptyMember;
  emptyMember.className = "T";
  emptyMember.properties = {{"A", FormValue::ofSet({"x", ""})}};
  const Row rows[] = {{"no class name", noClass},
                      {"a 256-byte property name", longName},
                      {"an empty property name", emptyName},
                      {"an empty identifier", emptyIdent},
                      {"an empty set member", emptyMember}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    control::MemoryByteSink sink;
    EXPECT_EQ(control::writeFormStream(row.object, sink).failure, FormStreamFailure::BadContent);
    EXPECT_TRUE(sink.bytes().empty());
  }
}

// A sink that refuses every write must turn into WriteFailed, and that reports as kSaveFailed.
TEST(FormStream, AFailingSinkIsAWriteFailure) {
  struct Full : control::PropertyByteSink {
    bool write(const void*, std::size_t) override { return false; }
  } full;
  const auto result = control::writeFormStream(sample(), full);
  EXPECT_EQ(result.failure, FormStreamFailure::WriteFailed);
  EXPECT_EQ(result.code(), control::kSaveFailed);
}

}  // namespace
