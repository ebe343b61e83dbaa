// The resources of the scheduler library Tmkp_2 as C++ data: its string
// table (the scheduler's own texts, ids 65248 to 65327, and the run-time
// library's messages, 65519 to 65524), the toolbox bitmap's id and the form
// resource of TTimekeep2X.
#pragma once
#include <string>

#include "platform/com/types.h"
#include "platform/control/active_form/active_form_frame.h"

namespace timekeep_resources {

// The toolbox bitmap resource named in the registration.
inline constexpr int IDB_TIMEKEEP2X = 1;

// String ids used by the control's code.
inline constexpr UINT IDS_NO_INI_FILE = 65302;
inline constexpr UINT IDS_EVENT_READ_ONLY = 65303;
inline constexpr UINT IDS_EVENT_PERIOD_CONFIG_ONLY = 65304;
inline constexpr UINT IDS_EVENT_DOES_NOT_EXIST = 65305;
inline constexpr UINT IDS_EVENT_ALREADY_EXISTS = 65306;
inline constexpr UINT IDS_CAPTION_ALREADY_EXISTS = 65307;

// Toolbox bitmap 1: a 16 by 15 picture of a clock face, as XPM data.
[[nodiscard]] const char* const* ToolboxBitmapXpm();

// The text of a string id; null when the table has none.
[[nodiscard]] const char* LoadString(UINT id);
// The same as a string; empty when the table has none.
[[nodiscard]] std::string LoadText(UINT id);

// Makes the table the run-time library's string table (its messages are
// looked up there from now on); the library does so when it starts
// (Tmkp_2.cpp).
void InstallRuntimeStrings();

// The form resource of TTimekeep2X.
[[nodiscard]] control::ActiveFormResource Timekeep2XForm();

}  // namespace timekeep_resources
