/*
 * Gives each test process one mkdtemp folder holding the Qt runtime folder, the registry file and
 * regsvr's captured stderr, removed at normal exit unless TIMEKEEP_KEEP_TEMP is set.
 * prepareEnvironment must run first: tempDir, freshDir and runRegsvr build paths on g_temp, which
 * is empty before it. buildDir comes from TIMEKEEP_TEST_BIN or from the executable's location, and
 * builtLibrary and runRegsvr build on it.
 */
#include "platform/testing/test_support.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace testing_support {
namespace {
// Empty until prepareEnvironment; removeTemp then does nothing.
std::string g_temp;

void removeTemp() {
  // Any value of TIMEKEEP_KEEP_TEMP keeps the folder for inspection.
  if (!g_temp.empty() && !std::getenv("TIMEKEEP_KEEP_TEMP")) {
    std::error_code ec;
    fs::remove_all(g_temp, ec);
  }
}
}  // namespace

void prepareEnvironment() {
  // Overwrite flag 0: a QT_QPA_PLATFORM already set wins.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string tmpl = (fs::temp_directory_path() / "timekeep-test-XXXXXX").string();
  char* made = mkdtemp(tmpl.data());
  // Nothing else can work without the folder, so the process stops.
  if (!made) std::abort();
  g_temp = made;
  // atexit handlers run only on normal exit, so a crash leaves the folder behind.
  std::atexit(removeTemp);
  std::string runtime = g_temp + "/runtime";
  fs::create_directory(runtime);
  // Owner-only access (0700), the mode expected of a runtime folder.
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  std::string registry = g_temp + "/registry.txt";
  setenv("TIMEKEEP_REGISTRY", registry.c_str(), 1);
}

const std::string& tempDir() { return g_temp; }

// Removes what an earlier call with the same name left, so every call starts empty;
// create_directories throws on failure.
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

std::string builtLibrary(const std::string& name) { return buildDir() + "/lib/lib" + name + ".so"; }

int runRegsvr(const std::vector<std::string>& arguments, std::string* errorOutput) {
  const std::string tool = buildDir() + "/bin/regsvr";
  const std::string errors = tempDir() + "/regsvr-stderr.txt";
  std::vector<std::string> args{tool};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers point into args, which must outlive the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Output goes to /dev/null; stderr goes to a file truncated on each run, so errorOutput holds
  // only this run's text.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns an error number instead of setting errno; any nonzero value is reported as
  // -1.
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // Read only after waitpid, so the child has finished writing.
  if (errorOutput) {
    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    *errorOutput = text.str();
  }
  // A child killed by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
