/*
 * Finds the first section with a given name through the section headers and returns at most
 * maxBytes of its data. find reads the ELF header, resolves extended numbering from section header
 * 0, and bounds the header count by what fits in the file. It validates the section-name table,
 * then scans the headers in order. Names are compared by reading only the wanted length plus its
 * terminator. header() locates each entry with an overflow check, and every read is first checked
 * against the file size.
 */
#include "platform/version/elf_section.h"

#include "platform/version/elf_file.h"

#include <algorithm>
#include <cstring>

namespace platform::version {
namespace {

class SectionFinder {
 public:
  SectionFinder(const ElfFile& file, uint64_t fileSize) : file_(file), size_(fileSize) {}

  ElfSection find(std::string_view name, size_t maxBytes) {
    Elf64_Ehdr eh{};
    if (!fitsInFile(0, sizeof eh, size_) || !file_.readAt(0, &eh, sizeof eh))
      return {ElfSectionStatus::notElf, {}};
    if (!isNativeElf64(eh))
      return {ElfSectionStatus::notElf, {}};
    // An offset of 0 means the file has no section headers.
    if (eh.e_shoff == 0) return {ElfSectionStatus::noSection, {}};
    if (eh.e_shentsize < sizeof(Elf64_Shdr)) return {ElfSectionStatus::malformed, {}};
    shoff_ = eh.e_shoff;
    entsize_ = eh.e_shentsize;

    // Extended numbering keeps the real counts in section header 0.
    uint64_t count = eh.e_shnum;
    uint64_t nameIndex = eh.e_shstrndx;
    // e_shnum 0 puts the count in header 0's sh_size, and SHN_XINDEX puts the name-table index in
    // its sh_link.
    if (count == 0 || nameIndex == SHN_XINDEX) {
      Elf64_Shdr first{};
      if (!header(0, first)) return {ElfSectionStatus::malformed, {}};
      if (count == 0) count = first.sh_size;
      if (nameIndex == SHN_XINDEX) nameIndex = first.sh_link;
    }
    // The count cannot exceed what fits after the offset: a file of 10000 bytes, an offset of 8000
    // and 64-byte entries allow at most 31.
    if (!fitsInFile(shoff_, 0, size_) || count > (size_ - shoff_) / entsize_)
      return {ElfSectionStatus::malformed, {}};
    count_ = count;

    Elf64_Shdr names{};
    if (nameIndex >= count_ || !header(nameIndex, names) || names.sh_type == SHT_NOBITS ||
        !fitsInFile(names.sh_offset, names.sh_size, size_))
      return {ElfSectionStatus::malformed, {}};

    for (uint64_t i = 0; i < count_; ++i) {
      Elf64_Shdr sh{};
      if (!header(i, sh)) return {ElfSectionStatus::malformed, {}};
      if (!nameIs(names, sh.sh_name, name)) continue;
      if (sh.sh_type == SHT_NOBITS || sh.sh_size == 0) return {ElfSectionStatus::noSection, {}};
      if (!fitsInFile(sh.sh_offset, sh.sh_size, size_)) return {ElfSectionStatus::malformed, {}};
      ElfSection out{ElfSectionStatus::found, {}};
      out.bytes.resize(static_cast<size_t>(std::min<uint64_t>(sh.sh_size, maxBytes)));
      if (!file_.readAt(sh.sh_offset, out.bytes.data(), out.bytes.size()))
        return {ElfSectionStatus::malformed, {}};
      return out;
    }
    return {ElfSectionStatus::noSection, {}};
  }

 private:
  bool header(uint64_t index, Elf64_Shdr& out) const {
    // Ensures shoff_ + index * entsize_ cannot wrap before the bounds check.
    if (index > (UINT64_MAX - shoff_) / entsize_) return false;
    const uint64_t at = shoff_ + index * entsize_;
    return fitsInFile(at, sizeof out, size_) && file_.readAt(at, &out, sizeof out);
  }

  // True when the zero-terminated name at offset in the name table is wanted.
  bool nameIs(const Elf64_Shdr& names, uint64_t offset, std::string_view wanted) const {
    // The table must hold the name plus a terminator: ".text" needs 6 bytes from offset.
    if (offset >= names.sh_size || names.sh_size - offset < wanted.size() + 1) return false;
    std::string got(wanted.size() + 1, '\0');
    if (!file_.readAt(names.sh_offset + offset, got.data(), got.size())) return false;
    // The trailing zero makes it an exact match, so wanting "ab" does not match a section named
    // "abc".
    return got.back() == '\0' && std::string_view(got.data(), wanted.size()) == wanted;
  }

  const ElfFile& file_;
  uint64_t size_;
  uint64_t shoff_ = 0;
  uint64_t entsize_ = 0;
  uint64_t count_ = 0;
};

}  // namespace

ElfSection readElfSection(const std::string& fileName, std::string_view sectionName,
                          size_t maxBytes) {
  const ElfFile file(fileName);
  const int64_t size = file.regularSize();
  if (size < 0) return {ElfSectionStatus::cannotOpen, {}};
  return SectionFinder(file, static_cast<uint64_t>(size)).find(sectionName, maxBytes);
}

}  // namespace platform::version
