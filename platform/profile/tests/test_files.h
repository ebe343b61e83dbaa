// Helpers for the profile tests: whole-file I/O, folder listings and the
// read calls with a buffer large enough, results shown with "|" for NUL.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace profile_test {

std::string writeFile(const std::string& path, std::string_view bytes);
std::string readFile(const std::string& path);
// Names in the folder, sorted.
std::vector<std::string> folderEntries(const std::string& folder);
// Waits until files just written count as settled for the parsed copies.
void settle();

// GetPrivateProfileStringA with a 64 KiB buffer.
std::string value(const std::string& file, const char* section, const char* key, const char* fallback = "<none>");
// A list read (section names, one section, or keys) with NULs shown as "|".
std::string sectionNames(const std::string& file);
std::string sectionLines(const std::string& file, const char* section);
std::string keyNames(const std::string& file, const char* section);
std::string shown(std::string_view bytes);

}  // namespace profile_test
