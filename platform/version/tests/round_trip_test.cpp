/*
 * Checks the whole path from a description file to a built library. It reads the block linked into
 * the sample library and checks that reading does not load it. It checks that a binary without a
 * block reports none, and runs versiongen on a bad description to check its exit status, that it
 * writes no output, and its error message.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/testing/test_support.h"
#include "platform/version/file_version_info.h"
#include "platform/version/version_block.h"

using namespace platform::version;

namespace {

// Unlike the query test's helper, this does not check the returned length.
std::string query(std::vector<uint8_t>& data, const char* path) {
  void* value = nullptr;
  uint32_t length = 0;
  if (!VerQueryValue(data.data(), static_cast<uint32_t>(data.size()), path, &value, &length))
    return "<none>";
  return static_cast<const char*>(value);
}

}  // namespace

// The library's block was built by versiongen from sample.version and linked
// into it; it is read from the file without the library being loaded.
TEST(VersionRoundTrip, ReadsTheBlockBuiltIntoALibrary) {
  const char* file = VERSION_SAMPLE_FILE;
  // With RTLD_NOLOAD, dlopen returns null when the library is not already loaded; checked before
  // and after reading, so reading is shown not to load it.
  ASSERT_EQ(dlopen(file, RTLD_NOW | RTLD_NOLOAD), nullptr);

  const uint32_t size = GetFileVersionInfoSize(file, nullptr);
  ASSERT_GT(size, 0u);
  std::vector<uint8_t> data(size);
  ASSERT_TRUE(GetFileVersionInfo(file, 0, size, data.data()));

  void* value = nullptr;
  uint32_t length = 0;
  ASSERT_TRUE(VerQueryValue(data.data(), size, "\\", &value, &length));
  FixedFileInfo fixed;
  std::memcpy(&fixed, value, sizeof fixed);
  // File version 2.110.7.1234 is packed as MS 2 << 16 | 110 and LS 7 << 16 | 1234.
  EXPECT_EQ(fixed.fileVersionMS, (2u << 16) | 110u);
  EXPECT_EQ(fixed.fileVersionLS, (7u << 16) | 1234u);
  EXPECT_EQ(fixed.productVersionMS, (2u << 16) | 1u);
  EXPECT_EQ(fixed.productVersionLS, 0u);
  EXPECT_EQ(fixed.fileFlagsMask, 0x3Fu);
  EXPECT_EQ(fixed.fileFlags, 0u);
  EXPECT_EQ(fixed.fileOS, 0x40004u);
  EXPECT_EQ(fixed.fileType, 2u);

  ASSERT_TRUE(VerQueryValue(data.data(), size, "\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 8u);
  uint16_t words[4];
  std::memcpy(words, value, sizeof words);
  EXPECT_EQ(words[0], 0x0414);
  EXPECT_EQ(words[1], 0x04E4);
  EXPECT_EQ(words[2], 0x0409);

  EXPECT_EQ(query(data, "\\StringFileInfo\\041404E4\\FileDescription"),
            "Tidsplanlegger for hendelser");
  EXPECT_EQ(query(data, "\\StringFileInfo\\041404E4\\LegalCopyright"), "  © 2024 Eksempel AS  ");
  EXPECT_EQ(query(data, "\\StringFileInfo\\041404E4\\Project"), "");
  EXPECT_EQ(query(data, "\\StringFileInfo\\041404E4\\WebAddress"), "https://example.org/timekeep");
  EXPECT_EQ(query(data, "\\StringFileInfo\\040904E4\\OLESelfRegister"), "");
  // The 040904E4 table exists, since OLESelfRegister answers, but it has no CompanyName.
  EXPECT_EQ(query(data, "\\StringFileInfo\\040904E4\\CompanyName"), "<none>");

  EXPECT_EQ(dlopen(file, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(VersionRoundTrip, ABinaryWithoutABlockHasNone) {
  // The running test executable carries no version section.
  EXPECT_EQ(GetFileVersionInfoSize("/proc/self/exe", nullptr), 0u);
}

TEST(VersionRoundTrip, TheToolRefusesABadDescription) {
  const std::string dir = testing_support::freshDir("versiongen");
  const std::string input = dir + "/bad.version";
  const std::string output = dir + "/out.cpp";
  std::ofstream(input) << "[fixed]\nfile_version = 1.x\n";
  // Paths are single-quoted for the shell, and stderr goes to err.txt for the message check.
  const std::string command = testing_support::buildDir() + "/bin/versiongen '" + input + "' '" +
                              output + "' 2>'" + dir + "/err.txt'";
  const int status = std::system(command.c_str());
  // std::system returns a wait status; the tool must exit normally with code 1.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  // A refused description must leave no output file.
  EXPECT_FALSE(std::filesystem::exists(output));
  std::ifstream err(dir + "/err.txt");
  std::string message((std::istreambuf_iterator<char>(err)), {});
  EXPECT_NE(message.find("bad.version: line 2: expected a version"), std::string::npos) << message;
}
