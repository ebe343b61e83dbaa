/*
 * Parses the "|"-separated filter text into description and pattern pairs and turns them into Qt
 * name filters. It also appends a default extension to a chosen name and passes the open request
 * to the current desktop's openFileName.
 */
#include "platform/ui/file_dialog.h"

#include "platform/text/ascii.h"
#include "platform/ui/control.h"
#include "platform/ui/desktop.h"

namespace ui {
namespace {

// Keeps empty pieces. A trailing separator yields a final empty piece, and an empty text yields
// one empty piece, because the loop also runs when start == size. Example: "a||b" gives "a", "",
// "b".
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// Patterns and descriptions are trimmed of spaces only.
std::string trimmed(const std::string& text) { return std::string(platform::text::trimmed(text, " ")); }

}  // namespace

std::vector<FileFilter> parseFileFilter(const std::string& filter) {
  std::vector<FileFilter> out;
  const std::vector<std::string> pieces = split(filter, '|');
  // Reads pieces in pairs from even indices; an odd leftover piece has no partner and is ignored.
  // Example: "Ini|*.ini||" splits into "Ini", "*.ini", "", "", so the pair at index 2 is empty and
  // ends the list.
  for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
    // "||" ends the list.
    if (pieces[i].empty()) break;
    FileFilter entry{pieces[i], {}};
    for (const std::string& pattern : split(pieces[i + 1], ';'))
      if (!trimmed(pattern).empty()) entry.patterns.push_back(trimmed(pattern));
    if (!entry.patterns.empty()) out.push_back(std::move(entry));
  }
  return out;
}

QStringList qtNameFilters(const std::string& filter) {
  QStringList out;
  for (const FileFilter& entry : parseFileFilter(filter)) {
    std::string patterns;
    for (const std::string& pattern : entry.patterns)
      patterns += (patterns.empty() ? "" : " ") + (pattern == "*.*" ? std::string("*") : pattern);
    // Qt reads the patterns from the parentheses at the end, so those of
    // the description ("Ini files (*.ini)") give way to the real ones.
    std::string description = entry.description;
    // Only a description ending in ")" loses its last parenthesised part. Example: "All files
    // (*.*)" with patterns "*" becomes "All files (*)".
    const size_t open = description.rfind('(');
    if (!description.empty() && description.back() == ')' && open != std::string::npos)
      description = trimmed(description.substr(0, open));
    out << toQString(description + " (" + patterns + ")");
  }
  return out;
}

// Only '/' separates the file name. Any dot in the name, a leading one included, counts as an
// extension. A path ending in '/' has an empty name and is returned unchanged. Example:
// "/tmp/setup" with "ini" gives "/tmp/setup.ini".
std::string withDefaultExtension(const std::string& path, const std::string& defaultExtension) {
  if (defaultExtension.empty() || path.empty()) return path;
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name.find('.') != std::string::npos) return path;
  return path + "." + defaultExtension;
}

std::optional<std::string> GetOpenFileName(const OpenFileRequest& request) {
  return currentDesktop().openFileName(request);
}

}  // namespace ui
