/*
 * Reads the DT_NEEDED, DT_RUNPATH and DT_RPATH strings of an ELF64 file using only its program
 * headers. readElfDynamic opens the file and requires a regular file size. DynamicReader::read
 * then checks the ELF header and scans the program headers, keeping the PT_LOAD segments and the
 * first PT_DYNAMIC. It walks the dynamic entries and maps the string-table address to a file
 * offset through those loadable segments. It reads the whole string table once and resolves every
 * name in it. Every failure returns only a status, with no names and no paths.
 */
#include "platform/version/elf_dynamic.h"

#include "platform/version/elf_file.h"

namespace platform::version {
namespace {

// The largest string table read; real ones are a few kilobytes.
constexpr uint64_t kLargestStrings = uint64_t{16} << 20;
// The cap keeps e_phentsize * e_phnum (at most 65535 * 4096) far from overflowing before it is
// checked against the file.
constexpr uint64_t kLargestProgramHeaders = 4096;

ElfDynamic failed(ElfDynamicStatus status) { return {status, {}, {}, {}}; }

class DynamicReader {
 public:
  DynamicReader(const ElfFile& file, uint64_t size) : file_(file), size_(size) {}

  ElfDynamic read() {
    Elf64_Ehdr eh{};
    if (!fitsInFile(0, sizeof eh, size_) || !file_.readAt(0, &eh, sizeof eh) || !isNativeElf64(eh))
      return failed(ElfDynamicStatus::notElf);
    // No program headers at all counts as a file without a dynamic segment, not as a damaged one.
    if (eh.e_phoff == 0 || eh.e_phnum == 0) return failed(ElfDynamicStatus::noDynamic);
    // PN_XNUM means the real count is kept elsewhere, which this reader does not follow, so it is
    // reported as malformed.
    if (eh.e_phentsize < sizeof(Elf64_Phdr) || eh.e_phnum == PN_XNUM || eh.e_phnum > kLargestProgramHeaders ||
        !fitsInFile(eh.e_phoff, uint64_t{eh.e_phentsize} * eh.e_phnum, size_))
      return failed(ElfDynamicStatus::malformed);
    std::optional<Elf64_Phdr> dynamic;
    for (uint64_t i = 0; i < eh.e_phnum; ++i) {
      Elf64_Phdr ph{};
      // Entries are e_phentsize apart, which may be larger than Elf64_Phdr; only the leading
      // Elf64_Phdr bytes of each are read.
      if (!file_.readAt(eh.e_phoff + i * eh.e_phentsize, &ph, sizeof ph)) return failed(ElfDynamicStatus::malformed);
      if (ph.p_type == PT_LOAD) loads_.push_back(ph);
      if (ph.p_type == PT_DYNAMIC && !dynamic) dynamic = ph;
    }
    if (!dynamic) return failed(ElfDynamicStatus::noDynamic);
    if (!fitsInFile(dynamic->p_offset, dynamic->p_filesz, size_)) return failed(ElfDynamicStatus::malformed);

    std::vector<uint64_t> needed;
    std::optional<uint64_t> runpath, rpath, stringsAddress, stringsSize;
    // Only whole entries are read: a p_filesz of 100 gives six 16-byte entries, and the last 4
    // bytes are ignored.
    for (uint64_t at = 0; at + sizeof(Elf64_Dyn) <= dynamic->p_filesz; at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn d{};
      if (!file_.readAt(dynamic->p_offset + at, &d, sizeof d)) return failed(ElfDynamicStatus::malformed);
      if (d.d_tag == DT_NULL) break;
      switch (d.d_tag) {
        case DT_NEEDED: needed.push_back(d.d_un.d_val); break;
        // A repeated tag keeps its last value.
        case DT_RUNPATH: runpath = d.d_un.d_val; break;
        case DT_RPATH: rpath = d.d_un.d_val; break;
        case DT_STRTAB: stringsAddress = d.d_un.d_ptr; break;
        case DT_STRSZ: stringsSize = d.d_un.d_val; break;
        default: break;
      }
    }
    ElfDynamic out{ElfDynamicStatus::found, {}, {}, {}};
    // With nothing to name, no string table is needed, even when none is present.
    if (needed.empty() && !runpath && !rpath) return out;
    // The size is capped before the resize below allocates it.
    if (!stringsAddress || !stringsSize || *stringsSize > kLargestStrings) return failed(ElfDynamicStatus::malformed);
    const std::optional<uint64_t> offset = fileOffset(*stringsAddress, *stringsSize);
    if (!offset) return failed(ElfDynamicStatus::malformed);
    strings_.resize(static_cast<size_t>(*stringsSize));
    if (!file_.readAt(*offset, strings_.data(), strings_.size())) return failed(ElfDynamicStatus::malformed);

    for (uint64_t name : needed) {
      std::optional<std::string> text = stringAt(name);
      if (!text) return failed(ElfDynamicStatus::malformed);
      out.needed.push_back(std::move(*text));
    }
    if (runpath && !(out.runpath = stringAt(*runpath))) return failed(ElfDynamicStatus::malformed);
    if (rpath && !(out.rpath = stringAt(*rpath))) return failed(ElfDynamicStatus::malformed);
    return out;
  }

 private:
  // The file offset of [address, address + size) in a loadable segment.
  std::optional<uint64_t> fileOffset(uint64_t address, uint64_t size) const {
    for (const Elf64_Phdr& ph : loads_) {
      // The subtractions avoid overflow. With p_vaddr 0x1000, p_filesz 0x500, address 0x1200 and
      // size 0x100, the delta is 0x200 and 0x100 <= 0x300, so the result is p_offset + 0x200.
      if (address < ph.p_vaddr || address - ph.p_vaddr > ph.p_filesz || size > ph.p_filesz - (address - ph.p_vaddr))
        continue;
      const uint64_t offset = ph.p_offset + (address - ph.p_vaddr);
      // The first segment that holds the range decides the result; if it does not fit the file, no
      // other segment is tried.
      if (offset < ph.p_offset || !fitsInFile(offset, size, size_)) return std::nullopt;
      return offset;
    }
    return std::nullopt;
  }

  // The zero-terminated string at offset in the string table.
  std::optional<std::string> stringAt(uint64_t offset) const {
    if (offset >= strings_.size()) return std::nullopt;
    // A name without a terminator before the end of the table is rejected rather than cut short.
    const size_t end = strings_.find('\0', static_cast<size_t>(offset));
    if (end == std::string::npos) return std::nullopt;
    return strings_.substr(static_cast<size_t>(offset), end - static_cast<size_t>(offset));
  }

  const ElfFile& file_;
  uint64_t size_;
  std::vector<Elf64_Phdr> loads_;
  std::string strings_;
};

}  // namespace

ElfDynamic readElfDynamic(const std::string& fileName) {
  const ElfFile file(fileName);
  const int64_t size = file.regularSize();
  // -1 covers both a file that cannot be opened and one that is not regular.
  if (size < 0) return failed(ElfDynamicStatus::cannotOpen);
  return DynamicReader(file, static_cast<uint64_t>(size)).read();
}

}  // namespace platform::version
