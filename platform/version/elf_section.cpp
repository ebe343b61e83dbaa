#include "platform/version/elf_section.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform::version {
namespace {

class File {
 public:
  explicit File(const std::string& name)
      : fd_(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {}
  ~File() {
    if (fd_ >= 0) ::close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Size of a regular file, or -1.
  [[nodiscard]] int64_t regularSize() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return st.st_size;
  }

  [[nodiscard]] bool readAt(uint64_t offset, void* out, size_t size) const {
    auto* p = static_cast<char*>(out);
    while (size > 0) {
      const ssize_t got = ::pread(fd_, p, size, static_cast<off_t>(offset));
      if (got <= 0) return false;
      p += got;
      offset += static_cast<uint64_t>(got);
      size -= static_cast<size_t>(got);
    }
    return true;
  }

 private:
  int fd_;
};

// True when [offset, offset + size) lies inside a file of fileSize bytes.
bool fits(uint64_t offset, uint64_t size, uint64_t fileSize) {
  return offset <= fileSize && size <= fileSize - offset;
}

constexpr unsigned char kNativeData =
    std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;

class SectionFinder {
 public:
  SectionFinder(const File& file, uint64_t fileSize) : file_(file), size_(fileSize) {}

  ElfSection find(std::string_view name, size_t maxBytes) {
    Elf64_Ehdr eh{};
    if (!fits(0, sizeof eh, size_) || !file_.readAt(0, &eh, sizeof eh))
      return {ElfSectionStatus::notElf, {}};
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_ident[EI_DATA] != kNativeData)
      return {ElfSectionStatus::notElf, {}};
    if (eh.e_shoff == 0) return {ElfSectionStatus::noSection, {}};
    if (eh.e_shentsize < sizeof(Elf64_Shdr)) return {ElfSectionStatus::malformed, {}};
    shoff_ = eh.e_shoff;
    entsize_ = eh.e_shentsize;

    // Extended numbering keeps the real counts in section header 0.
    uint64_t count = eh.e_shnum;
    uint64_t nameIndex = eh.e_shstrndx;
    if (count == 0 || nameIndex == SHN_XINDEX) {
      Elf64_Shdr first{};
      if (!header(0, first)) return {ElfSectionStatus::malformed, {}};
      if (count == 0) count = first.sh_size;
      if (nameIndex == SHN_XINDEX) nameIndex = first.sh_link;
    }
    if (!fits(shoff_, 0, size_) || count > (size_ - shoff_) / entsize_)
      return {ElfSectionStatus::malformed, {}};
    count_ = count;

    Elf64_Shdr names{};
    if (nameIndex >= count_ || !header(nameIndex, names) || names.sh_type == SHT_NOBITS ||
        !fits(names.sh_offset, names.sh_size, size_))
      return {ElfSectionStatus::malformed, {}};

    for (uint64_t i = 0; i < count_; ++i) {
      Elf64_Shdr sh{};
      if (!header(i, sh)) return {ElfSectionStatus::malformed, {}};
      if (!nameIs(names, sh.sh_name, name)) continue;
      if (sh.sh_type == SHT_NOBITS || sh.sh_size == 0) return {ElfSectionStatus::noSection, {}};
      if (!fits(sh.sh_offset, sh.sh_size, size_)) return {ElfSectionStatus::malformed, {}};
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
    if (index > (UINT64_MAX - shoff_) / entsize_) return false;
    const uint64_t at = shoff_ + index * entsize_;
    return fits(at, sizeof out, size_) && file_.readAt(at, &out, sizeof out);
  }

  // True when the zero-terminated name at offset in the name table is wanted.
  bool nameIs(const Elf64_Shdr& names, uint64_t offset, std::string_view wanted) const {
    if (offset >= names.sh_size || names.sh_size - offset < wanted.size() + 1) return false;
    std::string got(wanted.size() + 1, '\0');
    if (!file_.readAt(names.sh_offset + offset, got.data(), got.size())) return false;
    return got.back() == '\0' && std::string_view(got.data(), wanted.size()) == wanted;
  }

  const File& file_;
  uint64_t size_;
  uint64_t shoff_ = 0;
  uint64_t entsize_ = 0;
  uint64_t count_ = 0;
};

}  // namespace

ElfSection readElfSection(const std::string& fileName, std::string_view sectionName,
                          size_t maxBytes) {
  const File file(fileName);
  const int64_t size = file.regularSize();
  if (size < 0) return {ElfSectionStatus::cannotOpen, {}};
  return SectionFinder(file, static_cast<uint64_t>(size)).find(sectionName, maxBytes);
}

}  // namespace platform::version
