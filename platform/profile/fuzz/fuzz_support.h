// Shared by the profile fuzz targets: a private folder for their files, a
// check that aborts with a message, and whole-file helpers.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace fuzz_support {

inline void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
  }
}

inline std::string& madeFolder() {
  static std::string made;
  return made;
}

// A folder of this process's own, made once and removed at exit.
inline const std::string& folder() {
  std::string& made = madeFolder();
  if (made.empty()) {
    char name[] = "/tmp/timekeep-fuzz-XXXXXX";
    check(mkdtemp(name) != nullptr, "mkdtemp");
    made = name;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(madeFolder(), ignored);
    });
  }
  return made;
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  check(fd >= 0, "open for writing");
  check(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "write");
  ::close(fd);
}

inline std::string readFile(const std::string& path) {
  std::string out;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  char buffer[65536];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return out;
}

}  // namespace fuzz_support
