// The parsed copy's index after an edit, sections added and removed included,
// answers every query as a fresh parse of the same bytes does.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/profile/ini_document.h"

using profile::IniDocument;

namespace {

// What the queries answer, written out.
std::string answers(const IniDocument& doc) {
  std::string out;
  for (std::size_t s = 0; s < doc.sectionCount(); ++s) {
    out += "[" + std::string(doc.sectionName(s)) + "]";
    for (std::size_t line : doc.sectionEntries(s))
      out += std::string(doc.entryKey(line)) + "=" + std::string(doc.entryValue(line)) + ";";
    const auto found = doc.findSection(doc.sectionName(s));
    out += " first " + (found ? std::to_string(*found) : "none") + "\n";
  }
  out += "by name:";
  for (std::uint32_t s : doc.sectionsWithPrefix("")) out += " " + std::to_string(s);
  for (const char* prefix : {"a", "B.", "b.c", "x"}) {
    const auto range = doc.sectionsWithPrefix(prefix);
    out += std::string("\n") + prefix + ": " + std::to_string(range.size());
    if (!range.empty()) out += " first " + std::to_string(doc.firstInFileOrder(range));
  }
  out += "\nlist " + std::string(doc.sectionNameList()).append("|");
  for (const char c : {'.', 'Z', 'q'}) out += doc.sectionNamesHold(c) ? c : '-';
  return out;
}

// Random edits of every kind on files with a byte-order mark, CRLF endings,
// a last line without an ending, equal names and lines before any section.
TEST(ProfileIndex, EditedCopyAnswersAsAFreshParse) {
  const std::vector<std::string> starts = {
      "",
      "[A]",
      "\xEF\xBB\xBF[a]\r\nk=1\r\n[B.c]\r\nx=2\r\n[A]\r\ny=3",
      "loose=1\n; note\n[B]\nk=1\n\n[b.C]\n[Zed]\nz\n[B.d]\nq=1\n",
  };
  const std::vector<std::string> names = {"A", "a", "B", "b.c", "B.d", "B.c.e", "Zed", "x", "New", "q"};
  std::mt19937 random(7);
  const auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  for (const std::string& start : starts) {
    IniDocument doc(start);
    for (int step = 0; step < 300; ++step) {
      const std::string section = pick(names), key = pick({"k", "x", "y", "z", "new"});
      std::optional<IniDocument::Splice> splice;
      switch (random() % 6) {
        case 0: splice = doc.planSetValue(section, key, std::to_string(step)); break;
        case 1: splice = doc.planAddSection(section); break;
        case 2: splice = doc.planRemoveSection(section); break;
        case 3: splice = doc.planRemoveKey(section, key); break;
        case 4:
          splice = doc.planRemoveSections([&](std::string_view n) { return n.size() == section.size(); });
          break;
        default: splice = doc.planReplaceSection(section, {"r=1", "; kept", "s=2"}); break;
      }
      if (!splice) continue;
      (void)answers(doc);  // lists built before the edit must follow it
      doc.adopt(*splice);
      const IniDocument fresh{std::string(doc.bytes())};
      ASSERT_EQ(answers(doc), answers(fresh)) << "step " << step << " of " << start;
    }
  }
}

}  // namespace
