// Member identifiers of the Logpane dispinterface _DLogpane. The three
// caption identifiers are the ones containers already use (18, 19, 26).
#pragma once
#include "platform/com/types.h"

namespace logpane {

// Properties.
inline constexpr DISPID DISPID_MaxNoOfEvents = 1;
inline constexpr DISPID DISPID_BackColor = 2;
inline constexpr DISPID DISPID_FontName = 3;
inline constexpr DISPID DISPID_FontColor = 4;
inline constexpr DISPID DISPID_FontSize = 5;
inline constexpr DISPID DISPID_TimeCaption = 18;    // header of the time column
inline constexpr DISPID DISPID_EventCaption = 19;   // header of the text column
inline constexpr DISPID DISPID_SenderCaption = 26;  // header of the sender column

// Methods.
inline constexpr DISPID DISPID_LogEvent = 30;

// Test aids: read the rows back without a window.
inline constexpr DISPID DISPID_EventCount = 40;  // read-only property
inline constexpr DISPID DISPID_GetEvent = 41;

}  // namespace logpane
