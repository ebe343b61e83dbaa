// Helpers shared by the test binaries: a private temporary folder per binary,
// a private registry file inside it, and the headless environment.
#pragma once
#include <string>
#include <vector>

namespace testing_support {

// Sets QT_QPA_PLATFORM=offscreen when there is no display, gives Qt a private
// runtime folder, creates this binary's temporary folder and points
// TIMEKEEP_REGISTRY at a file inside it.
void prepareEnvironment();

// The binary's own temporary folder (removed when the process exits normally).
const std::string& tempDir();

// A fresh, empty sub-folder of tempDir() for one test.
std::string freshDir(const std::string& name);

// Folder that holds the built binaries and libraries (the build tree).
std::string buildDir();

// The built shared library lib<name>.so in the build tree's lib/.
[[nodiscard]] std::string builtLibrary(const std::string& name);

// Runs the built regsvr tool with `arguments` (for example {"-u", library})
// and returns its exit code, -1 when it could not run or did not exit. Its
// standard error goes to *errorOutput when given; its output is dropped.
[[nodiscard]] int runRegsvr(const std::vector<std::string>& arguments, std::string* errorOutput = nullptr);

}  // namespace testing_support
