// TVersionInfo: the version resource of one file, loaded once at construction
// and queried any number of times: the four parts of the file and product
// versions, the translation table, the string values of one language and six
// file flags. A file without version information (or one that cannot be read)
// answers every query with 0, false or an empty text. Texts are UTF-8.
// Nothing here writes anything; one object belongs to one thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/version/version_block.h"

// The standard string keys, by the index GetStandardString takes.
inline constexpr std::array<const char*, 11> StandardVersionKeys = {
    "CompanyName",      "FileDescription", "FileVersion",    "InternalName",
    "LegalCopyright",   "OriginalFilename", "ProductName",   "ProductVersion",
    "Comments",         "PrivateBuild",    "SpecialBuild"};

// The product's own string keys, by the index GetCustomString takes.
inline constexpr std::array<const char*, 4> CustomVersionKeys = {"Date", "Project",
                                                                 "WebAddress", "EMail"};

class TVersionInfo {
 public:
  // Loads the version resource of fileName; never fails (a file without one,
  // or one that cannot be read, simply has none).
  explicit TVersionInfo(const std::string& fileName);
  ~TVersionInfo();
  TVersionInfo(const TVersionInfo&) = delete;
  TVersionInfo& operator=(const TVersionInfo&) = delete;

  [[nodiscard]] bool HasVersionInfo() const;

  // Part 0 major, 1 minor, 2 release, 3 build; any other index gives 0.
  [[nodiscard]] uint16_t GetFileVersionPart(int index) const;
  [[nodiscard]] uint16_t GetProductVersionPart(int index) const;

  // Number of entries in the translation table (0 when it is missing).
  [[nodiscard]] int GetTranslationCount() const;
  // Language of entry index (from 0); 0 without version information. Throws
  // std::overflow_error("TVersionInfo.GetLocaleID - index overflow") when the
  // index is not below GetTranslationCount(); the object is unchanged.
  [[nodiscard]] uint16_t GetLocaleID(uint16_t index) const;
  [[nodiscard]] bool HasLocale(uint16_t language) const;
  // Code page of the last entry with that language; 0 when none has it.
  [[nodiscard]] uint16_t GetCodePage(uint16_t language) const;

  // The value of StandardVersionKeys[index] (CustomVersionKeys[index]) in the
  // string table of language and its code page; empty when the language is not
  // in the translation table, the key is missing or the index is out of range.
  [[nodiscard]] std::string GetStandardString(int index, uint16_t language) const;
  [[nodiscard]] std::string GetCustomString(int index, uint16_t language) const;

  // Flag index: 0 debug, 1 info inferred, 2 patched, 3 pre-release, 4 private
  // build, 5 special build, read from the file-flags word without the mask.
  // Any other index gives false.
  [[nodiscard]] bool HasFileFlag(int index) const;

 private:
  struct Entry {
    uint16_t language;
    uint16_t codePage;
  };
  [[nodiscard]] bool QueryFixed(platform::version::FixedFileInfo& fixed) const;
  [[nodiscard]] std::vector<Entry> Translations() const;
  [[nodiscard]] std::string QueryString(const char* key, uint16_t language) const;

  std::string FFileName;
  uint32_t FDataSize = 0;
  std::unique_ptr<uint8_t[]> FData;  // null exactly when FDataSize is 0
};
