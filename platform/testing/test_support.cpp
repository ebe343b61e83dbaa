#include "platform/testing/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testing_support {
namespace {
std::string g_temp;

void removeTemp() {
  if (!g_temp.empty() && !std::getenv("TIMEKEEP_KEEP_TEMP")) {
    std::error_code ec;
    fs::remove_all(g_temp, ec);
  }
}
}  // namespace

void prepareEnvironment() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string tmpl = (fs::temp_directory_path() / "timekeep-test-XXXXXX").string();
  char* made = mkdtemp(tmpl.data());
  if (!made) std::abort();
  g_temp = made;
  std::atexit(removeTemp);
  std::string runtime = g_temp + "/runtime";
  fs::create_directory(runtime);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  std::string registry = g_temp + "/registry.txt";
  setenv("TIMEKEEP_REGISTRY", registry.c_str(), 1);
}

const std::string& tempDir() { return g_temp; }

std::string freshDir(const std::string& name) {
  fs::path p = fs::path(g_temp) / name;
  std::error_code ec;
  fs::remove_all(p, ec);
  fs::create_directories(p);
  return p.string();
}

std::string buildDir() {
  if (const char* b = std::getenv("TIMEKEEP_TEST_BIN")) return b;
  // Fall back to the folder above the test binary's own.
  return fs::canonical("/proc/self/exe").parent_path().parent_path().string();
}

}  // namespace testing_support
