// What a shared library asks the dynamic loader for, read from its dynamic
// segment; a damaged file gives a failure status, never a read outside it.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/testing/test_support.h"
#include "platform/version/elf_dynamic.h"
#include "platform/version/tests/elf_fixture.h"

using namespace platform::version;

namespace {

// A built library that needs others (the object model's run-time library).
std::string builtLibrary() { return testing_support::builtLibrary("platform_com_runtime"); }

// The built library's bytes, with the offsets of its dynamic segment's
// program header and of its dynamic entries.
struct Library {
  // Holds the whole file; the offsets below index into it.
  std::vector<uint8_t> bytes;
  // Stays 0 when no PT_DYNAMIC header is found, which the damage test asserts against, since the
  // ELF header sits at offset 0.
  size_t dynamicHeader = 0;
  size_t dynamicEntries = 0;

  template <typename T>
  T at(size_t offset) const {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
  }
  template <typename T>
  void patch(size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
  }
  // The offset of the first dynamic entry with this tag.
  size_t entry(int64_t tag) const {
    // d_tag is the first 8 bytes of an entry and the value follows at +8. If the tag is absent,
    // the loop stops at DT_NULL and returns that entry.
    for (size_t at = dynamicEntries;; at += sizeof(Elf64_Dyn))
      if (this->at<int64_t>(at) == tag || this->at<int64_t>(at) == DT_NULL) return at;
  }
};

Library builtLibraryBytes() {
  std::ifstream in(builtLibrary(), std::ios::binary);
  // Reads the file whole through stream iterators.
  Library library{{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
  const auto header = library.at<Elf64_Ehdr>(0);
  // A later PT_DYNAMIC header would overwrite an earlier one here.
  for (size_t i = 0; i < header.e_phnum; ++i) {
    const size_t at = header.e_phoff + i * header.e_phentsize;
    if (library.at<Elf64_Phdr>(at).p_type != PT_DYNAMIC) continue;
    library.dynamicHeader = at;
    library.dynamicEntries = library.at<Elf64_Phdr>(at).p_offset;
  }
  return library;
}

}  // namespace

TEST(ElfDynamic, ReadsTheNeededLibrariesOfABuiltLibrary) {
  const ElfDynamic dynamic = readElfDynamic(builtLibrary());
  ASSERT_EQ(dynamic.status, ElfDynamicStatus::found);
  // The built library is expected to name the C++ standard library among the libraries it needs.
  EXPECT_NE(std::find(dynamic.needed.begin(), dynamic.needed.end(), "libstdc++.so.6"), dynamic.needed.end());
  EXPECT_FALSE(dynamic.rpath);
  // The sample library needs nothing and names no folder.
  const ElfDynamic sample = readElfDynamic(VERSION_SAMPLE_FILE);
  EXPECT_EQ(sample.status, ElfDynamicStatus::found);
  EXPECT_FALSE(sample.runpath);
  // A missing file fails while opening, before any ELF check.
  EXPECT_EQ(readElfDynamic(testing_support::tempDir() + "/missing.so").status, ElfDynamicStatus::cannotOpen);
}

TEST(ElfDynamic, DamagedFilesGiveAStatus) {
  using S = ElfDynamicStatus;
  const struct {
    const char* name;
    std::function<void(Library&)> apply;
    ElfDynamicStatus expected;
  } rows[] = {
      {"intact", [](Library&) {}, S::found},
      {"not ELF", [](Library& l) { l.bytes[1] = 'X'; }, S::notElf},
      {"no program headers", [](Library& l) { l.patch<uint16_t>(offsetof(Elf64_Ehdr, e_phnum), 0); }, S::noDynamic},
      {"program headers past the end",
       [](Library& l) { l.patch<uint64_t>(offsetof(Elf64_Ehdr, e_phoff), l.bytes.size()); }, S::malformed},
      {"dynamic segment past the end",
       [](Library& l) { l.patch<uint64_t>(l.dynamicHeader + offsetof(Elf64_Phdr, p_offset), ~0ull - 4); },
       S::malformed},
      {"string table outside every loaded segment",
       [](Library& l) { l.patch<uint64_t>(l.entry(DT_STRTAB) + 8, ~0ull - 16); }, S::malformed},
      {"string table larger than the file",
       [](Library& l) { l.patch<uint64_t>(l.entry(DT_STRSZ) + 8, l.bytes.size() * 2); }, S::malformed},
      {"a name past the string table",
       [](Library& l) { l.patch<uint64_t>(l.entry(DT_NEEDED) + 8, ~0ull); }, S::malformed},
      {"cut inside its dynamic segment", [](Library& l) { l.bytes.resize(l.dynamicEntries + 8); }, S::malformed},
  };
  const std::string folder = testing_support::freshDir("elf-dynamic");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts from a fresh copy, so damage does not accumulate between rows.
    Library library = builtLibraryBytes();
    ASSERT_NE(library.dynamicHeader, 0u);
    row.apply(library);
    // Every row overwrites the same file in the fresh folder.
    const std::string file = folder + "/damaged.so";
    version_testing::writeBytes(file, library.bytes);
    EXPECT_EQ(readElfDynamic(file).status, row.expected);
  }
}
