// Member identifiers of the Timekeep2 interfaces: the properties and methods
// of ITimekeep2X and the events of ITimekeep2XEvents. DISPID 36 is unused.
#pragma once
#include "platform/com/types.h"

namespace timekeep2 {

// ITimekeep2X: the standard form members.
inline constexpr DISPID DISPID_Visible = 1;
inline constexpr DISPID DISPID_AutoScroll = 2;
inline constexpr DISPID DISPID_AutoSize = 3;
inline constexpr DISPID DISPID_AxBorderStyle = 4;
// Caption, Color, Font, Enabled and AboutBox take the standard OLE DISPIDs (DISPID_CAPTION,
// DISPID_BACKCOLOR, DISPID_FONT, DISPID_ENABLED, DISPID_ABOUTBOX), so containers recognise them
// without reading the library.
inline constexpr DISPID DISPID_Caption = -518;
inline constexpr DISPID DISPID_Color = -501;
// Shared by Font's get, put and put by reference.
inline constexpr DISPID DISPID_Font = -512;
inline constexpr DISPID DISPID_KeyPreview = 5;
inline constexpr DISPID DISPID_PixelsPerInch = 6;
inline constexpr DISPID DISPID_PrintScale = 7;
inline constexpr DISPID DISPID_Scaled = 8;
inline constexpr DISPID DISPID_Active = 9;
inline constexpr DISPID DISPID_DropTarget = 10;
inline constexpr DISPID DISPID_HelpFile = 11;
inline constexpr DISPID DISPID_DoubleBuffered = 12;
inline constexpr DISPID DISPID_VisibleDockClientCount = 13;
inline constexpr DISPID DISPID_Enabled = -514;
inline constexpr DISPID DISPID_Cursor = 14;
inline constexpr DISPID DISPID_AboutBox = -552;

// ITimekeep2X: the scheduler's own members.
inline constexpr DISPID DISPID_IsScheduledEvent = 15;
// IsScheduledEvent holds 15 but sits after Commands in slot order, so these numbers do not follow
// slot order.
inline constexpr DISPID DISPID_IniFile = 16;
inline constexpr DISPID DISPID_Root = 17;
inline constexpr DISPID DISPID_Commands = 18;
inline constexpr DISPID DISPID_SetScheduledEvent = 19;
inline constexpr DISPID DISPID_GetScheduledEvent = 20;
inline constexpr DISPID DISPID_DeleteScheduledEvent = 21;
inline constexpr DISPID DISPID_VisibleButtons = 22;
inline constexpr DISPID DISPID_EventListColor = 23;
inline constexpr DISPID DISPID_EventListFont = 24;
inline constexpr DISPID DISPID_Execute = 25;
inline constexpr DISPID DISPID_SetEnable = 26;
inline constexpr DISPID DISPID_SetReadOnly = 27;
inline constexpr DISPID DISPID_SetPeriodConfigurableOnly = 28;
inline constexpr DISPID DISPID_GetReadOnly = 29;
inline constexpr DISPID DISPID_GetPeriodConfigurableOnly = 30;
inline constexpr DISPID DISPID_GetEnable = 31;
inline constexpr DISPID DISPID_NoOfEvents = 32;
inline constexpr DISPID DISPID_GetEventNo = 33;
inline constexpr DISPID DISPID_SetCaption = 34;
inline constexpr DISPID DISPID_GetCaption = 35;
inline constexpr DISPID DISPID_CloseButton = 37;

// ITimekeep2XEvents.
inline constexpr DISPID DISPID_OnActivate = 1;
inline constexpr DISPID DISPID_OnClick = 2;
inline constexpr DISPID DISPID_OnCreate = 3;
// Declared after OnPaint in the event interface; event order likewise does not follow these
// numbers.
inline constexpr DISPID DISPID_OnScheduledEvent = 4;
inline constexpr DISPID DISPID_OnDblClick = 5;
inline constexpr DISPID DISPID_OnDestroy = 6;
inline constexpr DISPID DISPID_OnDeactivate = 7;
inline constexpr DISPID DISPID_OnError = 8;
inline constexpr DISPID DISPID_OnChangeEvent = 9;
inline constexpr DISPID DISPID_OnCloseButtonClick = 10;
// Its Key parameter is passed in and out.
inline constexpr DISPID DISPID_OnKeyPress = 11;
inline constexpr DISPID DISPID_OnAddedEvent = 12;
inline constexpr DISPID DISPID_OnDeletedEvent = 13;
// Numbers here repeat those of ITimekeep2X; idsOfNames looks names up within one interface
// description at a time.
inline constexpr DISPID DISPID_OnPaint = 16;

}  // namespace timekeep2
