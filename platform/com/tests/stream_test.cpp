// The in-memory stream the control frames persist through.
#include <gtest/gtest.h>

#include "platform/com/stream.h"

namespace {

// Write leaves the position at the end, so the Seek to 2 is needed before reading. The first Read
// asks for 16 bytes, gets the 4 that are left ("cdef") and still returns S_OK. The second Read, at
// the end, returns S_OK with zero bytes rather than an error.
TEST(MemoryStreamTest, WritesReadsSeeksAndReportsItsSize) {
  com::ComPtr<com::MemoryStream> stream = com::MemoryStream::create();
  ULONG done = 0;
  ASSERT_EQ(stream->Write("abcdef", 6, &done), S_OK);
  EXPECT_EQ(done, 6u);

  // Starting at 99 proves that Seek really writes the new position out.
  ULONGLONG position = 99;
  ASSERT_EQ(stream->Seek(2, STREAM_SEEK_SET, &position), S_OK);
  EXPECT_EQ(position, 2u);
  char buffer[16] = {};
  ASSERT_EQ(stream->Read(buffer, 16, &done), S_OK);
  EXPECT_EQ(done, 4u);  // stops at the end
  EXPECT_EQ(std::string(buffer, done), "cdef");
  ASSERT_EQ(stream->Read(buffer, 16, &done), S_OK);
  EXPECT_EQ(done, 0u);

  STATSTG stat{};
  ASSERT_EQ(stream->Stat(&stat, 0), S_OK);
  EXPECT_EQ(stat.cbSize, 6u);
}

// Seeking to 3 in an empty stream and writing one byte grows it to four bytes, with the gap filled
// with zeros. Seeking -1 from the end then lands on index 3, the last byte.
TEST(MemoryStreamTest, WritingPastTheEndLeavesZeros) {
  com::ComPtr<com::MemoryStream> stream = com::MemoryStream::create();
  ASSERT_EQ(stream->Seek(3, STREAM_SEEK_SET, nullptr), S_OK);
  ASSERT_EQ(stream->Write("x", 1, nullptr), S_OK);
  EXPECT_EQ(stream->bytes(), (std::vector<BYTE>{0, 0, 0, 'x'}));
  ASSERT_EQ(stream->Seek(-1, STREAM_SEEK_END, nullptr), S_OK);
  EXPECT_EQ(stream->position(), 3u);
}

// A seek before the start (3 - 4 = -1) and the unknown origin 7 both fail with
// STG_E_INVALIDFUNCTION and leave the position at 3. SetSize(1) then truncates the data.
TEST(MemoryStreamTest, RefusesBadSeeksAndKeepsThePosition) {
  com::ComPtr<com::MemoryStream> stream = com::MemoryStream::create();
  ASSERT_EQ(stream->Write("abc", 3, nullptr), S_OK);
  EXPECT_EQ(stream->Seek(-4, STREAM_SEEK_CUR, nullptr), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(stream->Seek(0, 7, nullptr), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(stream->position(), 3u);
  EXPECT_EQ(stream->Read(nullptr, 1, nullptr), STG_E_INVALIDPOINTER);
  ASSERT_EQ(stream->SetSize(1), S_OK);
  EXPECT_EQ(stream->bytes().size(), 1u);
}

}  // namespace
