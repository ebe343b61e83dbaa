/*
 * Builds small ELF64 images in memory and writes them to disk for the version tests. buildElf lays
 * out the ELF header, the section contents, the name table and an 8-byte-aligned table of three
 * section headers, and records each offset in the ElfImage so a test can later patch single fields
 * through headerField and patch. blockFor runs a description through the parser and the writer.
 * writeVersionFile chains blockFor, buildElf and writeBytes to produce a file that carries a
 * version block in kVersionSectionName.
 */
#include "platform/version/tests/elf_fixture.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/version/version_block.h"
#include "platform/version/version_description.h"
#include "platform/version/version_writer.h"

namespace version_testing {

// Section headers sit back to back, so header 2's sh_offset (field offset 24) lies at
// sectionHeaders + 2 * 64 + 24.
size_t ElfImage::headerField(size_t index, size_t fieldOffset) const {
  return sectionHeaders + index * sizeof(Elf64_Shdr) + fieldOffset;
}

ElfImage buildElf(std::string_view sectionName, const std::vector<uint8_t>& contents) {
  ElfImage image;
  // The table starts with a zero byte, so offset 0 is the empty name used by null header 0. For
  // ".big" the table is "\0.big\0.shstrtab\0", with sectionNameAt 1 and namesNameAt 6.
  std::string names(1, '\0');
  const auto sectionNameAt = static_cast<uint32_t>(names.size());
  names.append(sectionName).push_back('\0');
  const auto namesNameAt = static_cast<uint32_t>(names.size());
  names.append(".shstrtab").push_back('\0');

  image.sectionData = sizeof(Elf64_Ehdr);
  image.names = image.sectionData + contents.size();
  // The header table starts on a multiple of 8: a 64-byte header, 10 bytes of contents and 17
  // bytes of names end at 91, which rounds up to 96.
  image.sectionHeaders = (image.names + names.size() + 7) & ~size_t{7};
  // Zero fill leaves header 0 all zero as the null section, and also zeroes the alignment gap.
  image.bytes.assign(image.sectionHeaders + 3 * sizeof(Elf64_Shdr), 0);

  Elf64_Ehdr eh{};
  std::memcpy(eh.e_ident, ELFMAG, SELFMAG);
  eh.e_ident[EI_CLASS] = ELFCLASS64;
  eh.e_ident[EI_DATA] = ELFDATA2LSB;
  eh.e_ident[EI_VERSION] = EV_CURRENT;
  eh.e_type = ET_DYN;
  eh.e_machine = EM_X86_64;
  eh.e_version = EV_CURRENT;
  eh.e_ehsize = sizeof(Elf64_Ehdr);
  eh.e_shoff = image.sectionHeaders;
  eh.e_shentsize = sizeof(Elf64_Shdr);
  eh.e_shnum = 3;
  // Header 1 is the named section and header 2 is the name table.
  eh.e_shstrndx = 2;
  std::memcpy(image.bytes.data(), &eh, sizeof eh);
  std::memcpy(image.bytes.data() + image.sectionData, contents.data(), contents.size());
  std::memcpy(image.bytes.data() + image.names, names.data(), names.size());

  Elf64_Shdr section{};
  section.sh_name = sectionNameAt;
  section.sh_type = SHT_PROGBITS;
  section.sh_flags = SHF_ALLOC;
  section.sh_offset = image.sectionData;
  section.sh_size = contents.size();
  section.sh_addralign = 4;
  Elf64_Shdr nameTable{};
  nameTable.sh_name = namesNameAt;
  nameTable.sh_type = SHT_STRTAB;
  nameTable.sh_offset = image.names;
  nameTable.sh_size = names.size();
  nameTable.sh_addralign = 1;
  // Header 0 is never written and keeps the zeros from the assign.
  std::memcpy(image.bytes.data() + image.headerField(1, 0), &section, sizeof section);
  std::memcpy(image.bytes.data() + image.headerField(2, 0), &nameTable, sizeof nameTable);
  return image;
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // ASSERT_TRUE in a void helper returns only from this helper, not from the calling test, though
  // the failure is still recorded.
  ASSERT_TRUE(out.good()) << path;
}

std::vector<uint8_t> blockFor(std::string_view description) {
  const auto parsed = platform::version::parseVersionDescription(description);
  // EXPECT rather than ASSERT: a bad description fails the test but still returns whatever bytes
  // the writer gave.
  EXPECT_TRUE(parsed.ok()) << parsed.error;
  auto block = platform::version::writeVersionBlock(parsed.description);
  EXPECT_TRUE(block.ok()) << block.error;
  return std::move(block.bytes);
}

std::string writeVersionFile(const std::string& dir, const std::string& name,
                             std::string_view description) {
  const std::string path = dir + "/" + name;
  writeBytes(path, buildElf(platform::version::kVersionSectionName, blockFor(description)).bytes);
  return path;
}

}  // namespace version_testing
