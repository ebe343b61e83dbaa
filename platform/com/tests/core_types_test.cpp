// Result codes, GUIDs and BSTR strings.
#include <gtest/gtest.h>

#include <unordered_set>

#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/hresult.h"

namespace {

// Checks each code's bit pattern through a cast to uint32_t and requires FAILED for every one;
// S_OK and S_FALSE are checked to be 0 and 1.
TEST(HresultTest, PublishedValues) {
  const struct {
    HRESULT code;
    std::uint32_t bits;
  } rows[] = {
      {E_UNEXPECTED, 0x8000FFFF},         {E_NOTIMPL, 0x80004001},
      {E_NOINTERFACE, 0x80004002},        {E_POINTER, 0x80004003},
      {E_FAIL, 0x80004005},               {E_OUTOFMEMORY, 0x8007000E},
      {E_INVALIDARG, 0x80070057},         {DISP_E_MEMBERNOTFOUND, 0x80020003},
      {DISP_E_PARAMNOTFOUND, 0x80020004}, {DISP_E_TYPEMISMATCH, 0x80020005},
      {DISP_E_UNKNOWNNAME, 0x80020006},   {DISP_E_BADVARTYPE, 0x80020008},
      {DISP_E_EXCEPTION, 0x80020009},     {DISP_E_OVERFLOW, 0x8002000A},
      {DISP_E_BADPARAMCOUNT, 0x8002000E}, {CONNECT_E_NOCONNECTION, 0x80040200},
      {CONNECT_E_ADVISELIMIT, 0x80040201}, {CONNECT_E_CANNOTCONNECT, 0x80040202},
      {CLASS_E_NOAGGREGATION, 0x80040110}, {CLASS_E_CLASSNOTAVAILABLE, 0x80040111},
      {REGDB_E_CLASSNOTREG, 0x80040154},  {SELFREG_E_TYPELIB, 0x80040200},
      {SELFREG_E_CLASS, 0x80040201},
  };
  for (const auto& row : rows) {
    // The name is streamed in so that a failing row says which code it is.
    EXPECT_EQ(static_cast<std::uint32_t>(row.code), row.bits) << com::hresultName(row.code);
    EXPECT_TRUE(FAILED(row.code));
  }
  EXPECT_EQ(S_OK, 0);
  EXPECT_EQ(S_FALSE, 1);
}

TEST(HresultTest, MeaningsAndTheSharedInterfaceRange) {
  EXPECT_EQ(com::describeHresult(DISP_E_TYPEMISMATCH), "Type mismatch.");
  EXPECT_EQ(com::formatHresult(DISP_E_TYPEMISMATCH), "0x80020005");
  // 0x80040200 is both a connection point code and a self-registration code.
  EXPECT_EQ(com::hresultName(SELFREG_E_TYPELIB), "CONNECT_E_NOCONNECTION");
  // Without a context, the shared value 0x80040200 is named as the connection point code; the
  // SelfRegistration context picks the other name.
  EXPECT_EQ(com::hresultName(SELFREG_E_TYPELIB, com::HresultContext::SelfRegistration),
            "SELFREG_E_TYPELIB");
  // A value with no known name still gets a description, and it contains "Unknown error".
  EXPECT_NE(com::describeHresult(hresultFromBits(0x80ABCDEF)).find("Unknown error"),
            std::string::npos);
}

TEST(GuidTest, FormatsAndParsesTheRegistryForm) {
  const GUID dispatch{0x00020400, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  // Formatting uses uppercase hex inside braces, with the first three fields written as numbers
  // and the eight Data4 bytes split two then six.
  EXPECT_EQ(com::formatGuid(dispatch), "{00020400-0000-0000-C000-000000000046}");
  GUID parsed{};
  // Parsing accepts lowercase hex digits.
  ASSERT_TRUE(com::parseGuid("{00020400-0000-0000-c000-000000000046}", parsed));
  EXPECT_EQ(parsed, dispatch);
}

TEST(GuidTest, RejectsMalformedTextAndLeavesTheOutput) {
  const char* bad[] = {
      "",
      "00020400-0000-0000-C000-000000000046",      // no braces
      "{00020400-0000-0000-C000-00000000004}",     // short
      "{00020400-0000-0000-C000-0000000000460}",   // long
      "{00020400+0000-0000-C000-000000000046}",    // wrong separator
      "{0002040G-0000-0000-C000-000000000046}",    // not hexadecimal
      "{00020400-0000-0000-C000-000000000046",     // no closing brace
  };
  for (const char* text : bad) {
    // The output starts non-zero so that any partial write from a failed parse would show.
    GUID out{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    const GUID before = out;
    EXPECT_FALSE(com::parseGuid(text, out)) << text;
    EXPECT_EQ(out, before) << text;
  }
}

TEST(GuidTest, HashesDistinguishNearbyValues) {
  std::unordered_set<GUID> set;
  // 200 GUIDs that differ only in the last Data4 byte must all be kept. i stays below 200, within
  // the range of uint8_t, so the loop ends.
  for (std::uint8_t i = 0; i < 200; ++i) set.insert(GUID{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, i}});
  EXPECT_EQ(set.size(), 200u);
}

TEST(BstrTest, LengthPrefixedWithEmbeddedZeros) {
  const char16_t text[] = {u'a', 0, u'b'};
  // The text has a zero at index 1. The length prefix, not a terminator, gives the length: 3
  // units, and 6 bytes at two bytes per char16_t.
  BSTR b = SysAllocStringLen(text, 3);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 3u);
  EXPECT_EQ(SysStringByteLen(b), 6u);
  EXPECT_EQ(b[3], 0);  // terminated
  EXPECT_EQ(com::bstrView(b), std::u16string_view(text, 3));
  SysFreeString(b);

  // A null source with a length allocates that many units, and the first unit reads as zero.
  BSTR zeroed = SysAllocStringLen(nullptr, 4);
  EXPECT_EQ(SysStringLen(zeroed), 4u);
  EXPECT_EQ(zeroed[0], 0);
  SysFreeString(zeroed);

  // Null is handled throughout: no string is made from null, its length is 0, and freeing null is
  // allowed.
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
}

TEST(BstrTest, ReAllocReplacesTheString) {
  BSTR b = SysAllocString(u"first");
  // SysReAllocString returns true and leaves b pointing at a string holding the new text.
  ASSERT_TRUE(SysReAllocString(&b, u"second one"));
  EXPECT_EQ(com::bstrView(b), u"second one");
  SysFreeString(b);
}

// A BSTR made from 8-bit text gives back the same bytes, valid UTF-8 or not.
TEST(BstrTest, KeepsTheBytesOfItsText) {
  // Covers empty text, valid multi-byte and four-byte sequences, an embedded NUL, a lone high byte
  // and a cut-off sequence. Each must come back byte for byte.
  for (const std::string& text : {std::string(), std::string("Tr\xc3\xb8ndelag"), std::string("\xf0\x9f\x98\x80"),
                                 std::string("a\0b", 3), std::string("Caf\xe9"), std::string("a\xe2\x82")})
    EXPECT_EQ(com::Bstr(text).toUtf8(), text);
  // Four bytes give four UTF-16 units here, so the byte that is not valid UTF-8 is kept as a
  // single unit.
  EXPECT_EQ(com::Bstr("Caf\xe9").length(), 4u);
}

TEST(BstrWrapperTest, OwnsCopiesAndHandsOver) {
  com::Bstr a("text");
  com::Bstr copy = a;
  // A copy has its own allocation yet compares equal; after the move below, the moved-from Bstr is
  // null.
  EXPECT_NE(copy.get(), a.get());
  EXPECT_EQ(copy, a);
  com::Bstr moved = std::move(copy);
  EXPECT_EQ(copy.get(), nullptr);
  EXPECT_EQ(moved.toUtf8(), "text");

  // detach hands out the raw BSTR and leaves the wrapper null; attach then takes ownership of it
  // again.
  BSTR raw = moved.detach();
  EXPECT_EQ(moved.get(), nullptr);
  com::Bstr back = com::Bstr::attach(raw);
  EXPECT_EQ(back.toUtf8(), "text");

  BSTR* slot = back.put();  // frees "text"
  EXPECT_EQ(*slot, nullptr);
  *slot = SysAllocString(u"out");
  EXPECT_EQ(back.toUtf8(), "out");
}

}  // namespace
