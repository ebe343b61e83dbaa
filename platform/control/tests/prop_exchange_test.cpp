/*
 * Tests PropExchange's byte format and loading rules with Sample, which exchanges a version, a
 * text, a flag and a number in that order. save() runs a saving exchange into memory. load() runs
 * a loading exchange and copies out its failure kind, code and detail. The cases cover field
 * layout, the three text-length forms, truncation at every length, refused content, older versions
 * and oversized length claims.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/control/prop_exchange.h"

using control::ExchangeFailure;
using control::MemoryByteSink;
using control::MemoryByteSource;
using control::PropExchange;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A small property set: version, a text, a flag and a number.
struct Sample {
  std::string text = "abc";
  BOOL flag = TRUE;
  LONG number = -2;

  void exchange(PropExchange& px) {
    // A false result stops the exchange before any field is touched; the true argument lets an
    // older stored version load.
    if (!px.exchangeVersion(control::makeExchangeVersion(1, 0), true)) return;
    control::PX_String(px, "Text", text);
    control::PX_Bool(px, "Flag", flag);
    control::PX_Long(px, "Number", number);
  }
};

Bytes save(Sample& s) {
  MemoryByteSink sink;
  PropExchange px = PropExchange::saving(sink);
  s.exchange(px);
  EXPECT_TRUE(px.ok());
  return sink.bytes();
}

struct Loaded {
  ExchangeFailure failure;
  HRESULT code;
  std::string detail;
  [[nodiscard]] bool ok() const { return failure == ExchangeFailure::None; }
  [[nodiscard]] HRESULT failureCode() const { return code; }
  [[nodiscard]] const std::string& failureDetail() const { return detail; }
};

Loaded load(Sample& s, const Bytes& bytes) {
  MemoryByteSource source(bytes);
  PropExchange px = PropExchange::loading(source);
  s.exchange(px);
  return {px.failure(), px.failureCode(), px.failureDetail()};
}

// Letters cycle from a to z, so a shifted or lost byte shows up in the comparison.
std::string textOfLength(std::size_t n) {
  std::string s(n, 'x');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
  return s;
}

}  // namespace

TEST(PropExchange, SavesLittleEndianFieldsInOrder) {
  Sample s;
  // Version 1.0 as a little-endian word with the minor part low, a one-byte length 3, the text,
  // flag 1, and -2 stored as FE FF FF FF.
  EXPECT_EQ(save(s), (Bytes{0x00, 0x00, 0x01, 0x00, 3, 'a', 'b', 'c', 1, 0xFE, 0xFF, 0xFF, 0xFF}));
  s.flag = -1;  // any non-zero BOOL is stored as 1
  EXPECT_EQ(save(s)[8], 1);
}

// The length prefix changes form at 255 and at 0xFFFF bytes.
TEST(PropExchange, TextLengthPrefixFormsRoundTrip) {
  struct Row {
    std::size_t length;
    Bytes prefix;
  };
  // Below 255 the length is one byte; up to 0xFFFE it is 0xFF then 16 bits; from 0xFFFF it is 0xFF
  // 0xFF 0xFF then 32 bits. For example, 200000 is 0x00030D40, stored low byte first.
  const Row rows[] = {
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {0xFFFE, {0xFF, 0xFE, 0xFF}},
      {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {200000, {0xFF, 0xFF, 0xFF, 0x40, 0x0D, 0x03, 0x00}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.length);
    Sample s;
    s.text = textOfLength(row.length);
    const Bytes bytes = save(s);
    // Four version bytes, the prefix, the text, one flag byte and four number bytes.
    ASSERT_EQ(bytes.size(), 4 + row.prefix.size() + row.length + 1 + 4);
    EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 4 + static_cast<long>(row.prefix.size())), row.prefix);
    Sample back;
    back.text = "old";
    EXPECT_TRUE(load(back, bytes).ok());
    EXPECT_EQ(back.text, s.text);
  }
}

// Cutting the data anywhere fails the load with EndOfData; values that were
// not reached keep their old contents and a half-read text is not stored.
TEST(PropExchange, TruncatedDataFailsAtEveryLength) {
  Sample s;
  s.text = "longer text";
  const Bytes full = save(s);
  for (std::size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    Sample target;
    target.text = "kept";
    target.number = 99;
    const Loaded px = load(target, Bytes(full.begin(), full.begin() + static_cast<long>(n)));
    EXPECT_FALSE(px.ok());
    EXPECT_EQ(px.failure, ExchangeFailure::EndOfData);
    EXPECT_EQ(px.failureCode(), control::kLoadEndOfData);
    EXPECT_EQ(target.number, 99);
    // With an 11-byte text the prefix is one byte, so any cut before byte 16 leaves the text
    // incomplete and unstored; number, the last field, is never complete.
    if (n < 4 + 1 + s.text.size()) {
      EXPECT_EQ(target.text, "kept");
    }
  }
}

TEST(PropExchange, BadContentIsRefused) {
  struct Row {
    const char* what;
    Bytes bytes;
  };
  // Each row is otherwise well formed, so only the named fault can refuse it.
  const Row rows[] = {
      {"newer minor version", {0x01, 0x00, 0x01, 0x00, 0, 1, 0, 0, 0, 0}},
      {"newer major version", {0x00, 0x00, 0x02, 0x00, 0, 1, 0, 0, 0, 0}},
      {"text with a NUL", {0x00, 0x00, 0x01, 0x00, 2, 'a', 0, 1, 0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Sample s;
    const Loaded px = load(s, row.bytes);
    EXPECT_EQ(px.failure, ExchangeFailure::BadContent);
    EXPECT_EQ(px.failureCode(), control::kLoadBadContent);
    EXPECT_EQ(s.text, "abc");
  }
}

TEST(PropExchange, OlderVersionLoadsOnlyWithConversion) {
  // Stored version 5, which is below 1.0 in the same layout.
  const Bytes older{0x05, 0x00, 0x00, 0x00};
  for (bool convert : {true, false}) {
    MemoryByteSource source(older);
    PropExchange px = PropExchange::loading(source);
    EXPECT_EQ(px.exchangeVersion(control::makeExchangeVersion(1, 0), convert), convert);
    if (convert) {
      EXPECT_EQ(px.versionLoaded(), 5u);
    }
  }
}

// A length that claims far more than the data holds fails at the end of the
// data instead of reserving the claimed size first.
TEST(PropExchange, ClaimedHugeTextFailsAtTheEndOfTheData) {
  // The prefix 0xFF 0xFF 0xFF then 0xFFFFFFFF claims about 4 GB of text, but only two bytes
  // follow.
  const Bytes bytes{0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'};
  Sample s;
  const Loaded px = load(s, bytes);
  EXPECT_EQ(px.failure, ExchangeFailure::EndOfData);
  EXPECT_NE(px.failureDetail().find("Text"), std::string::npos) << px.failureDetail();
  EXPECT_EQ(s.text, "abc");
}

TEST(PropExchange, StoredFlagByteOtherThanOneReadsAsTrue) {
  Sample s;
  Bytes bytes = save(s);
  // Byte 8 is the flag, after four version bytes, one length byte and three text bytes.
  bytes[8] = 7;
  s.flag = FALSE;
  EXPECT_TRUE(load(s, bytes).ok());
  EXPECT_EQ(s.flag, TRUE);
}
