// Writes a version description as the published binary version block
// (VS_VERSIONINFO layout). Every node is
//   wLength, wValueLength, wType   (16-bit, little-endian)
//   szKey                          (UTF-16, zero-terminated)
//   padding to a 32-bit boundary, value, padding to a 32-bit boundary, children
// where wLength counts the node with its children, wValueLength counts bytes
// for binary values (wType 0) and UTF-16 units, terminator included, for text
// values (wType 1). Offsets are aligned relative to the start of the block.
// The root "VS_VERSION_INFO" holds the fixed file information; its children are
// "StringFileInfo" (one table per language and code page, each holding String
// nodes) and "VarFileInfo" (the "Translation" value: language word, code page
// word per entry), each left out when it would be empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/version/version_block.h"

namespace platform::version {

struct BlockResult {
  std::vector<uint8_t> bytes;
  std::string error;  // empty on success
  [[nodiscard]] bool ok() const { return error.empty(); }
};

// Fails, with a message, when a key is empty, a key or value holds a zero
// character or is not valid UTF-8, or the block would exceed 65535 bytes.
[[nodiscard]] BlockResult writeVersionBlock(const VersionDescription& description);

}  // namespace platform::version
