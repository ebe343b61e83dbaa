// CheckedTagWriter: writes the tags of one event node through the
// scheduler's Keyhive control and, unlike the writers of KHVAccess, tells
// whether the store took each write (a read-only or unwritable INI file
// refuses it). The tag path is the event node, ".", and the tag name, as
// KHVAccess builds it. A call of the control that fails outright (not a
// refusal of the store) throws com::ComError with the control's code.
// Single-threaded: UI thread only.
#pragma once
#include <string>
#include <string_view>

#include "interfaces/keyhive/keyhive_wrapper.h"

class CheckedTagWriter {
 public:
  CheckedTagWriter(keyhive::KeyhiveWrapper& keyhive, std::string eventNode);

  [[nodiscard]] bool text(const char* tag, std::string_view value);
  [[nodiscard]] bool integer(const char* tag, LONG value);
  [[nodiscard]] bool boolean(const char* tag, bool value);
  // "Year", "Month" and "Day" of a date in the user's short date format
  // (decimal year, two-digit month and day); throws rtl::ConversionError
  // before anything is written when the text is no date.
  [[nodiscard]] bool date(std::string_view dateText);

 private:
  [[nodiscard]] bool checked(bool written);
  [[nodiscard]] std::string path(const char* tag) const { return eventNode_ + "." + tag; }

  keyhive::KeyhiveWrapper& keyhive_;
  std::string eventNode_;
};
