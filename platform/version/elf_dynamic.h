// Reads what an ELF64 shared library asks the dynamic loader for, from its
// dynamic segment, the way the loader finds it: the program headers give the
// dynamic segment, whose string table address is mapped to a file offset
// through the loadable segments. Section headers are not used. The file is
// not trusted: every table is checked against the file's size before it is
// read, so a truncated or crafted file gives a failure status.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::version {

enum class ElfDynamicStatus {
  found,
  cannotOpen,  // missing, unreadable or not a regular file
  notElf,      // not an ELF64 file in this machine's byte order
  malformed,   // tables that do not fit the file
  noDynamic,   // a well-formed file without a dynamic segment
};

struct ElfDynamic {
  ElfDynamicStatus status = ElfDynamicStatus::cannotOpen;
  std::vector<std::string> needed;     // DT_NEEDED names, in order
  std::optional<std::string> runpath;  // DT_RUNPATH, as written (":"-separated)
  std::optional<std::string> rpath;    // DT_RPATH, as written
};

[[nodiscard]] ElfDynamic readElfDynamic(const std::string& fileName);

}  // namespace platform::version
