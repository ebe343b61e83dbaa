/*
 * Builds a version block in one growing byte buffer. BlockBuilder appends nodes in document order:
 * begin writes a header whose length is still zero, the caller appends the value and any children,
 * and finish writes the length once the node's extent is known. Nodes are thus finished innermost
 * first, with the root last. A length above 65535 only sets a flag, which writeVersionBlock checks
 * once at the end; string errors are found earlier, in writeTable, and abandon the buffer.
 */
#include "platform/version/version_writer.h"

#include <cstdio>

#include "platform/version/text_conversion.h"

namespace platform::version {
namespace {

constexpr uint16_t kBinary = 0;
constexpr uint16_t kText = 1;

class BlockBuilder {
 public:
  // Aligns relative to the buffer's start, which is the block's start.
  void pad() {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
  }
  void put16(uint16_t v) {
    bytes_.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
  }
  // The low word goes first, so the 32-bit value ends up little-endian.
  void put32(uint32_t v) {
    put16(static_cast<uint16_t>(v & 0xFFFF));
    put16(static_cast<uint16_t>(v >> 16));
  }
  // Writes the terminating zero too, so text of n units takes 2n + 2 bytes.
  void putUnits(const std::u16string& s) {
    for (char16_t c : s) put16(static_cast<uint16_t>(c));
    put16(0);
  }

  // Starts a node; the value is written by the caller right after. Returns the
  // node's offset for finish().
  size_t begin(const std::u16string& key, uint16_t valueLength, uint16_t type) {
    // Padding before the header aligns the node itself; padding after the key aligns its value.
    pad();
    const size_t start = bytes_.size();
    // Placeholder for wLength, written by finish() once the length is known.
    put16(0);
    put16(valueLength);
    put16(type);
    putUnits(key);
    pad();
    return start;
  }
  void finish(size_t start) {
    // Counts the header, key, value and children written since begin, but not padding that a later
    // begin adds. For the key "CompanyName" with the value "Example AS": 6 + 24 = 30, padded to
    // 32, plus 22 value bytes gives 54.
    const size_t length = bytes_.size() - start;
    // The placeholder then stays 0, and the flag makes writeVersionBlock fail as a whole.
    if (length > 0xFFFF) {
      tooLong_ = true;
      return;
    }
    bytes_[start] = static_cast<uint8_t>(length & 0xFF);
    bytes_[start + 1] = static_cast<uint8_t>(length >> 8);
  }

  [[nodiscard]] bool tooLong() const { return tooLong_; }
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  bool tooLong_ = false;
};

std::u16string ascii(const char* s) {
  std::u16string out;
  for (; *s; ++s) out.push_back(static_cast<char16_t>(*s));
  return out;
}

bool toUnits(const std::string& text, std::u16string& out) {
  // A zero unit inside the text would end the key or value early when the block is read, so it is
  // refused.
  return utf8ToUtf16(text, out) && out.find(u'\0') == std::u16string::npos;
}

void writeFixed(BlockBuilder& b, const FixedFileInfo& f) {
  // Thirteen 32-bit words in this fixed order form the root's value.
  for (uint32_t word : {f.signature, f.structVersion, f.fileVersionMS, f.fileVersionLS,
                        f.productVersionMS, f.productVersionLS, f.fileFlagsMask, f.fileFlags,
                        f.fileOS, f.fileType, f.fileSubtype, f.fileDateMS, f.fileDateLS})
    b.put32(word);
}

std::u16string tableName(const StringTable& table) {
  char name[9];
  // Language 0x0414 and code page 0x04E4 give "041404E4". Nine bytes hold the eight digits and the
  // terminator.
  std::snprintf(name, sizeof name, "%04X%04X", table.language, table.codePage);
  return ascii(name);
}

// Writes one table; returns an error text or an empty one.
std::string writeTable(BlockBuilder& b, const StringTable& table) {
  // A table node has no value of its own; its length is written after all its strings.
  const size_t tableStart = b.begin(tableName(table), 0, kText);
  for (const StringEntry& entry : table.entries) {
    std::u16string key;
    std::u16string value;
    if (entry.key.empty()) return "a string key is empty";
    if (!toUnits(entry.key, key)) return "string key \"" + entry.key + "\" is not valid text";
    if (!toUnits(entry.value, value))
      return "value of string key \"" + entry.key + "\" is not valid text";
    // wValueLength counts the units plus the terminator in 16 bits, so 65534 units is the longest
    // value.
    if (value.size() >= 0xFFFF) return "value of string key \"" + entry.key + "\" is too long";
    const size_t start = b.begin(key, static_cast<uint16_t>(value.size() + 1), kText);
    b.putUnits(value);
    b.finish(start);
  }
  // The table is finished after its last string, so its length covers them all.
  b.finish(tableStart);
  return {};
}

}  // namespace

BlockResult writeVersionBlock(const VersionDescription& description) {
  BlockBuilder b;
  // The root is begun first and finished last, so its length covers the whole block.
  const size_t root = b.begin(ascii("VS_VERSION_INFO"), kFixedFileInfoSize, kBinary);
  writeFixed(b, description.fixed);

  if (!description.stringTables.empty()) {
    const size_t info = b.begin(ascii("StringFileInfo"), 0, kText);
    for (const StringTable& table : description.stringTables) {
      std::string error = writeTable(b, table);
      // On an error the partly built buffer is dropped, and only the message is returned.
      if (!error.empty()) return {{}, error};
    }
    b.finish(info);
  }

  if (!description.translations.empty()) {
    const size_t info = b.begin(ascii("VarFileInfo"), 0, kText);
    // Each entry takes four bytes, a language word and then a code page word, so 16383 entries is
    // the most that fits.
    const size_t bytes = description.translations.size() * 4;
    if (bytes > 0xFFFF) return {{}, "too many translation entries"};
    const size_t var = b.begin(ascii("Translation"), static_cast<uint16_t>(bytes), kBinary);
    for (const Translation& t : description.translations) {
      b.put16(t.language);
      b.put16(t.codePage);
    }
    b.finish(var);
    b.finish(info);
  }

  b.finish(root);
  // Checked once at the end, because any finish() above may have set the flag.
  if (b.tooLong()) return {{}, "the version block would exceed 65535 bytes"};
  return {std::move(b.bytes()), {}};
}

}  // namespace platform::version
