#include "platform/version/file_version_info.h"

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/version/elf_section.h"
#include "platform/version/text_conversion.h"
#include "platform/version/version_block.h"
#include "platform/version/version_query.h"

namespace platform::version {
namespace {

// Where the 8-bit text of a value at byte offset o of the block is written:
// textArea(L) + 2 * o, that is four bytes for each UTF-16 unit, so the text of
// different values never overlaps.
size_t textArea(size_t blockLength) { return (blockLength + 3) & ~size_t{3}; }
size_t totalSize(size_t blockLength) { return textArea(blockLength) + 2 * blockLength + 8; }

// The well-formed block at the start of fileName's version section, or empty.
std::vector<uint8_t> readBlock(const char* fileName) {
  if (!fileName) return {};
  ElfSection section = readElfSection(fileName, kVersionSectionName, 0xFFFF);
  if (section.status != ElfSectionStatus::found) return {};
  const auto root = readVersionRoot(section.bytes);
  if (!root) return {};
  section.bytes.resize(root->length);
  return std::move(section.bytes);
}

bool isRootPath(const char* path) {
  for (; *path; ++path)
    if (*path != '\\') return false;
  return true;
}

}  // namespace

uint32_t GetFileVersionInfoSize(const char* fileName, uint32_t* handle) {
  if (handle) *handle = 0;
  const std::vector<uint8_t> block = readBlock(fileName);
  return block.empty() ? 0 : static_cast<uint32_t>(totalSize(block.size()));
}

bool GetFileVersionInfo(const char* fileName, uint32_t /*handle*/, uint32_t length, void* data) {
  if (!data) return false;
  const std::vector<uint8_t> block = readBlock(fileName);
  if (block.empty() || length < totalSize(block.size())) return false;
  auto* out = static_cast<uint8_t*>(data);
  std::memcpy(out, block.data(), block.size());
  std::memset(out + block.size(), 0, totalSize(block.size()) - block.size());
  return true;
}

bool VerQueryValue(void* block, uint32_t blockSize, const char* subBlock, void** buffer,
                   uint32_t* length) {
  if (!block || !subBlock || !buffer || !length) return false;
  auto* base = static_cast<uint8_t*>(block);
  const std::span<const uint8_t> all(base, blockSize);
  const auto root = readVersionRoot(all);
  if (!root) return false;
  const std::span<const uint8_t> bytes = all.first(root->length);
  const auto node = findVersionNode(bytes, subBlock);
  if (!node) return false;

  if (isRootPath(subBlock)) {
    uint32_t signature = 0;
    if (node->valueBytes < kFixedFileInfoSize) return false;
    std::memcpy(&signature, base + node->valueOffset, sizeof signature);
    if (signature != kFixedFileInfoSignature) return false;
  }
  // A node without a value is only an answer when it is an empty text entry;
  // a node that merely holds others (StringFileInfo, a table) is not.
  if (node->valueBytes == 0 && (node->type != 1 || node->childrenOffset < node->end()))
    return false;
  if (node->type != 1) {
    *buffer = base + node->valueOffset;
    *length = static_cast<uint32_t>(node->valueBytes);
    return true;
  }

  if (blockSize < totalSize(root->length)) return false;
  std::u16string units;  // up to the terminator, or the whole value without one
  for (size_t at = node->valueOffset; at + 2 <= node->valueOffset + node->valueBytes; at += 2) {
    const auto unit = static_cast<char16_t>(base[at] | base[at + 1] << 8);
    if (unit == 0) break;
    units.push_back(unit);
  }
  const std::string text = utf16ToUtf8(units);
  const size_t room = node->valueBytes == 0 ? 1 : 2 * node->valueBytes;
  if (text.size() + 1 > room) return false;
  uint8_t* out = base + textArea(root->length) + 2 * node->valueOffset;
  std::memcpy(out, text.c_str(), text.size() + 1);
  *buffer = out;
  *length = static_cast<uint32_t>(text.size() + 1);
  return true;
}

}  // namespace platform::version
