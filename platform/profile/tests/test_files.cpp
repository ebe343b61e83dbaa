#include "platform/profile/tests/test_files.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/profile/profile.h"

namespace profile_test {

std::string writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> folderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(80)); }

std::string shown(std::string_view bytes) {
  std::string out(bytes);
  std::replace(out.begin(), out.end(), '\0', '|');
  return out;
}

std::string value(const std::string& file, const char* section, const char* key, const char* fallback) {
  std::string buffer(65536, '\0');
  const auto n = GetPrivateProfileStringA(section, key, fallback, buffer.data(), 65536, file.c_str());
  return buffer.substr(0, n);
}

std::string sectionNames(const std::string& file) {
  std::string buffer(65536, '\0');
  return shown(std::string_view(buffer.data(), GetPrivateProfileSectionNamesA(buffer.data(), 65536, file.c_str())));
}

std::string sectionLines(const std::string& file, const char* section) {
  std::string buffer(65536, '\0');
  return shown(std::string_view(buffer.data(), GetPrivateProfileSectionA(section, buffer.data(), 65536, file.c_str())));
}

std::string keyNames(const std::string& file, const char* section) {
  std::string buffer(65536, '\0');
  return shown(std::string_view(buffer.data(),
                                GetPrivateProfileStringA(section, nullptr, "", buffer.data(), 65536, file.c_str())));
}

}  // namespace profile_test
