// Fuzz target: any bytes as an INI file. The reader must not crash, must keep
// the bytes, and the buffer rules must hold for every buffer size.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/profile/fuzz/fuzz_support.h"
#include "platform/profile/ini_document.h"
#include "platform/profile/profile.h"
#include "platform/text/ascii.h"

using fuzz_support::check;

namespace {

constexpr std::uint32_t kSizes[] = {0, 1, 2, 3, 5, 8, 17, 64, 4096};
constexpr std::size_t kGuard = 16;

// Calls read(buffer, size) and checks the list rules against the full list.
template <typename Read>
void checkList(const std::string& full, Read read) {
  for (std::uint32_t size : kSizes) {
    std::vector<char> buffer(size + kGuard, '\x5a');
    const std::uint32_t n = read(buffer.data(), size);
    for (std::size_t i = size; i < buffer.size(); ++i) check(buffer[i] == '\x5a', "list written past the buffer");
    if (size == 0) {
      check(n == 0, "list into an empty buffer");
    } else if (full.size() + 1 <= size) {
      check(n == full.size() && std::memcmp(buffer.data(), full.data(), n) == 0 && buffer[n] == '\0', "whole list");
    } else if (size >= 2) {
      check(n == size - 2 && std::memcmp(buffer.data(), full.data(), n) == 0 && buffer[size - 2] == '\0' &&
                buffer[size - 1] == '\0', "cut list");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const profile::IniDocument doc(bytes);
  check(doc.bytes() == bytes, "bytes kept");

  // Every listed name finds a section of that name.
  const std::string& names = doc.sectionNameList();
  for (std::size_t p = 0; p < names.size(); p = names.find('\0', p) + 1) {
    const std::string name = names.substr(p, names.find('\0', p) - p);
    const auto s = doc.findSection(name);
    check(s && platform::text::equalsIgnoreAsciiCase(doc.sectionName(*s), name), "listed section found");
  }

  // The same through the functions, on a file with these bytes.
  static const std::string file = fuzz_support::folder() + "/reader.ini";
  fuzz_support::writeFile(file, bytes);
  profile::flushCachedCopy(file);
  checkList(names, [&](char* b, std::uint32_t n) { return GetPrivateProfileSectionNamesA(b, n, file.c_str()); });

  std::size_t looked = 0;
  for (std::size_t s = 0; s < doc.sectionCount() && looked < 64; ++s) {
    const std::string section(doc.sectionName(s));
    if (doc.findSection(section) != s) continue;  // a later duplicate is never read
    std::string lines;
    for (std::size_t line : doc.sectionEntries(s)) {
      lines.append(doc.entryKey(line));
      if (doc.lineKind(line) == profile::IniDocument::LineKind::Entry) lines.append("=").append(doc.entryValue(line));
      lines.push_back('\0');
    }
    checkList(lines, [&](char* b, std::uint32_t n) { return GetPrivateProfileSectionA(section.c_str(), b, n, file.c_str()); });
    for (std::size_t line : doc.sectionEntries(s)) {
      if (++looked > 64) break;
      const std::string key(doc.entryKey(line));
      for (std::uint32_t bufferSize : kSizes) {
        std::vector<char> buffer(bufferSize + kGuard, '\x5a');
        const std::uint32_t n =
            GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(), bufferSize, file.c_str());
        for (std::size_t i = bufferSize; i < buffer.size(); ++i) check(buffer[i] == '\x5a', "value past the buffer");
        check(bufferSize == 0 ? n == 0 : n < bufferSize && buffer[n] == '\0', "value size rule");
        check(std::memchr(buffer.data(), '\n', n) == nullptr, "value holds no line break");
      }
    }
  }
  return 0;
}
