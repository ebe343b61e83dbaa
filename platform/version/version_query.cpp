/*
 * Walks a version block as a tree of length-prefixed nodes. readVersionNode checks and decodes one
 * node's header, key and value extent. readVersionRoot also requires the root key. findVersionNode
 * splits a path and descends through findChild, which scans siblings in order and compares keys
 * ignoring the case of A to Z.
 */
#include "platform/version/version_query.h"

#include <algorithm>

#include "platform/text/ascii.h"
#include "platform/version/text_conversion.h"

namespace platform::version {
namespace {

// wLength, wValueLength and wType take two bytes each, so no node can be shorter than this.
constexpr size_t kHeaderBytes = 6;

// Rounds up to a multiple of 4: 13 becomes 16 and 16 stays 16. Values and sibling nodes start on
// such offsets.
size_t align4(size_t v) { return (v + 3) & ~size_t{3}; }

// Little-endian; callers have already checked that at + 1 lies inside block.
uint16_t read16(std::span<const uint8_t> block, size_t at) {
  return static_cast<uint16_t>(block[at] | block[at + 1] << 8);
}

std::optional<VersionNode> findChild(std::span<const uint8_t> block, const VersionNode& parent,
                                     std::u16string_view key) {
  size_t at = parent.childrenOffset;
  // The walk stops once fewer than a header's bytes remain in the parent, so up to 3 trailing
  // padding bytes end it quietly instead of failing it.
  while (at + kHeaderBytes <= parent.end()) {
    auto child = readVersionNode(block, at, parent.end());
    if (!child) return std::nullopt;  // a malformed child ends the walk
    if (platform::text::equalsIgnoreAsciiCase(child->key, key)) return child;
    // The next sibling starts at the next 4-byte boundary after this child: a child ending at 0x5E
    // leads to 0x60.
    at = align4(child->end());
  }
  return std::nullopt;
}

}  // namespace

std::optional<VersionNode> readVersionNode(std::span<const uint8_t> block, size_t offset,
                                           size_t limit) {
  // The checks are ordered so that no subtraction can wrap: limit - offset is only taken once
  // offset <= limit holds.
  if (limit > block.size() || offset > limit || limit - offset < kHeaderBytes) return std::nullopt;
  VersionNode node;
  node.offset = offset;
  node.length = read16(block, offset);
  const uint16_t valueLength = read16(block, offset + 2);
  node.type = read16(block, offset + 4);
  // After this the node lies inside its parent's extent, and every later check is made against
  // node.end().
  if (node.length < kHeaderBytes || node.length > limit - offset) return std::nullopt;

  size_t at = offset + kHeaderBytes;
  while (true) {
    if (at + 2 > node.end()) return std::nullopt;  // key without its terminator
    const char16_t c = read16(block, at);
    at += 2;
    if (c == 0) break;
    node.key.push_back(c);
  }
  // Text values count UTF-16 units, so wValueLength 6 means 12 bytes; binary values count bytes as
  // they are.
  node.valueBytes = node.type == 1 ? size_t{valueLength} * 2 : valueLength;
  // min keeps a key ending within 3 bytes of the node's end from pushing the value start past it;
  // only a zero-length value then fits.
  node.valueOffset = std::min(align4(at), node.end());
  if (node.valueBytes > node.end() - node.valueOffset) return std::nullopt;
  node.childrenOffset = std::min(align4(node.valueOffset + node.valueBytes), node.end());
  return node;
}

std::optional<VersionNode> readVersionRoot(std::span<const uint8_t> block) {
  auto root = readVersionNode(block, 0, block.size());
  if (!root || root->key != u"VS_VERSION_INFO") return std::nullopt;
  return root;
}

std::optional<VersionNode> findVersionNode(std::span<const uint8_t> block, std::string_view path) {
  auto node = readVersionRoot(block);
  while (node && !path.empty()) {
    // "\StringFileInfo\041404E4" yields the parts "", "StringFileInfo" and "041404E4" in turn; "\"
    // alone yields one empty part and returns the root.
    const size_t sep = path.find('\\');
    const std::string_view part = path.substr(0, sep);
    path = sep == std::string_view::npos ? std::string_view{} : path.substr(sep + 1);
    if (part.empty()) continue;
    std::u16string key;
    // A component that is not valid UTF-8 ends the search with nothing found.
    if (!utf8ToUtf16(part, key)) return std::nullopt;
    node = findChild(block, *node, key);
  }
  return node;
}

}  // namespace platform::version
