// The parsed copy of one INI file: its bytes exactly as read, an index of its
// lines and sections, the queries the private-profile functions answer, and
// the edits they make. An edit is planned as a splice of whole lines, so every
// line outside the splice keeps its bytes (comments, unknown lines, CRLF or LF
// endings, a last line without an ending).
//
// Line rules: lines end at LF (a CR before it belongs to the ending); leading
// and trailing blanks (space, tab) are ignored; ";" starts a comment; "[" up to
// the first "]" is a section header (a "[" without "]" is a line without "=");
// "key=value" is an entry (key and value trimmed); any other line is a
// key-less entry whose text is its key; a line holding a NUL byte is junk that
// is kept but never read. Lines before the first header belong to no section.
// A UTF-8 byte-order mark at the start of the file belongs to no line: it is
// kept before the first line, whatever edit is made.
// Names compare with A to Z folded; the first of equal names wins.
//
// Not thread-safe; offsets are 32-bit, so callers keep files below kMaxBytes.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile/file_bytes.h"
#include "platform/text/ascii.h"

namespace profile {

// A blank is a space or a tab; names and values are read with the blanks at
// either end trimmed off.
using platform::text::isBlank;
using platform::text::trimmed;

class IniDocument {
 public:
  static constexpr std::size_t kMaxBytes = std::size_t {1} << 30;

  enum class LineKind : std::uint8_t { Blank, Comment, Header, Entry, Bare, Junk };

  // Replaces the lines [firstLine, endLine) with text, which is made of whole
  // lines. endLine may be lineCount() (the end of the file).
  struct Splice {
    std::size_t firstLine = 0;
    std::size_t endLine = 0;
    std::string text;
  };

  IniDocument() = default;
  explicit IniDocument(std::string_view bytes);
  explicit IniDocument(FileBytes bytes);
  IniDocument(IniDocument&&) = default;
  IniDocument& operator=(IniDocument&&) = default;
  // Copies are made on purpose only: a copy of a large file is costly.
  [[nodiscard]] IniDocument copy() const;

  [[nodiscard]] std::string_view bytes() const { return bytes_; }

  [[nodiscard]] std::size_t lineCount() const { return lines_.size(); }
  [[nodiscard]] LineKind lineKind(std::size_t line) const { return lines_[line].kind; }
  // The line without its ending (and without a CR before the LF).
  [[nodiscard]] std::string_view lineContent(std::size_t line) const;
  // Key and value of an Entry or Bare line (the value of a Bare line is empty).
  [[nodiscard]] std::string_view entryKey(std::size_t line) const;
  [[nodiscard]] std::string_view entryValue(std::size_t line) const;

  [[nodiscard]] std::size_t sectionCount() const { return sections_.size(); }
  [[nodiscard]] std::string_view sectionName(std::size_t section) const;
  // Line indices of the section's Entry and Bare lines, in file order.
  [[nodiscard]] std::vector<std::size_t> sectionEntries(std::size_t section) const;
  [[nodiscard]] std::optional<std::size_t> findSection(std::string_view name) const;
  [[nodiscard]] std::optional<std::size_t> findEntry(std::size_t section, std::string_view key) const;
  // The sections whose names begin with prefix (A to Z folded): sorted by
  // folded name, equal names in file order, so a name equal to prefix comes
  // first. Valid until this copy changes.
  [[nodiscard]] std::span<const std::uint32_t> sectionsWithPrefix(std::string_view prefix) const;
  // The same, looked for only within a range this returned for a beginning
  // of prefix (a shorter search).
  [[nodiscard]] std::span<const std::uint32_t> sectionsWithPrefix(std::string_view prefix,
                                                                  std::span<const std::uint32_t> within) const;
  // The section first in file order among a non-empty range that
  // sectionsWithPrefix returned; costs the logarithm of the range's size.
  [[nodiscard]] std::uint32_t firstInFileOrder(std::span<const std::uint32_t> range) const;
  // Whether the byte c occurs in some section name.
  [[nodiscard]] bool sectionNamesHold(char c) const;

  // Every non-empty section name followed by a NUL, in file order.
  [[nodiscard]] const std::string& sectionNameList() const;
  // Bytes held by this copy (file bytes, index and cached lists).
  [[nodiscard]] std::size_t memoryUsage() const;

  // Planned edits; nullopt when the file already says so (nothing to remove,
  // the section already there). Names and texts are not checked here.
  [[nodiscard]] Splice planSetValue(std::string_view section, std::string_view key, std::string_view value) const;
  [[nodiscard]] std::optional<Splice> planRemoveKey(std::string_view section, std::string_view key) const;
  [[nodiscard]] std::optional<Splice> planRemoveSection(std::string_view section) const;
  // Every section whose name `which` accepts, each removed whole as above, in
  // one splice (the sections between them kept as they are).
  [[nodiscard]] std::optional<Splice> planRemoveSections(const std::function<bool(std::string_view)>& which) const;
  [[nodiscard]] std::optional<Splice> planAddSection(std::string_view section) const;
  [[nodiscard]] Splice planReplaceSection(std::string_view section, const std::vector<std::string_view>& lines) const;

  // The file's bytes with the splice applied, as three pieces that point into
  // this copy (valid until it changes): the bytes before, the new text, the
  // bytes after.
  [[nodiscard]] std::array<std::string_view, 3> spliced(const Splice& splice) const;
  // Applies the splice to this copy and brings the index up to date.
  void adopt(const Splice& splice);

 private:
  // Eight bytes a line: the length follows from where the next line begins.
  struct Line {
    std::uint32_t begin;
    bool newline;  // an LF follows
    LineKind kind;
  };
  struct Section {
    std::uint32_t header;      // line index of the header
    std::uint32_t end;         // one past the section's last line
    std::uint32_t nameOffset;  // the trimmed name, from the header line's start
    std::uint32_t nameLength;
  };

  void parseAll();
  using LineIndex = std::vector<Line, BlockAllocator<Line>>;
  void parseLines(std::size_t from, std::size_t to, LineIndex& out) const;
  void buildSectionIndex();
  // The section whose header is at this line (its end still to be set).
  [[nodiscard]] Section sectionAt(std::size_t header) const;
  // Order of byName_: folded name, then file order.
  [[nodiscard]] bool byNameBefore(std::uint32_t a, std::uint32_t b) const;
  // After lines [firstLine, oldEnd) became newCount lines (the line index
  // already updated), when headers were among either.
  void replaceSections(std::size_t firstLine, std::size_t oldEnd, std::size_t newCount);
  [[nodiscard]] std::size_t lineStart(std::size_t line) const;
  // The line's bytes before its LF (a CR before it included).
  [[nodiscard]] std::string_view lineRaw(std::size_t line) const;
  [[nodiscard]] std::string lineEnding() const;
  // Lines to put after the file's last line: its own bytes and an ending first
  // when it has none.
  [[nodiscard]] Splice appendSplice(std::string text) const;
  // Lines to put after the line at index: same care for a last line.
  [[nodiscard]] Splice insertAfter(std::size_t line, std::string text) const;
  [[nodiscard]] std::size_t lastEntryOrHeader(std::size_t section) const;

  FileBytes bytes_;
  LineIndex lines_;
  std::vector<Section> sections_;
  std::vector<std::uint32_t> byName_;  // section indices sorted by folded name, file order within equals
  mutable std::optional<std::string> nameList_;
  mutable std::optional<std::bitset<256>> nameBytes_;  // bytes that occur in section names
  // For firstInFileOrder: a tree of minimum section indices over blocks of
  // byName_ (leaves from blockFirst_[blocks]), built at the first query.
  static constexpr std::size_t kBlock = 16;
  mutable std::vector<std::uint32_t> blockFirst_;
  // For findSection: an open-addressing table of section indices by folded
  // name (kNoSection where empty), holding the first of byName_ among equal
  // names; built at the first lookup, so a parse pays nothing for it.
  static constexpr std::uint32_t kNoSection = 0xFFFFFFFFu;
  mutable std::vector<std::uint32_t> byHash_;
  [[nodiscard]] static std::size_t foldedHash(std::string_view name);
};

}  // namespace profile
