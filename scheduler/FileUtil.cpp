/*
 * Finds an existing regular file for a name by trying three places in turn: the name against the
 * current folder, the executable's folder, then each PATH entry. The anonymous helpers build and
 * test each candidate. ExtractFirstItem takes one PATH entry off per loop.
 */
#include "scheduler/FileUtil.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace FileUtil {
namespace {

bool IsFile(const std::string& candidate) {
  std::error_code ec;
  // The error_code overload keeps a missing or unreadable candidate from throwing; any error
  // counts as not a file.
  return fs::is_regular_file(candidate, ec);
}

std::string WithSeparator(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// The folder of the process's executable, or empty when it cannot be told.
std::string HostFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.has_parent_path()) return {};
  return exe.parent_path().string();
}

}  // namespace

std::string GetEnvVar(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::string(value) : std::string();
}

void ExtractFirstItem(std::string& list, std::string& item, char separator) {
  const size_t at = list.find(separator);
  if (at == std::string::npos) {
    item = list;
    list.clear();
    return;
  }
  item = list.substr(0, at);
  // Example: list "a:b" with ':' gives item "a" and leaves "b"; "a:" gives "a" and an empty list,
  // so the PATH loop ends without an empty last item.
  list.erase(0, at + 1);
}

bool FindFile(const std::string& name, std::string& path) {
  if (name.empty()) return false;

  std::error_code ec;
  const fs::path full = fs::absolute(name, ec);
  if (!ec) {
    const std::string candidate = full.lexically_normal().string();
    if (IsFile(candidate)) {
      path = candidate;
      return true;
    }
  }
  // Putting a folder in front of an absolute name would not make a new path, so the search stops
  // here.
  if (fs::path(name).is_absolute()) return false;

  const std::string host = HostFolder();
  if (!host.empty()) {
    const std::string candidate = WithSeparator(host) + name;
    if (IsFile(candidate)) {
      path = candidate;
      return true;
    }
  }

  std::string list = GetEnvVar("PATH");
  while (!list.empty()) {
    std::string item;
    ExtractFirstItem(list, item, ':');
    const std::string candidate = WithSeparator(item) + name;
    if (IsFile(candidate)) {
      path = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace FileUtil
