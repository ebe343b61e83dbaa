// The desktop services: everything that waits for the user outside a
// dialog of our own (message boxes, the open-file dialog, pop-up menus) and
// what the desktop tells or does for us (the mouse pointer's position,
// opening a link). The free functions (MessageBox, GetOpenFileName,
// GetCursorPos, OpenLink, PopupMenu::track) go through the services in
// force: the real ones, or a TestDesktop (test_desktop.h) that a test
// installs, so that no test ever blocks on a real modal box.
// Single-threaded: UI thread only.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/file_dialog.h"
#include "platform/ui/message_vocabulary.h"
#include "platform/ui/popup_menu.h"

namespace ui {

struct MessageBoxRequest {
  HWND owner = 0;
  std::string text;
  std::string caption;
  UINT flags = 0;
};

struct PopupMenuRequest {
  HWND owner = 0;
  int x = 0;  // screen position
  int y = 0;
  std::vector<PopupMenuItem> items;
};

struct ScreenPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

class Desktop {
 public:
  virtual ~Desktop() = default;
  // The id of the button pressed.
  virtual int messageBox(const MessageBoxRequest& request) = 0;
  virtual std::optional<std::string> openFileName(const OpenFileRequest& request) = 0;
  // The chosen item's id, 0 for none.
  virtual int popupMenu(const PopupMenuRequest& request) = 0;
  [[nodiscard]] virtual ScreenPoint cursorPosition() = 0;
  // Hands the link to the desktop's opener; true when that was started.
  virtual bool openLink(const std::string& link) = 0;
};

// The real services: Qt's boxes, dialogs and menus, shown modally (nested
// loops in which posted messages and timers go on; a message box centred on
// its owner's window, else on the default owner's, and kept on the screen), QCursor's position, and
// links opened by spawning xdg-open with the link as its one argument
// (posix_spawnp, never a shell), without waiting for it.
class SystemDesktop final : public Desktop {
 public:
  int messageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> openFileName(const OpenFileRequest& request) override;
  int popupMenu(const PopupMenuRequest& request) override;
  [[nodiscard]] ScreenPoint cursorPosition() override;
  bool openLink(const std::string& link) override;
};

// The services in force.
[[nodiscard]] Desktop& currentDesktop();

// Installs services for this object's lifetime, then restores the previous
// ones. Overrides nest; the services must outlive the override.
class DesktopOverride {
 public:
  explicit DesktopOverride(Desktop& desktop);
  ~DesktopOverride();
  DesktopOverride(const DesktopOverride&) = delete;
  DesktopOverride& operator=(const DesktopOverride&) = delete;

 private:
  Desktop* previous_;
};

// The mouse pointer's position in screen coordinates.
[[nodiscard]] ScreenPoint GetCursorPos();
// Opens a link (a web address, a file) with the desktop's opener; does not
// wait. An empty link opens nothing.
bool OpenLink(const std::string& link);

}  // namespace ui
