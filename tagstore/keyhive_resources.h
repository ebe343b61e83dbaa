// Resources of the Keyhive library as data: its string table and the toolbox
// bitmap (16 by 15 pixels, drawn for this project, in XPM form).
#pragma once
#include "platform/com/types.h"

namespace keyhive_resources {

inline constexpr UINT IDS_KEYHIVE = 1;      // "Keyhive Control"
inline constexpr UINT IDS_KEYHIVE_PPG = 2;  // "Keyhive Property Page"
inline constexpr UINT IDB_KEYHIVE = 1;      // the toolbox bitmap

inline constexpr int kToolboxBitmapWidth = 16;
inline constexpr int kToolboxBitmapHeight = 15;

// The string with this id; null when the table has none.
[[nodiscard]] const char* LoadString(UINT id);

// The toolbox bitmap as XPM lines (header, colours, then 15 rows).
[[nodiscard]] const char* const* ToolboxBitmapXpm();

}  // namespace keyhive_resources
