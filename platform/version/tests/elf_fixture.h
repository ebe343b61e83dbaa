// Test fixtures: a minimal ELF64 file holding one named section, built in
// memory so tests can damage any field before writing it out, and a helper
// that turns a version description into such a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace version_testing {

// Layout: ELF header, section contents, section-name table, then the section
// headers: 0 null, 1 the named section, 2 the name table.
struct ElfImage {
  std::vector<uint8_t> bytes;
  size_t sectionHeaders = 0;  // offset of section header 0
  size_t sectionData = 0;     // offset of the named section's contents
  size_t names = 0;           // offset of the name table

  // Offset of section header index's field at fieldOffset (offsetof Elf64_Shdr).
  [[nodiscard]] size_t headerField(size_t index, size_t fieldOffset) const;

  template <typename T>
  void patch(size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
  }
};

[[nodiscard]] ElfImage buildElf(std::string_view sectionName, const std::vector<uint8_t>& contents);

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Parses description, writes its block into an ELF file dir/name and returns
// the file's path; a description or block error fails the current test.
std::string writeVersionFile(const std::string& dir, const std::string& name,
                             std::string_view description);

// The block that description gives (fails the current test on error).
[[nodiscard]] std::vector<uint8_t> blockFor(std::string_view description);

}  // namespace version_testing
