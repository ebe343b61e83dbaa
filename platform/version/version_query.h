// Finds values in a version block by path, without trusting the block: every
// length and offset is checked against the bytes given, so a truncated or
// crafted block yields "not found", never a read outside it.
//
// Paths are "\"-separated keys below the root "VS_VERSION_INFO": "\" is the
// root's own value (the fixed file information), "\VarFileInfo\Translation",
// "\StringFileInfo\041404E4\CompanyName". Keys are compared without regard to
// the case of A to Z; empty path components are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::version {

// One node, every field already checked against its parent's extent.
struct VersionNode {
  size_t offset = 0;       // from the start of the block
  size_t length = 0;       // wLength, at least the header
  uint16_t type = 0;       // wType: 0 binary, 1 text
  std::u16string key;
  size_t valueOffset = 0;  // value bytes: [valueOffset, valueOffset + valueBytes)
  size_t valueBytes = 0;
  size_t childrenOffset = 0;
  [[nodiscard]] size_t end() const { return offset + length; }
};

// Reads the node at offset, which must lie wholly below limit (itself at most
// block.size()). Fails when any field runs past that extent.
[[nodiscard]] std::optional<VersionNode> readVersionNode(std::span<const uint8_t> block,
                                                        size_t offset, size_t limit);

// The root node, when the block starts with a well-formed "VS_VERSION_INFO"
// node that fits in the bytes given.
[[nodiscard]] std::optional<VersionNode> readVersionRoot(std::span<const uint8_t> block);

// The node that path names; the root for "\".
[[nodiscard]] std::optional<VersionNode> findVersionNode(std::span<const uint8_t> block,
                                                        std::string_view path);

}  // namespace platform::version
