// Fixed identifiers of the Logpane type library LOGPANELib 1.0: the library,
// its dispinterface, its (empty) event interface and the control class. A
// container that creates the control by ProgID needs none of them; they are
// here for registration, type information and tests. They never change.
#pragma once
#include "platform/com/guid.h"

namespace logpane {

// LOGPANELib {5D204AA6-E334-44ED-A349-CCF29EB4529F}
inline constexpr GUID LIBID_LOGPANELib{0x5D204AA6, 0xE334, 0x44ED,
                                       {0xA3, 0x49, 0xCC, 0xF2, 0x9E, 0xB4, 0x52, 0x9F}};
// _DLogpane {B083E770-85FA-4B7F-8434-3EE7D601B5BC}
inline constexpr IID DIID__DLogpane{0xB083E770, 0x85FA, 0x4B7F,
                                    {0x84, 0x34, 0x3E, 0xE7, 0xD6, 0x01, 0xB5, 0xBC}};
// _DLogpaneEvents {93CBA0F7-5453-499C-A24D-20221B7AD013}
inline constexpr IID DIID__DLogpaneEvents{0x93CBA0F7, 0x5453, 0x499C,
                                          {0xA2, 0x4D, 0x20, 0x22, 0x1B, 0x7A, 0xD0, 0x13}};
// Coclass Logpane {82A68B17-7C02-4D06-A782-E52FA108A300}
inline constexpr CLSID CLSID_Logpane{0x82A68B17, 0x7C02, 0x4D06,
                                     {0xA7, 0x82, 0xE5, 0x2F, 0xA1, 0x08, 0xA3, 0x00}};

inline constexpr WORD kLibraryMajorVersion = 1;
inline constexpr WORD kLibraryMinorVersion = 0;

inline constexpr const char* kProgId = "Logpane.LogpaneCtrl.1";
inline constexpr const char* kUserTypeName = "Logpane Control";

}  // namespace logpane
