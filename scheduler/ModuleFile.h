// The full file name of the loaded module (shared library or executable)
// whose code or data holds a given address: the scheduler's About box reads
// the version resource of the library's own file through it.
#pragma once
#include <string>

// The module's full path; a name the loader gave relative to the current
// folder is made absolute when that file still exists, the main program is
// named by its executable's path. Empty when the address lies in no module.
[[nodiscard]] std::string ModuleFileNameOf(const void* address);
