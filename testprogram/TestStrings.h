// TimekeepTest's string table: the texts of the main form and the dialogs by
// id. LoadStr gives the text of an id, or an empty text for an id the table
// does not hold.
#pragma once
#include <string>

namespace timekeep_test {

inline constexpr int sLogSenderCaption = 65328;  // "Event"
inline constexpr int sLogEventCaption = 65329;   // "Description"
inline constexpr int sEventDeleted = 65330;      // "Event deleted"
inline constexpr int sDisable = 65331;           // "Disable"
inline constexpr int sEnable = 65332;            // "Enable"
inline constexpr int sMonday = 65333;            // "Monday"
inline constexpr int sHideButtons = 65355;       // "Hide Buttons"
inline constexpr int sShowButtons = 65356;       // "Show Buttons"
inline constexpr int sEventChanged = 65357;      // "Event changed"
inline constexpr int sEventAdded = 65358;        // "Event added"
inline constexpr int sLogTimeCaption = 65359;    // "Time"

[[nodiscard]] std::string LoadStr(int id);

}  // namespace timekeep_test
