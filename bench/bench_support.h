// What the benchmarks share: timing a call and the folder they write in.
// Header-only; each benchmark is one executable.
#pragma once
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace bench {

// Nanoseconds per call: at least minCalls calls and about minSeconds. The
// call gets its index.
inline double timePerCall(const std::function<void(int)>& call, int minCalls = 5, double minSeconds = 0.3) {
  using Clock = std::chrono::steady_clock;
  int calls = 0;
  const auto start = Clock::now();
  double elapsed = 0;
  while (calls < minCalls || elapsed < minSeconds) {
    call(calls++);
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  }
  return elapsed * 1e9 / calls;
}

// The folder named on the command line, or else a new one under /tmp that
// is removed with this object.
class WorkFolder {
 public:
  WorkFolder(int argc, char** argv) {
    if (argc > 1) {
      path_ = argv[1];
      return;
    }
    char name[] = "/tmp/timekeep-bench-XXXXXX";
    if (!::mkdtemp(name)) return;
    path_ = name;
    made_ = true;
  }
  ~WorkFolder() {
    std::error_code ignored;
    if (made_) std::filesystem::remove_all(path_, ignored);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  // Empty when no folder could be made.
  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool made_ = false;
};

}  // namespace bench
