// Fuzz target: a file's bytes, then a few writes; each write either is refused
// and leaves the file's bytes, or does what it says (a value reads back exactly
// as written) and changes no other value;
// the parsed copy after each write equals a fresh parse of the file. The same
// writes made in one write group answer the same and, once committed, leave
// the same bytes.
//
// Input: fields separated by 0x01. Field 0 is the file; then groups of four:
// operation (first byte), section, key, text.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/profile/fuzz/fuzz_support.h"
#include "platform/profile/profile.h"
#include "platform/text/ascii.h"

using fuzz_support::check;

namespace {

std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == '\x01') out.emplace_back();
    else out.back().push_back(c);
  }
  return out;
}

std::string big(std::uint32_t (*read)(char*, std::uint32_t, const char*, const char*, const char*),
                const char* a, const char* b, const char* file) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const auto n = read(buffer.data(), static_cast<std::uint32_t>(buffer.size()), a, b, file);
    if (n < buffer.size() - 2) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

std::uint32_t names(char* b, std::uint32_t n, const char*, const char*, const char* file) {
  return GetPrivateProfileSectionNamesA(b, n, file);
}
std::uint32_t section(char* b, std::uint32_t n, const char* s, const char*, const char* file) {
  return GetPrivateProfileSectionA(s, b, n, file);
}
std::uint32_t value(char* b, std::uint32_t n, const char* s, const char* k, const char* file) {
  return GetPrivateProfileStringA(s, k, "\x02missing", b, n, file);
}

// Every (section, key) the file answers for, with its value.
std::map<std::string, std::string> snapshot(const std::string& file) {
  std::map<std::string, std::string> out;
  const std::string list = big(names, nullptr, nullptr, file.c_str());
  for (std::size_t p = 0; p < list.size(); p = list.find('\0', p) + 1) {
    const std::string s = list.substr(p, list.find('\0', p) - p);
    const std::string lines = big(section, s.c_str(), nullptr, file.c_str());
    out["[" + platform::text::toAsciiLower(s) + "]"] = lines;
    for (std::size_t q = 0; q < lines.size(); q = lines.find('\0', q) + 1) {
      std::string line = lines.substr(q, lines.find('\0', q) - q);
      const std::string key = line.substr(0, line.find('='));
      const std::string id = platform::text::toAsciiLower(s) + "\x01" + platform::text::toAsciiLower(key);
      if (!out.count(id)) out[id] = big(value, s.c_str(), key.c_str(), file.c_str());
    }
  }
  return out;
}

std::string trimmedName(std::string text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.erase(0, 1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> fields = split(std::string(reinterpret_cast<const char*>(data), size));
  static const std::string file = fuzz_support::folder() + "/write.ini";
  fuzz_support::writeFile(file, fields[0]);
  profile::flushCachedCopy(file);

  static const std::string grouped = fuzz_support::folder() + "/grouped.ini";
  fuzz_support::writeFile(grouped, fields[0]);
  profile::flushCachedCopy(grouped);
  profile::WriteGroup group(grouped);

  for (std::size_t i = 1; i + 3 < fields.size() && i < 1 + 4 * 6; i += 4) {
    const int op = fields[i].empty() ? 0 : static_cast<unsigned char>(fields[i][0]) % 4;
    const std::string& sec = fields[i + 1];
    const std::string& key = fields[i + 2];
    const std::string& text = fields[i + 3];
    const auto write = [&](const std::string& f) {
      switch (op) {
        case 0: return profile::writeValue(f, sec, key, text);
        case 1: return profile::removeValue(f, sec, key);
        case 2: return profile::removeSection(f, sec);
        default: return profile::addSection(f, sec);
      }
    };
    const std::string before = fuzz_support::readFile(file);
    const auto valuesBefore = snapshot(file);

    const profile::WriteResult r = write(file);
    check(write(grouped) == r, "a write in a group answers as the same write alone");
    const std::string after = fuzz_support::readFile(file);
    if (r != profile::WriteResult::Written) check(after == before, "a write that did nothing left the bytes");

    const auto valuesAfter = snapshot(file);
    profile::flushCachedCopy(file);
    check(snapshot(file) == valuesAfter, "parsed copy equals a fresh parse");

    if (r != profile::WriteResult::Written) continue;
    const std::string secId = platform::text::toAsciiLower(trimmedName(sec));
    const std::string id = secId + "\x01" + platform::text::toAsciiLower(trimmedName(key));
    if (op == 0 && !secId.empty()) {  // a section without a name is never listed
      const auto it = valuesAfter.find(id);
      check(it != valuesAfter.end() && it->second == text, "written value reads back as written");
    }
    // Values of other keys and sections stay.
    for (const auto& [k, v] : valuesBefore) {
      const bool touched = k == id || k == "[" + secId + "]" || (op == 2 && k.rfind(secId + "\x01", 0) == 0);
      if (touched) continue;
      const auto it = valuesAfter.find(k);
      check(it != valuesAfter.end() && it->second == v, "other values kept");
    }
  }
  const std::string alone = fuzz_support::readFile(file);
  check(snapshot(grouped) == snapshot(file), "reads in the group see its writes");
  check(fuzz_support::readFile(grouped) == fields[0], "a group writes nothing before its commit");
  const profile::WriteResult committed = group.commit();
  check(committed != profile::WriteResult::Failed, "the group's commit");
  check(fuzz_support::readFile(grouped) == alone, "a committed group leaves the bytes of its writes alone");
  return 0;
}
