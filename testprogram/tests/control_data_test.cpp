// The stored control data record: what it keeps, and records that do not
// decode (each gives a reason and nothing).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "testprogram/ControlData.h"

using namespace timekeep_test;

namespace {

// The sample holds one entry of each stored kind: text, boolean, colour, a negative LONG, a font
// and an empty text. A single round trip therefore exercises every type encoding.
ControlData Sample() {
  return {562,
          225,
          {{16, std::string("Timekeep.ini")},
           {22, true},
           {23, StoredColor{kColorWindow}},
           {4, LONG{-3}},
           {-512, StoredFont{"Tahoma", 8.25}},
           {17, std::string()}}};
}

}  // namespace

TEST(ControlDataTest, RecordKeepsEveryValueInOrder) {
  const std::vector<std::uint8_t> record = EncodeControlData(Sample());
  std::string error;
  const auto decoded = DecodeControlData(record, error);
  ASSERT_TRUE(decoded) << error;
  // A decoded record compares equal only if every entry comes back with the same id, value and
  // order.
  EXPECT_EQ(*decoded, Sample());
  // Little-endian: the version follows the mark.
  ASSERT_GE(record.size(), 6u);
  // Bytes 4 and 5 hold the version, low byte first, right after the four-byte mark.
  EXPECT_EQ(record[4], kControlDataVersion & 0xFF);
  EXPECT_EQ(record[5], kControlDataVersion >> 8);
}

TEST(ControlDataTest, MalformedRecordsDoNotDecode) {
  const std::vector<std::uint8_t> good = EncodeControlData(Sample());
  struct Case {
    const char* what;
    std::vector<std::uint8_t> record;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  auto changed = [&](std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> record = good;
    record[at] = value;
    return record;
  };
  cases.push_back({"another mark", changed(0, 'X')});
  cases.push_back({"another version", changed(4, kControlDataVersion + 1)});
  // The first entry's type byte follows mark, version, size and count.
  const std::size_t firstType = 4 + 2 + 8 + 2 + 4;
  cases.push_back({"unknown type", changed(firstType, 99)});
  std::vector<std::uint8_t> trailing = good;
  trailing.push_back(0);
  cases.push_back({"bytes after the last entry", trailing});
  const ControlData flag{0, 0, {{22, true}}};
  std::vector<std::uint8_t> badBool = EncodeControlData(flag);
  // A one-flag record ends with the flag's value byte. Setting it to 2 must be refused.
  badBool.back() = 2;
  cases.push_back({"boolean 2", badBool});
  const ControlData text{0, 0, {{16, std::string("abc")}}};
  std::vector<std::uint8_t> longText = EncodeControlData(text);
  // Byte 24 lies in the text's length field, so the decoder is asked to read 0xFF or more bytes
  // from a much shorter record.
  longText[firstType + 4] = 0xFF;  // a text length far beyond the record
  cases.push_back({"text longer than the record", longText});
  // Each prefix of 0, 3, 6 and more bytes, up to just below the full size, must fail to decode.
  for (std::size_t size = 0; size < good.size(); size += 3)
    cases.push_back({"cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(size))});

  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodeControlData(c.record, error)) << c.what << " (" << c.record.size() << " bytes)";
    // A refusal must always come with a reason, not just an empty result.
    EXPECT_FALSE(error.empty()) << c.what;
  }
}
