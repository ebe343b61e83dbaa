// Member identifiers of the Keyhive dispinterfaces: the properties and
// methods of _DKeyhive and the events of _DKeyhiveEvents.
#pragma once
#include "platform/com/types.h"

namespace keyhive {

// _DKeyhive properties.
inline constexpr DISPID DISPID_IniFile = 1;
// Properties take IDs 1 to 9, and the methods below continue from 10 to 26 within _DKeyhive, so a
// new member needs a value that is not already used.
inline constexpr DISPID DISPID_Root = 2;
inline constexpr DISPID DISPID_EnableAddNode = 3;
inline constexpr DISPID DISPID_EnableDeleteNode = 4;
inline constexpr DISPID DISPID_EnableAddTag = 5;
inline constexpr DISPID DISPID_EnableDeleteTag = 6;
inline constexpr DISPID DISPID_AllowEditTag = 7;
inline constexpr DISPID DISPID_RootImage = 8;
inline constexpr DISPID DISPID_ShowMode = 9;

// _DKeyhive methods.
inline constexpr DISPID DISPID_Browse = 10;
// Clients that bind by number depend on each value exactly as listed here.
inline constexpr DISPID DISPID_DeleteTag = 11;
inline constexpr DISPID DISPID_GetString = 12;
inline constexpr DISPID DISPID_SetString = 13;
inline constexpr DISPID DISPID_GetBool = 14;
inline constexpr DISPID DISPID_SetBool = 15;
inline constexpr DISPID DISPID_GetInt = 16;
inline constexpr DISPID DISPID_GetFloat = 17;
inline constexpr DISPID DISPID_SetFloat = 18;
inline constexpr DISPID DISPID_SetInt = 19;
inline constexpr DISPID DISPID_Exists = 20;
inline constexpr DISPID DISPID_IsBool = 21;
inline constexpr DISPID DISPID_IsFloat = 22;
inline constexpr DISPID DISPID_IsInt = 23;
inline constexpr DISPID DISPID_IsString = 24;
inline constexpr DISPID DISPID_DeleteNode = 25;
inline constexpr DISPID DISPID_AddNode = 26;
// AboutBox uses the stock OLE control DISPID -552 instead of the next number in the sequence.
inline constexpr DISPID DISPID_AboutBox = -552;

// _DKeyhiveEvents.
inline constexpr DISPID DISPID_TagAdded = 1;
// Event IDs start again at 1 because they belong to the separate _DKeyhiveEvents interface, so
// they cannot collide with the _DKeyhive IDs.
inline constexpr DISPID DISPID_TagChanged = 2;
inline constexpr DISPID DISPID_TagDeleted = 3;
inline constexpr DISPID DISPID_NodeSelected = 4;
inline constexpr DISPID DISPID_TagSelected = 5;
// Click takes the stock click event DISPID -600, so NodeAdded picks up the event sequence again at
// 6.
inline constexpr DISPID DISPID_Click = -600;
inline constexpr DISPID DISPID_NodeAdded = 6;
inline constexpr DISPID DISPID_NodeDeleted = 7;
inline constexpr DISPID DISPID_RClick = 8;

}  // namespace keyhive
