// Fixed identifiers of the scheduler's type library Timekeep2 2.0: the
// library, the dual interface ITimekeep2X, the event interface
// ITimekeep2XEvents, the coclass Timekeep2X and the four enumerations. Every
// deliverable that refers to the scheduler takes them from here; they never
// change.
#pragma once
#include "platform/com/guid.h"

namespace timekeep2 {

// Timekeep2 {A7D81606-49C6-4949-84F2-75A97A1F643B}
inline constexpr GUID LIBID_Timekeep2{0xA7D81606, 0x49C6, 0x4949,
                                      {0x84, 0xF2, 0x75, 0xA9, 0x7A, 0x1F, 0x64, 0x3B}};
// ITimekeep2X {785232DC-2BA8-488A-8E9D-16CDFE6C677D}
inline constexpr IID IID_ITimekeep2X{0x785232DC, 0x2BA8, 0x488A,
                                     {0x8E, 0x9D, 0x16, 0xCD, 0xFE, 0x6C, 0x67, 0x7D}};
// ITimekeep2XEvents {4C31B06B-C7E3-4059-9AEA-6FF981D72E0E}
inline constexpr IID DIID_ITimekeep2XEvents{0x4C31B06B, 0xC7E3, 0x4059,
                                            {0x9A, 0xEA, 0x6F, 0xF9, 0x81, 0xD7, 0x2E, 0x0E}};
// Coclass Timekeep2X {EC91FE45-19EE-4172-9B06-C2D992171FF9}
inline constexpr CLSID CLSID_Timekeep2X{0xEC91FE45, 0x19EE, 0x4172,
                                        {0x9B, 0x06, 0xC2, 0xD9, 0x92, 0x17, 0x1F, 0xF9}};

// Enumerations.
// TxActiveFormBorderStyle {78B69CCF-2BBF-4243-A631-80318360B11B}
inline constexpr GUID GUID_TxActiveFormBorderStyle{0x78B69CCF, 0x2BBF, 0x4243,
                                                   {0xA6, 0x31, 0x80, 0x31, 0x83, 0x60, 0xB1, 0x1B}};
// TxPrintScale {5EF36214-CD1A-49DC-A0DB-1AF028FC0D13}
inline constexpr GUID GUID_TxPrintScale{0x5EF36214, 0xCD1A, 0x49DC,
                                        {0xA0, 0xDB, 0x1A, 0xF0, 0x28, 0xFC, 0x0D, 0x13}};
// TxMouseButton {B9406A08-D845-4216-A153-F9F38B3B43B1}
inline constexpr GUID GUID_TxMouseButton{0xB9406A08, 0xD845, 0x4216,
                                         {0xA1, 0x53, 0xF9, 0xF3, 0x8B, 0x3B, 0x43, 0xB1}};
// FrequencyEnum {CFDF2AA2-45AD-4AC7-89EA-1BC93B06EFD4}
inline constexpr GUID GUID_FrequencyEnum{0xCFDF2AA2, 0x45AD, 0x4AC7,
                                         {0x89, 0xEA, 0x1B, 0xC9, 0x3B, 0x06, 0xEF, 0xD4}};

inline constexpr WORD kLibraryMajorVersion = 2;
inline constexpr WORD kLibraryMinorVersion = 0;

// The type-library name, ".", and the coclass name.
inline constexpr const char* kProgId = "Timekeep2.Timekeep2X";

}  // namespace timekeep2
