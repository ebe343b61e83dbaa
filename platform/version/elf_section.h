// Reads one named section from an ELF64 file without loading it. The file is
// not trusted: the header, every section header, the section-name table and
// the section itself are checked against the file's size before anything is
// read, so a truncated or crafted file gives a failure status, never a read
// outside the file or an allocation larger than the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::version {

enum class ElfSectionStatus {
  found,
  cannotOpen,  // missing, unreadable or not a regular file
  notElf,      // not an ELF64 file in this machine's byte order
  malformed,   // headers or tables that do not fit the file
  noSection,   // a well-formed file without that section (or with no data in it)
};

struct ElfSection {
  ElfSectionStatus status = ElfSectionStatus::cannotOpen;
  std::vector<uint8_t> bytes;  // at most maxBytes of the section's start
};

// The first section named sectionName. Only its first maxBytes are read.
[[nodiscard]] ElfSection readElfSection(const std::string& fileName, std::string_view sectionName,
                                        size_t maxBytes);

}  // namespace platform::version
