// What the tag store tells its owner (the Keyhive control): the private
// messages it posts after each change, the record each one carries, and the
// owner interface through which it gets the INI file and posts.
#pragma once
#include <memory>
#include <string>

// Private messages (WM_USER + 1 to + 5). wParam carries the record, which the
// receiver owns; lParam as given with each message.
inline constexpr unsigned WM_TAGADDED = 0x401;     // lParam 1 when the tag's node was new, else 0
inline constexpr unsigned WM_TAGCHANGED = 0x402;   // lParam 0
inline constexpr unsigned WM_TAGDELETED = 0x403;   // lParam 0
inline constexpr unsigned WM_NODEADDED = 0x404;    // lParam 0
inline constexpr unsigned WM_NODEDELETED = 0x405;  // lParam 0

// One change: the path as the caller passed it, and the values it has (a field
// the change does not have stays empty).
struct TagEventData {
  std::string path;
  std::string oldValue;
  std::string newValue;
};

class TagStoreOwner {
 public:
  virtual ~TagStoreOwner() = default;
  // The INI file's name, handed unchanged to every file and profile call.
  [[nodiscard]] virtual const std::string& iniFile() const = 0;
  // Takes the record; an owner that cannot deliver it frees it and raises nothing.
  virtual void postTagEvent(unsigned message, std::unique_ptr<TagEventData> record, long lParam) = 0;
  // After each successful Set: the browser's tag list is refreshed at once
  // (nothing to do while there is no browser window).
  virtual void refreshBrowserList() = 0;
};
