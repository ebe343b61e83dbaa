// The contents of a version resource: the fixed file information, the string
// tables by language and code page, and the translation table. The description
// parser fills it from text, the writer turns it into the published binary
// version block. Text is UTF-8 here; the block stores it as UTF-16.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::version {

inline constexpr uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
inline constexpr uint32_t kFixedFileInfoStructVersion = 0x00010000;
// Size in bytes of the fixed file information (thirteen 32-bit words).
inline constexpr uint32_t kFixedFileInfoSize = 52;

// The ELF section that carries a binary's version block.
inline constexpr const char* kVersionSectionName = ".timekeep_version";

// Bits of the file-flags word.
inline constexpr uint32_t kFileFlagDebug = 0x01;
inline constexpr uint32_t kFileFlagPrerelease = 0x02;
inline constexpr uint32_t kFileFlagPatched = 0x04;
inline constexpr uint32_t kFileFlagPrivateBuild = 0x08;
inline constexpr uint32_t kFileFlagInfoInferred = 0x10;
inline constexpr uint32_t kFileFlagSpecialBuild = 0x20;

// The fixed file information, word by word in block order. A version a.b.c.d
// is stored as MS = a << 16 | b and LS = c << 16 | d.
struct FixedFileInfo {
  uint32_t signature = kFixedFileInfoSignature;
  uint32_t structVersion = kFixedFileInfoStructVersion;
  uint32_t fileVersionMS = 0;
  uint32_t fileVersionLS = 0;
  uint32_t productVersionMS = 0;
  uint32_t productVersionLS = 0;
  uint32_t fileFlagsMask = 0;
  uint32_t fileFlags = 0;
  uint32_t fileOS = 0;
  uint32_t fileType = 0;
  uint32_t fileSubtype = 0;
  uint32_t fileDateMS = 0;
  uint32_t fileDateLS = 0;
};

struct StringEntry {
  std::string key;    // UTF-8, not empty
  std::string value;  // UTF-8, may be empty
};

// One string table, named in the block by "LLLLCCCC" (language and code page
// in upper-case hexadecimal).
struct StringTable {
  uint16_t language = 0;
  uint16_t codePage = 0;
  std::vector<StringEntry> entries;  // in block order
};

struct Translation {
  uint16_t language = 0;
  uint16_t codePage = 0;
};

struct VersionDescription {
  FixedFileInfo fixed;
  std::vector<StringTable> stringTables;  // no StringFileInfo when empty
  std::vector<Translation> translations;  // no VarFileInfo when empty
};

}  // namespace platform::version
