// regsvr [-u] FILE
// Loads an in-process server library (refusing, as the object loader does, a
// file that another user could have placed or changed) and calls its DllRegisterServer (or,
// with -u, DllUnregisterServer). Prints "registered FILE" or "unregistered
// FILE" on success; on failure prints the result code in hexadecimal with its
// meaning (and any reason the library left) and exits with 1. Usage errors
// exit with 2.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <string>

#include "platform/com/error_info.h"
#include "platform/com/hresult.h"
#include "platform/com/library_loader.h"
#include "platform/com/server_module.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: regsvr [-u] FILE\n");
  return 2;
}

int failure(const std::string& what, HRESULT hr, const std::string& reason) {
  std::fprintf(stderr, "regsvr: %s\n", what.c_str());
  if (!reason.empty()) std::fprintf(stderr, "regsvr: %s\n", reason.c_str());
  std::fprintf(stderr, "error %s %s\n", com::formatHresult(hr).c_str(),
               com::describeHresult(hr, com::HresultContext::SelfRegistration).c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false;
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-u") == 0 && !unregister && !file) {
      unregister = true;
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      return usage();
    } else if (!file) {
      file = argv[i];
    } else {
      return usage();
    }
  }
  if (!file || !*file) return usage();

  // A name without a folder is a file here, not a search through the
  // loader's library path. The file is checked as the object loader checks
  // it, so what is registered is what will load.
  char resolved[PATH_MAX];
  std::string path = file;
  if (realpath(file, resolved)) path = resolved;
  else if (path.front() != '/') path = std::filesystem::absolute(path).lexically_normal().string();

  std::string reason;
  void* library = com::loadServerLibrary(path, reason);
  if (!library)
    return failure(std::string("cannot load ") + file, TYPE_E_CANTLOADLIBRARY, reason);
  const char* exportName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  auto entry = reinterpret_cast<com::DllRegisterServerFunction>(dlsym(library, exportName));
  if (!entry)
    return failure(std::string(file) + " does not export " + exportName,
                   HRESULT_ERROR_PROC_NOT_FOUND, "");

  com::clearErrorInfo();
  const HRESULT hr = entry();
  if (FAILED(hr)) {
    com::ErrorInfo info;
    const std::string reason = com::takeErrorInfo(info) ? info.description : std::string();
    return failure(std::string(exportName) + " of " + file + " failed", hr, reason);
  }
  std::printf("%s %s\n", unregister ? "unregistered" : "registered", file);
  return 0;
}
