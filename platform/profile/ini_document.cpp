/*
 * Parses INI bytes into a line index (each line's start offset, whether an LF ends it, and its
 * kind), a section index (header line, end line, and the name as a place inside the header), and
 * byName_, the section indexes sorted by case-folded name with duplicates in file order. Lookups
 * go through byName_ by binary search, or through a hash table built on first use once there are
 * eight or more sections. Edits are planned by const plan methods as a Splice that replaces a run
 * of lines with text; spliced() gives the new file as three views, and adopt() applies the splice
 * and patches the indexes in place instead of parsing again. The name list, name byte set, block
 * tree and hash table are derived caches: built when first asked for, and dropped or patched
 * whenever the sections change.
 */
#include "platform/profile/ini_document.h"

#include <algorithm>
#include <cstring>

namespace profile {
namespace {

using platform::text::asciiLower;
using platform::text::compareIgnoreAsciiCase;
using platform::text::equalsIgnoreAsciiCase;
using platform::text::startsWithIgnoreAsciiCase;

// Returns s.size() when the line is all blanks, which classify reads as a blank line.
std::size_t firstNonBlank(std::string_view s) {
  std::size_t p = 0;
  while (p < s.size() && isBlank(s[p])) ++p;
  return p;
}

// Only one CR goes, so CRLF lines read like LF lines; "a\r\r" keeps one CR.
std::string_view withoutCr(std::string_view raw) {
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  return raw;
}

// The order of tests decides the kind: a NUL anywhere makes Junk, which is neither a key nor a
// header. "  [a" has no closing bracket and is Bare, a key without a value; " k = v" is an Entry
// because an "=" follows the first non-blank.
IniDocument::LineKind classify(std::string_view raw) {
  if (std::memchr(raw.data(), '\0', raw.size())) return IniDocument::LineKind::Junk;
  const std::string_view content = withoutCr(raw);
  const std::size_t p = firstNonBlank(content);
  if (p == content.size()) return IniDocument::LineKind::Blank;
  if (content[p] == ';') return IniDocument::LineKind::Comment;
  if (content[p] == '[')
    return content.find(']', p + 1) != std::string_view::npos ? IniDocument::LineKind::Header
                                                              : IniDocument::LineKind::Bare;
  return content.find('=', p) != std::string_view::npos ? IniDocument::LineKind::Entry
                                                        : IniDocument::LineKind::Bare;
}

// Bare lines count as keys with no value, so lookups and section listings see them.
bool isEntryKind(IniDocument::LineKind k) {
  return k == IniDocument::LineKind::Entry || k == IniDocument::LineKind::Bare;
}

}  // namespace

IniDocument::IniDocument(std::string_view bytes) : IniDocument(FileBytes(bytes)) {}

IniDocument::IniDocument(FileBytes bytes) : bytes_(std::move(bytes)) {
  // The document then holds no lines and no sections.
  if (bytes_.size() > kMaxBytes) bytes_.clear();  // callers keep files smaller
  parseAll();
}

// The caches that only the lookups fill (name list, block tree, hash table) start empty in the
// copy and are rebuilt on demand; offsets stay valid because the bytes are the same.
IniDocument IniDocument::copy() const {
  IniDocument c;
  c.bytes_ = FileBytes(std::string_view(bytes_));
  c.lines_ = lines_;
  c.sections_ = sections_;
  c.byName_ = byName_;
  c.nameBytes_ = nameBytes_;
  return c;
}

// Appends one Line per LF-ended piece of [from, to) plus one for an unended tail, with absolute
// offsets: "a\nb" from 0 to 3 gives a line at 0 with newline set and one at 2 without. An empty
// range adds nothing.
void IniDocument::parseLines(std::size_t from, std::size_t to, LineIndex& out) const {
  std::size_t pos = from;
  while (pos < to) {
    const void* nl = std::memchr(bytes_.data() + pos, '\n', to - pos);
    const std::size_t end = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - bytes_.data()) : to;
    Line line {static_cast<std::uint32_t>(pos), nl != nullptr, LineKind::Blank};
    line.kind = classify(std::string_view(bytes_.data() + pos, end - pos));
    out.push_back(line);
    pos = nl ? end + 1 : to;
  }
}

void IniDocument::parseAll() {
  lines_.clear();
  // A UTF-8 byte-order mark is no part of the first line; it stays before it.
  const std::size_t start = std::string_view(bytes_).starts_with("\xEF\xBB\xBF") ? 3 : 0;
  // One line per LF, and one more for a last line without an ending: counted
  // first, so the index is allocated once and holds no spare room.
  const std::size_t newlines = bytes_.lineFeeds() ? *bytes_.lineFeeds() : countLineFeeds(bytes_);
  // "a\nb" holds one LF and no final LF, so two lines are reserved.
  lines_.reserve(newlines + (bytes_.empty() || bytes_.back() == '\n' ? 0 : 1));
  parseLines(start, bytes_.size(), lines_);
  buildSectionIndex();
}

// A header line always holds "[" and a later "]", so both finds succeed. For "  [ Sec ]" the name
// "Sec" is stored at offset 4, length 3. The end is lines_.size() for now; the caller sets it when
// the next header turns up.
IniDocument::Section IniDocument::sectionAt(std::size_t header) const {
  // The name is kept as a place in the header line: edits that shift the
  // line leave it valid.
  const std::string_view c = lineContent(header);
  const std::size_t open = c.find('[');
  const std::size_t close = c.find(']', open + 1);
  const std::string_view name = trimmed(c.substr(open + 1, close - open - 1));
  return Section {static_cast<std::uint32_t>(header), static_cast<std::uint32_t>(lines_.size()),
                  static_cast<std::uint32_t>(name.data() - c.data()), static_cast<std::uint32_t>(name.size())};
}

// Ties go to the lower index, the same order stable_sort leaves, so equal names stay in file order
// and the first in the file comes first.
bool IniDocument::byNameBefore(std::uint32_t a, std::uint32_t b) const {
  const int c = compareIgnoreAsciiCase(sectionName(a), sectionName(b));
  return c < 0 || (c == 0 && a < b);
}

// Lines before the first header belong to no section; each section ends at the next header's line
// or at the line count.
void IniDocument::buildSectionIndex() {
  sections_.clear();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != LineKind::Header) continue;
    if (!sections_.empty()) sections_.back().end = static_cast<std::uint32_t>(i);
    sections_.push_back(sectionAt(i));
  }
  byName_.resize(sections_.size());
  for (std::size_t i = 0; i < byName_.size(); ++i) byName_[i] = static_cast<std::uint32_t>(i);
  const auto byFoldedName = [this](std::uint32_t a, std::uint32_t b) {
    return compareIgnoreAsciiCase(sectionName(a), sectionName(b)) < 0;
  };
  // Files are often written in order already; then one pass tells.
  if (!std::is_sorted(byName_.begin(), byName_.end(), byFoldedName))
    std::stable_sort(byName_.begin(), byName_.end(), byFoldedName);
  // All four caches depend on the sections, so they are dropped and rebuilt when next used.
  nameList_.reset();
  nameBytes_.reset();
  blockFirst_.clear();
  byHash_.clear();
}

// One past the last line maps to the end of the bytes, so a splice's endLine may be lines_.size().
std::size_t IniDocument::lineStart(std::size_t line) const {
  return line < lines_.size() ? lines_[line].begin : bytes_.size();
}

// The line's bytes without its LF but with any CR, ending where the next line begins.
std::string_view IniDocument::lineRaw(std::size_t line) const {
  const std::size_t end = line + 1 < lines_.size() ? lines_[line + 1].begin : bytes_.size();
  return std::string_view(bytes_.data() + lines_[line].begin, end - lines_[line].begin - (lines_[line].newline ? 1 : 0));
}

std::string_view IniDocument::lineContent(std::size_t line) const { return withoutCr(lineRaw(line)); }

// The key stops at the first "=", so "  Key = a=b" has key "Key" and value "a=b"; a Bare line's
// key is the whole trimmed line.
std::string_view IniDocument::entryKey(std::size_t line) const {
  const std::string_view c = lineContent(line);
  if (lines_[line].kind == LineKind::Entry) return trimmed(c.substr(0, c.find('=')));
  return trimmed(c);
}

std::string_view IniDocument::entryValue(std::size_t line) const {
  if (lines_[line].kind != LineKind::Entry) return {};
  const std::string_view c = lineContent(line);
  return trimmed(c.substr(c.find('=') + 1));
}

// Rebuilt from the header's current offset each time, so the name follows the line when adopt
// shifts it.
std::string_view IniDocument::sectionName(std::size_t section) const {
  const Section& s = sections_[section];
  return std::string_view(bytes_.data() + lines_[s.header].begin + s.nameOffset, s.nameLength);
}

std::vector<std::size_t> IniDocument::sectionEntries(std::size_t section) const {
  std::vector<std::size_t> out;
  for (std::size_t i = sections_[section].header + 1; i < sections_[section].end; ++i)
    if (isEntryKind(lines_[i].kind)) out.push_back(i);
  return out;
}

// Case is folded before each byte is mixed in, so names equal apart from ASCII case hash alike;
// the last step folds high bits down because callers keep only the low bits as a slot.
std::size_t IniDocument::foldedHash(std::string_view name) {
  std::size_t h = 14695981039346656037ull;
  for (const char c : name) h = (h ^ static_cast<unsigned char>(asciiLower(c))) * 1099511628211ull;
  return h ^ (h >> 29);
}

// Both paths return the first section in file order among names equal apart from case.
std::optional<std::size_t> IniDocument::findSection(std::string_view name) const {
  if (sections_.size() >= 8) {
    // Large files are looked up by hash: the sorted index costs a name
    // comparison per halving, on names that often share long prefixes.
    if (byHash_.empty()) {
      // A power of two at least 16 and at least twice the count keeps half the slots empty, so
      // every probe reaches an empty slot; 20 sections give 64 slots.
      std::size_t size = 16;
      while (size < sections_.size() * 2) size *= 2;
      byHash_.assign(size, kNoSection);
      // byName_ lists duplicates in file order, so the earliest claims a slot and later ones stop
      // at its equal name.
      for (const std::uint32_t s : byName_) {
        const std::string_view n = sectionName(s);
        for (std::size_t slot = foldedHash(n) & (size - 1);; slot = (slot + 1) & (size - 1)) {
          if (byHash_[slot] == kNoSection) {
            byHash_[slot] = s;
            break;
          }
          if (equalsIgnoreAsciiCase(sectionName(byHash_[slot]), n)) break;  // the first stays
        }
      }
    }
    const std::size_t mask = byHash_.size() - 1;
    for (std::size_t slot = foldedHash(name) & mask;; slot = (slot + 1) & mask) {
      const std::uint32_t s = byHash_[slot];
      if (s == kNoSection) return std::nullopt;
      if (equalsIgnoreAsciiCase(sectionName(s), name)) return s;
    }
  }
  // lower_bound lands on the first equal name, which byName_'s order makes the earliest in the
  // file.
  auto it = std::lower_bound(byName_.begin(), byName_.end(), name, [this](std::uint32_t s, std::string_view n) {
    return compareIgnoreAsciiCase(sectionName(s), n) < 0;
  });
  if (it == byName_.end() || !equalsIgnoreAsciiCase(sectionName(*it), name)) return std::nullopt;
  return *it;
}

std::span<const std::uint32_t> IniDocument::sectionsWithPrefix(std::string_view prefix) const {
  return sectionsWithPrefix(prefix, byName_);
}

// within must be sorted like byName_; the result is the run of names that begin with prefix, case
// ignored, and is empty when rest is 0.
std::span<const std::uint32_t> IniDocument::sectionsWithPrefix(std::string_view prefix,
                                                                std::span<const std::uint32_t> within) const {
  const auto first = std::lower_bound(within.begin(), within.end(), prefix, [this](std::uint32_t s, std::string_view p) {
    return compareIgnoreAsciiCase(sectionName(s), p) < 0;
  });
  // The names that begin with prefix follow it; they are usually few, so the
  // end is found by doubling steps from there.
  const auto beyond = [&](std::size_t i) {
    const std::string_view name = sectionName(first[static_cast<std::ptrdiff_t>(i)]);
    return !startsWithIgnoreAsciiCase(name, prefix);
  };
  const std::size_t rest = static_cast<std::size_t>(within.end() - first);
  // The first index beyond lies in [low, high]; every index below low is inside.
  std::size_t low = 0, high = 1;
  for (;;) {
    if (high > rest) {
      high = rest;
      break;
    }
    if (beyond(high - 1)) {
      high -= 1;
      break;
    }
    low = high;
    high *= 2;
  }
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (beyond(mid)) high = mid;
    else low = mid + 1;
  }
  // low is the number of matching names.
  return within.subspan(static_cast<std::size_t>(first - within.begin()), low);
}

// Returns the smallest section index, the earliest in the file, within range, which must be a
// non-empty subspan of byName_. Whole blocks of kBlock entries come from a tree of block minima
// built on first use: leaves at blocks + b, node i the minimum of 2i and 2i + 1.
std::uint32_t IniDocument::firstInFileOrder(std::span<const std::uint32_t> range) const {
  const std::size_t from = static_cast<std::size_t>(range.data() - byName_.data()), to = from + range.size();
  std::uint32_t first = range.front();
  const auto scan = [&](std::size_t a, std::size_t b) {
    for (std::size_t i = a; i < b; ++i) first = std::min(first, byName_[i]);
  };
  // Whole blocks come from the tree, the ends of the range are scanned.
  const std::size_t fromBlock = (from + kBlock - 1) / kBlock, toBlock = to / kBlock;
  if (fromBlock >= toBlock) {
    scan(from, to);
    return first;
  }
  scan(from, fromBlock * kBlock);
  scan(toBlock * kBlock, to);
  // The tail after the last whole block has no leaf, but toBlock never exceeds blocks because to
  // is at most byName_.size().
  const std::size_t blocks = byName_.size() / kBlock;
  if (blockFirst_.empty()) {
    blockFirst_.resize(2 * blocks);
    for (std::size_t b = 0; b < blocks; ++b)
      blockFirst_[blocks + b] = *std::min_element(byName_.begin() + static_cast<std::ptrdiff_t>(b * kBlock),
                                                  byName_.begin() + static_cast<std::ptrdiff_t>((b + 1) * kBlock));
    for (std::size_t i = blocks - 1; i > 0; --i) blockFirst_[i] = std::min(blockFirst_[2 * i], blockFirst_[2 * i + 1]);
  }
  // Bottom-up walk over the leaves [a, b): an odd a is a right child and is taken alone, an odd b
  // means the leaf before it is taken.
  for (std::size_t a = fromBlock + blocks, b = toBlock + blocks; a < b; a /= 2, b /= 2) {
    if (a & 1) first = std::min(first, blockFirst_[a++]);
    if (b & 1) first = std::min(first, blockFirst_[--b]);
  }
  return first;
}

// A false answer means no section name holds that byte, so a lookup for a name holding it can stop
// at once.
bool IniDocument::sectionNamesHold(char c) const {
  if (!nameBytes_) {
    std::bitset<256> bytes;
    for (std::size_t s = 0; s < sections_.size(); ++s)
      for (const char b : sectionName(s)) bytes.set(static_cast<unsigned char>(b));
    nameBytes_ = bytes;
  }
  return nameBytes_->test(static_cast<unsigned char>(c));
}

// Returns the first matching line of the section; keys the fast path accepts find the same line
// through either path.
std::optional<std::size_t> IniDocument::findEntry(std::size_t section, std::string_view key) const {
  // A key without "=" or blanks at its ends is matched in place on each
  // line: the line's own blanks, the key, blanks, then "=" (or the line's
  // end for a line without one). Other keys take the general comparison.
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (!key.empty() && !blank(key.front()) && !blank(key.back()) && key.find('=') == std::string_view::npos) {
    const char* const data = bytes_.data();
    for (std::size_t i = sections_[section].header + 1; i < sections_[section].end; ++i) {
      const LineKind kind = lines_[i].kind;
      if (!isEntryKind(kind)) continue;
      const std::size_t begin = lines_[i].begin;
      std::size_t end = i + 1 < lines_.size() ? lines_[i + 1].begin : bytes_.size();
      if (lines_[i].newline) --end;
      if (end > begin && data[end - 1] == '\r') --end;
      // For key "Key" and line "  key  = v": two blanks are skipped, three letters match
      // case-folded, blanks are skipped and "=" follows; "keyx=1" fails at "x".
      std::size_t p = begin;
      while (p < end && blank(data[p])) ++p;
      // Keeps the comparison within the line.
      if (end - p < key.size()) continue;
      std::size_t k = 0;
      while (k < key.size() && asciiLower(data[p + k]) == asciiLower(key[k])) ++k;
      if (k != key.size()) continue;
      p += k;
      while (p < end && blank(data[p])) ++p;
      if (kind == LineKind::Entry ? (p < end && data[p] == '=') : p == end) return i;
    }
    return std::nullopt;
  }
  for (std::size_t i = sections_[section].header + 1; i < sections_[section].end; ++i)
    if (isEntryKind(lines_[i].kind) && equalsIgnoreAsciiCase(entryKey(i), key)) return i;
  return std::nullopt;
}

// Names in file order, duplicates included, each followed by a NUL: sections "A", "" and "b" give
// "A\0b\0".
const std::string& IniDocument::sectionNameList() const {
  if (!nameList_) {
    std::string list;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
      const std::string_view name = sectionName(s);
      if (name.empty()) continue;  // an empty name would end the list early
      list.append(name);
      list.push_back('\0');
    }
    nameList_ = std::move(list);
  }
  return *nameList_;
}

// An estimate from capacities; the name byte set sits inside sizeof(*this).
std::size_t IniDocument::memoryUsage() const {
  return sizeof(*this) + bytes_.capacity() + lines_.capacity() * sizeof(Line) +
         sections_.capacity() * sizeof(Section) + byName_.capacity() * sizeof(std::uint32_t) +
         blockFirst_.capacity() * sizeof(std::uint32_t) + byHash_.capacity() * sizeof(std::uint32_t) + (nameList_ ? nameList_->capacity() : 0);
}

// The first line that has an LF decides; a file with no LF gets "\n".
std::string IniDocument::lineEnding() const {
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].newline) return lineRaw(i).ends_with('\r') ? "\r\n" : "\n";
  return "\n";
}

// text is placed as whole new lines after line: an empty insert at line + 1 when the line has its
// LF, otherwise the line is rewritten with an ending; "a" plus "b=1\n" becomes "a\nb=1\n".
IniDocument::Splice IniDocument::insertAfter(std::size_t line, std::string text) const {
  if (lines_[line].newline) return Splice {line + 1, line + 1, std::move(text)};
  // The last line of a file without a final line ending: end it first.
  std::string joined(lineRaw(line));
  joined += lineEnding();
  joined += text;
  return Splice {line, line + 1, std::move(joined)};
}

// In a document with no lines the insert lands at lineStart(0), the end of the bytes, so it goes
// after a byte-order mark if one is there.
IniDocument::Splice IniDocument::appendSplice(std::string text) const {
  if (lines_.empty()) return Splice {0, 0, std::move(text)};
  return insertAfter(lines_.size() - 1, std::move(text));
}

// New keys go after the last key, ahead of any comments or blank lines that close the section.
std::size_t IniDocument::lastEntryOrHeader(std::size_t section) const {
  std::size_t last = sections_[section].header;
  for (std::size_t i = last + 1; i < sections_[section].end; ++i)
    if (isEntryKind(lines_[i].kind)) last = i;
  return last;
}

// A missing section is appended with the entry, a found key has only its value rewritten, and a
// missing key is inserted after the section's last key; every new line takes the file's line
// ending.
IniDocument::Splice IniDocument::planSetValue(std::string_view section, std::string_view key,
                                              std::string_view value) const {
  const std::string eol = lineEnding();
  const auto s = findSection(section);
  if (!s) {
    std::string text = "[" + std::string(section) + "]" + eol;
    text.append(key).append("=").append(value).append(eol);
    return appendSplice(std::move(text));
  }
  if (const auto e = findEntry(*s, key)) {
    // Rewrite only the value part, so the key's spelling and spacing stay.
    const std::string_view raw = lineRaw(*e);
    const std::string_view content = lineContent(*e);
    std::size_t from, to;
    std::string replacement;
    if (lines_[*e].kind == LineKind::Entry) {
      // For "Key = old  \r" the value span is [6, 9): the line becomes "Key = " plus the value
      // plus "  \r", keeping the trailing blanks and CR.
      from = content.find('=') + 1;
      while (from < content.size() && isBlank(content[from])) ++from;
      to = content.size();
      while (to > from && isBlank(content[to - 1])) --to;
    } else {
      // A Bare "key  " gets "=value" before its trailing blanks: "key=value  ".
      from = to = content.size();
      while (from > 0 && isBlank(content[from - 1])) --from;
      to = from;
      replacement = "=";
    }
    replacement.append(value);
    std::string line(content.substr(0, from));
    line += replacement;
    line.append(raw.substr(to));
    // The LF comes back only if it was there, so a file without a final ending keeps none.
    if (lines_[*e].newline) line += '\n';
    return Splice {*e, *e + 1, std::move(line)};
  }
  std::string text(key);
  text.append("=").append(value).append(eol);
  return insertAfter(lastEntryOrHeader(*s), std::move(text));
}

// The line goes with its LF; nullopt tells the caller there is nothing to write.
std::optional<IniDocument::Splice> IniDocument::planRemoveKey(std::string_view section, std::string_view key) const {
  const auto s = findSection(section);
  if (!s) return std::nullopt;
  const auto e = findEntry(*s, key);
  if (!e) return std::nullopt;
  return Splice {*e, *e + 1, {}};
}

// Only the first section of that name goes; duplicates stay.
std::optional<IniDocument::Splice> IniDocument::planRemoveSection(std::string_view section) const {
  const auto s = findSection(section);
  if (!s) return std::nullopt;
  // The whole section goes: every line up to the next header, comments and
  // blank lines after its last entry included.
  return Splice {sections_[*s].header, sections_[*s].end, {}};
}

// One splice from the first matched header to the last matched section's end; the bytes of
// unmatched sections between them go back in as its text, so with A, B and C and A and C matched,
// only B's lines remain.
std::optional<IniDocument::Splice> IniDocument::planRemoveSections(
    const std::function<bool(std::string_view)>& which) const {
  std::optional<std::size_t> first;
  std::size_t last = 0;
  std::string kept;  // the lines from the first removed section's header to the last one's end that stay
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    if (!which(sectionName(s))) continue;
    if (first) {
      const std::size_t from = lineStart(sections_[last].end), to = lineStart(sections_[s].header);
      kept.append(bytes_.data() + from, to - from);
    } else {
      first = s;
    }
    last = s;
  }
  if (!first) return std::nullopt;
  return Splice {sections_[*first].header, sections_[last].end, std::move(kept)};
}

// Nothing is written when a section of that name, case ignored, exists.
std::optional<IniDocument::Splice> IniDocument::planAddSection(std::string_view section) const {
  if (findSection(section)) return std::nullopt;
  return appendSplice("[" + std::string(section) + "]" + lineEnding());
}

// A missing section is appended, a section with no keys gets the lines after its header, and
// otherwise the span from the first to the last key is replaced.
IniDocument::Splice IniDocument::planReplaceSection(std::string_view section,
                                                    const std::vector<std::string_view>& lines) const {
  const std::string eol = lineEnding();
  std::string text;
  for (std::string_view l : lines) text.append(l).append(eol);
  const auto s = findSection(section);
  if (!s) return appendSplice("[" + std::string(section) + "]" + eol + text);
  const std::vector<std::size_t> entries = sectionEntries(*s);
  if (entries.empty()) return insertAfter(sections_[*s].header, std::move(text));
  // The old entries go; comments and blank lines between them stay, after the new lines.
  const std::size_t first = entries.front(), last = entries.back();
  bool endsOpen = false;
  for (std::size_t i = first; i <= last; ++i) {
    if (isEntryKind(lines_[i].kind)) continue;
    // lineRaw keeps a CR, so adding LF brings back each kept line's own ending.
    text.append(lineRaw(i));
    text += '\n';
  }
  if (!lines_[last].newline) endsOpen = true;
  // endsOpen means the last key was the file's final line without an ending.
  if (endsOpen && !text.empty() && text.back() == '\n') {
    // The section ended the file without a final line ending; keep it that way.
    text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
  }
  return Splice {first, last + 1, std::move(text)};
}

// Joined, the three views are the new file; they point into bytes_ and the splice's text, so they
// hold only while both stay unchanged.
std::array<std::string_view, 3> IniDocument::spliced(const Splice& splice) const {
  const std::size_t from = lineStart(splice.firstLine), to = lineStart(splice.endLine);
  const std::string_view all(bytes_);
  return {all.substr(0, from), std::string_view(splice.text), all.substr(to)};
}

// The splice text must end with an LF unless it reaches the end of the file; otherwise its last
// piece and the following line would be two lines here but one in a fresh parse. Indexes are
// patched in place; headers among the old or new lines send the sections through replaceSections.
void IniDocument::adopt(const Splice& splice) {
  bool headers = false;
  for (std::size_t i = splice.firstLine; i < splice.endLine && !headers; ++i)
    headers = lines_[i].kind == LineKind::Header;
  // Taken before the replace, while lines_ still describes the old bytes.
  const std::size_t from = lineStart(splice.firstLine), oldTo = lineStart(splice.endLine);
  bytes_.replace(from, oldTo - from, splice.text);
  LineIndex fresh;
  parseLines(from, from + splice.text.size(), fresh);
  for (const Line& l : fresh) headers = headers || l.kind == LineKind::Header;
  // The index is shifted instead of parsing the whole file again.
  const auto delta = static_cast<std::int64_t>(splice.text.size()) - static_cast<std::int64_t>(oldTo - from);
  const std::size_t oldCount = splice.endLine - splice.firstLine;
  const auto countDelta = static_cast<std::int64_t>(fresh.size()) - static_cast<std::int64_t>(oldCount);
  const auto at = lines_.begin() + static_cast<std::ptrdiff_t>(splice.firstLine);
  const std::size_t common = std::min(oldCount, fresh.size());
  std::copy(fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(common), at);
  if (fresh.size() > oldCount)
    lines_.insert(at + static_cast<std::ptrdiff_t>(common), fresh.begin() + static_cast<std::ptrdiff_t>(common),
                  fresh.end());
  else if (oldCount > fresh.size())
    lines_.erase(at + static_cast<std::ptrdiff_t>(common), at + static_cast<std::ptrdiff_t>(oldCount));
  if (delta != 0) {
    for (std::size_t i = splice.firstLine + fresh.size(); i < lines_.size(); ++i)
      lines_[i].begin = static_cast<std::uint32_t>(lines_[i].begin + delta);
  }
  if (headers) {
    replaceSections(splice.firstLine, splice.endLine, fresh.size());
    return;
  }
  if (countDelta != 0) {
    for (Section& s : sections_) {
      if (s.header >= splice.endLine) s.header = static_cast<std::uint32_t>(s.header + countDelta);
      if (s.end >= splice.endLine) s.end = static_cast<std::uint32_t>(s.end + countDelta);
    }
  }
}

// Needs lines_ already updated; sections [first, last) had their headers among the replaced lines.
void IniDocument::replaceSections(std::size_t firstLine, std::size_t oldEnd, std::size_t newCount) {
  // The sections whose headers were among the replaced lines go, those whose
  // headers are among the new lines come, those after move by the change in
  // the number of lines.
  const auto headerBefore = [](const Section& s, std::size_t line) { return s.header < line; };
  const auto first = static_cast<std::size_t>(
      std::lower_bound(sections_.begin(), sections_.end(), firstLine, headerBefore) - sections_.begin());
  const auto last = static_cast<std::size_t>(
      std::lower_bound(sections_.begin() + static_cast<std::ptrdiff_t>(first), sections_.end(), oldEnd, headerBefore) -
      sections_.begin());
  const auto countDelta = static_cast<std::int64_t>(newCount) - static_cast<std::int64_t>(oldEnd - firstLine);
  for (std::size_t k = last; k < sections_.size(); ++k) {
    sections_[k].header = static_cast<std::uint32_t>(sections_[k].header + countDelta);
    sections_[k].end = static_cast<std::uint32_t>(sections_[k].end + countDelta);
  }
  std::vector<Section> added;
  for (std::size_t i = firstLine; i < firstLine + newCount; ++i)
    if (lines_[i].kind == LineKind::Header) added.push_back(sectionAt(i));
  const std::size_t removed = last - first;
  // Nothing removed and the new sections all come after the old ones: only then can the cached
  // name list just grow.
  const bool appended = removed == 0 && first == sections_.size();
  sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(first),
                  sections_.begin() + static_cast<std::ptrdiff_t>(last));
  sections_.insert(sections_.begin() + static_cast<std::ptrdiff_t>(first), added.begin(), added.end());
  // Only the section before the new ones and the new ones end elsewhere now.
  for (std::size_t k = first > 0 ? first - 1 : 0; k < std::min(first + added.size() + 1, sections_.size()); ++k)
    sections_[k].end = static_cast<std::uint32_t>(k + 1 < sections_.size() ? sections_[k + 1].header : lines_.size());

  // The name order: the old sections keep theirs, the new ones are put in.
  if (removed > 0 || first + added.size() < sections_.size()) {
    const auto moved = static_cast<std::int64_t>(added.size()) - static_cast<std::int64_t>(removed);
    std::erase_if(byName_, [&](std::uint32_t s) { return s >= first && s < last; });
    for (std::uint32_t& s : byName_)
      if (s >= last) s = static_cast<std::uint32_t>(s + moved);
  }
  const auto before = [this](std::uint32_t a, std::uint32_t b) { return byNameBefore(a, b); };
  const auto newFirst = static_cast<std::uint32_t>(first);
  // Up to four new sections are each put in by binary search; more are sorted and merged. Ties go
  // by index, keeping duplicates in file order.
  if (added.size() <= 4) {
    for (std::uint32_t s = newFirst; s < newFirst + added.size(); ++s)
      byName_.insert(std::lower_bound(byName_.begin(), byName_.end(), s, before), s);
  } else {
    const std::size_t kept = byName_.size();
    for (std::uint32_t s = newFirst; s < newFirst + added.size(); ++s) byName_.push_back(s);
    std::sort(byName_.begin() + static_cast<std::ptrdiff_t>(kept), byName_.end(), before);
    std::inplace_merge(byName_.begin(), byName_.begin() + static_cast<std::ptrdiff_t>(kept), byName_.end(), before);
  }

  // Lists kept for queries: new names at the end are added, others rebuilt
  // when next asked for.
  if (appended && nameList_) {
    for (std::size_t k = first; k < sections_.size(); ++k)
      if (!sectionName(k).empty()) nameList_->append(sectionName(k)).push_back('\0');
  } else {
    nameList_.reset();
  }
  // Adding bits is only right when no name left; after a removal the set is rebuilt.
  if (removed == 0 && nameBytes_) {
    for (std::size_t k = first; k < first + added.size(); ++k)
      for (const char b : sectionName(k)) nameBytes_->set(static_cast<unsigned char>(b));
  } else {
    nameBytes_.reset();
  }
  // Both depend on positions in byName_, which have moved; they are rebuilt on the next lookup
  // that needs them.
  blockFirst_.clear();
  byHash_.clear();
}

}  // namespace profile
