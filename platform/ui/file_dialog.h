// The open-file dialog, asked through the desktop services (desktop.h) so
// that a test answers instead of a user, and its filter in the text form
// callers write: pairs of description and patterns separated by "|", ended by "||",
// e.g. "Ini files (*.ini)|*.ini|All files (*.*)|*.*||".
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "platform/ui/message_vocabulary.h"

namespace ui {

struct OpenFileRequest {
  HWND owner = 0;
  std::string title;             // empty: "Open"
  std::string filter;            // the text form above
  std::string defaultExtension;  // without the dot, e.g. "ini"; added to a name without one
  std::string initialFile;       // preselected path or name
  std::string initialDir;        // the folder it opens in; empty: the initial file's, else the current one
  bool fileMustExist = false;
};

struct FileFilter {
  std::string description;
  std::vector<std::string> patterns;  // from the ";"-separated pattern list
  friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

// The pairs of a filter; a description without patterns and empty pieces
// are dropped.
[[nodiscard]] std::vector<FileFilter> parseFileFilter(const std::string& filter);
// The same as Qt name filters ("Ini files (*.ini)").
[[nodiscard]] QStringList qtNameFilters(const std::string& filter);
// path, with "." and the default extension added when its file name has no
// extension (and a default is given).
[[nodiscard]] std::string withDefaultExtension(const std::string& path,
                                               const std::string& defaultExtension);

// Asks for a file to open; the chosen path, or nothing when cancelled.
[[nodiscard]] std::optional<std::string> GetOpenFileName(const OpenFileRequest& request);

}  // namespace ui
