#include "scheduler/ModuleFile.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "platform/com/library_loader.h"

namespace {

std::string executablePath() {
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

// Whether the address lies in a loaded segment of the main program (the
// first module the loader lists).
bool inMainProgram(const void* address) {
  struct Search {
    uintptr_t address;
    bool found;
  } search{reinterpret_cast<uintptr_t>(address), false};
  dl_iterate_phdr(
      [](dl_phdr_info* module, size_t, void* data) -> int {
        auto* s = static_cast<Search*>(data);
        for (ElfW(Half) i = 0; i < module->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = module->dlpi_phdr[i];
          if (segment.p_type != PT_LOAD) continue;
          const uintptr_t start = module->dlpi_addr + segment.p_vaddr;
          if (s->address >= start && s->address < start + segment.p_memsz) s->found = true;
        }
        return 1;  // the main program only
      },
      &search);
  return search.found;
}

}  // namespace

std::string ModuleFileNameOf(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0) return {};
  const std::string name = info.dli_fname ? info.dli_fname : "";
  // A library the object loader loaded is named by its descriptor.
  if (!name.empty() && name.front() == '/') return com::resolveLoadedLibraryName(name);
  // The loader names the main program by its invocation (argv[0]: relative,
  // a bare name or nothing) and a library loaded by a relative name by that
  // name.
  if (inMainProgram(address)) return executablePath();
  if (name.empty()) return {};
  char resolved[PATH_MAX];
  if (realpath(name.c_str(), resolved)) return resolved;
  return name;
}
