/*
 * Feeds readElfSection and GetFileVersionInfoSize with ELF files damaged one field at a time, a
 * large section read under a cap, and paths that cannot be opened. Each damage row starts from a
 * fresh intact image of the version block and applies its change through ElfImage::patch or a
 * resize. It then writes the file and checks the status. Found rows must return exactly the block
 * and a size larger than it; every other row must return no bytes and a size of zero.
 */
#include <elf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <functional>

#include "platform/testing/test_support.h"
#include "platform/version/elf_section.h"
#include "platform/version/file_version_info.h"
#include "platform/version/tests/elf_fixture.h"
#include "platform/version/version_block.h"

using namespace platform::version;
using version_testing::ElfImage;

namespace {

// A minimal description with one string table and one translation, enough to give a non-empty
// block.
constexpr const char* kBlock = "[strings 0409 04E4]\nCompanyName = x\n[translation]\n0409 04E4\n";

// Byte offsets of fields in the ELF header and in a section header, for use with ElfImage::patch.
#define EH(f) offsetof(Elf64_Ehdr, f)
#define SH(f) offsetof(Elf64_Shdr, f)

// One row: a label for failure messages, a change applied to a fresh image, and the status
// readElfSection must report.
struct Damage {
  const char* name;
  std::function<void(ElfImage&)> apply;
  ElfSectionStatus expected;
};

}  // namespace

TEST(ElfSection, CraftedFilesAreRefusedWithoutReadingOutside) {
  using S = ElfSectionStatus;
  // Rows cover the ident bytes, the position, size and count of the header table, the name table's
  // header, the named section's header, and extended numbering through header 0.
  const Damage rows[] = {
      {"intact", [](ElfImage&) {}, S::found},
      {"not ELF", [](ElfImage& e) { e.bytes[1] = 'X'; }, S::notElf},
      {"32-bit class", [](ElfImage& e) { e.bytes[EI_CLASS] = ELFCLASS32; }, S::notElf},
      {"other byte order", [](ElfImage& e) { e.bytes[EI_DATA] = ELFDATA2MSB; }, S::notElf},
      {"shorter than its header", [](ElfImage& e) { e.bytes.resize(40); }, S::notElf},
      {"no section headers", [](ElfImage& e) { e.patch<uint64_t>(EH(e_shoff), 0); }, S::noSection},
      {"headers past the end", [](ElfImage& e) { e.patch<uint64_t>(EH(e_shoff), 1u << 30); },
       S::malformed},
      {"headers at the very end",
       [](ElfImage& e) { e.patch<uint64_t>(EH(e_shoff), e.bytes.size()); }, S::malformed},
      {"header offset near 2^64", [](ElfImage& e) { e.patch<uint64_t>(EH(e_shoff), ~0ull - 8); },
       S::malformed},
      {"header entries too small", [](ElfImage& e) { e.patch<uint16_t>(EH(e_shentsize), 10); },
       S::malformed},
      {"more headers than fit", [](ElfImage& e) { e.patch<uint16_t>(EH(e_shnum), 1000); },
       S::malformed},
      {"headers cut off", [](ElfImage& e) { e.bytes.resize(e.bytes.size() - 10); }, S::malformed},
      {"name table index out of range", [](ElfImage& e) { e.patch<uint16_t>(EH(e_shstrndx), 7); },
       S::malformed},
      {"name table past the end",
       [](ElfImage& e) { e.patch<uint64_t>(e.headerField(2, SH(sh_offset)), 1u << 30); },
       S::malformed},
      {"name table size wraps",
       [](ElfImage& e) { e.patch<uint64_t>(e.headerField(2, SH(sh_size)), ~0ull); }, S::malformed},
      {"name table without data",
       [](ElfImage& e) { e.patch<uint32_t>(e.headerField(2, SH(sh_type)), SHT_NOBITS); },
       S::malformed},
      {"section past the end",
       [](ElfImage& e) { e.patch<uint64_t>(e.headerField(1, SH(sh_size)), e.bytes.size()); },
       S::malformed},
      {"section size wraps",
       [](ElfImage& e) { e.patch<uint64_t>(e.headerField(1, SH(sh_size)), ~0ull); }, S::malformed},
      {"section without data",
       [](ElfImage& e) { e.patch<uint32_t>(e.headerField(1, SH(sh_type)), SHT_NOBITS); },
       S::noSection},
      {"section name past the table",
       [](ElfImage& e) { e.patch<uint32_t>(e.headerField(1, SH(sh_name)), 5000); }, S::noSection},
      {"section name cut by the table's end",
       [](ElfImage& e) { e.patch<uint64_t>(e.headerField(2, SH(sh_size)), 10); }, S::noSection},
      {"other section name", [](ElfImage& e) { e.bytes[e.names + 2] = 'X'; }, S::noSection},
      {"extended section count",
       [](ElfImage& e) {
         // With e_shnum zero the count comes from header 0's sh_size; set to the real count of 3,
         // the section must still be found.
         e.patch<uint16_t>(EH(e_shnum), 0);
         e.patch<uint64_t>(e.headerField(0, SH(sh_size)), 3);
       },
       S::found},
      {"extended count too large",
       [](ElfImage& e) {
         // An extended count of all ones cannot fit in the file and must be refused as malformed.
         e.patch<uint16_t>(EH(e_shnum), 0);
         e.patch<uint64_t>(e.headerField(0, SH(sh_size)), ~0ull);
       },
       S::malformed},
      {"extended name table index",
       [](ElfImage& e) {
         // SHN_XINDEX in e_shstrndx sends the name table index to header 0's sh_link, set here to
         // the real table at index 2.
         e.patch<uint16_t>(EH(e_shstrndx), SHN_XINDEX);
         e.patch<uint32_t>(e.headerField(0, SH(sh_link)), 2);
       },
       S::found},
  };
  const std::string dir = testing_support::freshDir("elf");
  const auto block = version_testing::blockFor(kBlock);
  for (const Damage& row : rows) {
    // Each row rebuilds the image, so no damage carries over to the next row.
    ElfImage image = version_testing::buildElf(kVersionSectionName, block);
    row.apply(image);
    // Every row reuses one path; writeBytes opens it with trunc, so each file replaces the last.
    const std::string file = dir + "/crafted.so";
    version_testing::writeBytes(file, image.bytes);
    // The writer refuses blocks over 65535 bytes, so a cap of 0xFFFF lets a found section come
    // back whole.
    const ElfSection got = readElfSection(file, kVersionSectionName, 0xFFFF);
    EXPECT_EQ(got.status, row.expected) << row.name;
    if (row.expected == S::found) {
      EXPECT_EQ(got.bytes, block) << row.name;
      // The size must be strictly larger than the raw block, not equal to it.
      EXPECT_GT(GetFileVersionInfoSize(file.c_str(), nullptr), block.size()) << row.name;
    } else {
      EXPECT_TRUE(got.bytes.empty()) << row.name;
      EXPECT_EQ(GetFileVersionInfoSize(file.c_str(), nullptr), 0u) << row.name;
    }
  }
}

// Reads a 1000-byte section under a cap of 16: the status is found and only the first 16 bytes
// come back.
TEST(ElfSection, ReadsOnlyTheStartOfALargeSection) {
  const std::string file = testing_support::freshDir("elf-large") + "/large.so";
  version_testing::writeBytes(file,
                              version_testing::buildElf(".big", std::vector<uint8_t>(1000, 7)).bytes);
  const ElfSection got = readElfSection(file, ".big", 16);
  EXPECT_EQ(got.status, ElfSectionStatus::found);
  EXPECT_EQ(got.bytes, std::vector<uint8_t>(16, 7));
}

TEST(ElfSection, FilesThatCannotBeOpened) {
  const std::string dir = testing_support::freshDir("elf-open");
  // A FIFO has no writer here, and under POSIX opening it for reading would wait for one, so it
  // must be refused as cannotOpen.
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A missing file, a directory, a FIFO and the empty path must each give cannotOpen and a version
  // size of zero.
  for (const std::string& name : {dir + "/missing.so", dir, fifo, std::string()}) {
    EXPECT_EQ(readElfSection(name, kVersionSectionName, 100).status, ElfSectionStatus::cannotOpen)
        << name;
    EXPECT_EQ(GetFileVersionInfoSize(name.c_str(), nullptr), 0u) << name;
  }
  // A null path must give size zero.
  EXPECT_EQ(GetFileVersionInfoSize(nullptr, nullptr), 0u);
}
