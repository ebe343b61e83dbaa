/*
 * Reads a file's version resource once, in the constructor, into FData, and answers every query
 * from that buffer. Version numbers and flags come from the fixed block, languages and code pages
 * from the translation table, and texts from the string tables under the standard or custom keys.
 * Without a readable resource FDataSize stays 0, and each query then gives 0, false or an empty
 * text.
 */
#include "scheduler/VersionInfo.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/version/file_version_info.h"
#include "platform/version/version_block.h"

namespace pv = platform::version;

namespace {

// Index 0 and 1 are the high and low halves of ms, and 2 and 3 those of ls; ms 0x00020005 gives 2
// at index 0 and 5 at index 1. Any other index gives 0.
uint16_t VersionPart(uint32_t ms, uint32_t ls, int index) {
  switch (index) {
    case 0: return static_cast<uint16_t>(ms >> 16);
    case 1: return static_cast<uint16_t>(ms & 0xFFFF);
    case 2: return static_cast<uint16_t>(ls >> 16);
    case 3: return static_cast<uint16_t>(ls & 0xFFFF);
    default: return 0;
  }
}

// HasFileFlag's index picks a bit by position, from debug at 0 to special build at 5.
constexpr uint32_t kFlagBits[] = {pv::kFileFlagDebug,     pv::kFileFlagInfoInferred,
                                  pv::kFileFlagPatched,   pv::kFileFlagPrerelease,
                                  pv::kFileFlagPrivateBuild, pv::kFileFlagSpecialBuild};

}  // namespace

TVersionInfo::TVersionInfo(const std::string& fileName) : FFileName(fileName) {
  uint32_t handle = 0;
  FDataSize = pv::GetFileVersionInfoSize(FFileName.c_str(), &handle);
  if (FDataSize == 0) return;
  FData = std::make_unique<uint8_t[]>(FDataSize);
  if (!pv::GetFileVersionInfo(FFileName.c_str(), handle, FDataSize, FData.get())) {
    // A failed read returns to the no-resource state, so HasVersionInfo answers false.
    FData.reset();
    FDataSize = 0;
  }
}

TVersionInfo::~TVersionInfo() = default;

bool TVersionInfo::HasVersionInfo() const { return FDataSize != 0; }

bool TVersionInfo::QueryFixed(pv::FixedFileInfo& fixed) const {
  if (!HasVersionInfo()) return false;
  void* value = nullptr;
  uint32_t length = 0;
  // The root path yields the fixed block. A block shorter than the structure is refused, and the
  // structure is copied out of the buffer.
  if (!pv::VerQueryValue(FData.get(), FDataSize, "\\", &value, &length) ||
      length < sizeof fixed)
    return false;
  std::memcpy(&fixed, value, sizeof fixed);
  return true;
}

uint16_t TVersionInfo::GetFileVersionPart(int index) const {
  pv::FixedFileInfo f;
  return QueryFixed(f) ? VersionPart(f.fileVersionMS, f.fileVersionLS, index) : 0;
}

uint16_t TVersionInfo::GetProductVersionPart(int index) const {
  pv::FixedFileInfo f;
  return QueryFixed(f) ? VersionPart(f.productVersionMS, f.productVersionLS, index) : 0;
}

bool TVersionInfo::HasFileFlag(int index) const {
  pv::FixedFileInfo f;
  if (index < 0 || index >= static_cast<int>(std::size(kFlagBits)) || !QueryFixed(f)) return false;
  return (f.fileFlags & kFlagBits[index]) != 0;
}

std::vector<TVersionInfo::Entry> TVersionInfo::Translations() const {
  std::vector<Entry> entries;
  if (!HasVersionInfo()) return entries;
  void* value = nullptr;
  uint32_t length = 0;
  if (!pv::VerQueryValue(FData.get(), FDataSize, "\\VarFileInfo\\Translation", &value, &length))
    return entries;
  const auto* bytes = static_cast<const uint8_t*>(value);
  // Each 4-byte entry holds a little-endian language and then a code page, so bytes 09 04 give
  // language 0x0409. A trailing partial entry is skipped.
  for (uint32_t at = 0; at + 4 <= length; at += 4)
    entries.push_back({static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8),
                       static_cast<uint16_t>(bytes[at + 2] | bytes[at + 3] << 8)});
  return entries;
}

int TVersionInfo::GetTranslationCount() const { return static_cast<int>(Translations().size()); }

uint16_t TVersionInfo::GetLocaleID(uint16_t index) const {
  if (!HasVersionInfo()) return 0;
  const std::vector<Entry> entries = Translations();
  // Without a resource the answer is 0; with one, an index past the list throws.
  if (index >= entries.size()) throw std::overflow_error("TVersionInfo.GetLocaleID - index overflow");
  return entries[index].language;
}

bool TVersionInfo::HasLocale(uint16_t language) const {
  for (const Entry& e : Translations())
    if (e.language == language) return true;
  return false;
}

uint16_t TVersionInfo::GetCodePage(uint16_t language) const {
  uint16_t codePage = 0;
  // The last entry with that language wins; the result is 0 when no entry has it.
  for (const Entry& e : Translations())
    if (e.language == language) codePage = e.codePage;
  return codePage;
}

std::string TVersionInfo::QueryString(const char* key, uint16_t language) const {
  if (!HasVersionInfo() || !HasLocale(language)) return {};
  char path[64];
  // Both numbers print as four hex digits, so language 0x0409 with code page 0x04B0 and key
  // FileVersion gives \StringFileInfo\040904B0\FileVersion.
  std::snprintf(path, sizeof path, "\\StringFileInfo\\%04X%04X\\%s", language,
                GetCodePage(language), key);
  void* value = nullptr;
  uint32_t length = 0;
  if (!pv::VerQueryValue(FData.get(), FDataSize, path, &value, &length) || length == 0) return {};
  const auto* text = static_cast<const char*>(value);
  // The text stops at the first NUL within the reported length.
  return std::string(text, strnlen(text, length));
}

std::string TVersionInfo::GetStandardString(int index, uint16_t language) const {
  // An index outside the key list gives an empty text.
  if (index < 0 || index >= static_cast<int>(StandardVersionKeys.size())) return {};
  return QueryString(StandardVersionKeys[static_cast<size_t>(index)], language);
}

std::string TVersionInfo::GetCustomString(int index, uint16_t language) const {
  if (index < 0 || index >= static_cast<int>(CustomVersionKeys.size())) return {};
  return QueryString(CustomVersionKeys[static_cast<size_t>(index)], language);
}
