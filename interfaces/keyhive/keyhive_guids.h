// Fixed identifiers of the Keyhive type library KEYHIVELib 1.0: the library,
// its two dispinterfaces, the control class and its property page. Every
// deliverable that refers to the Keyhive control takes them from here; they
// never change.
#pragma once
#include "platform/com/guid.h"

namespace keyhive {

// KEYHIVELib {DFD98867-8C50-43BF-A419-5CFC1064B2B5}
inline constexpr GUID LIBID_KEYHIVELib{0xDFD98867, 0x8C50, 0x43BF,
                                       {0xA4, 0x19, 0x5C, 0xFC, 0x10, 0x64, 0xB2, 0xB5}};
// _DKeyhive {51ABD2F2-8182-4E03-9406-4FBDFA1073B3}
inline constexpr IID DIID__DKeyhive{0x51ABD2F2, 0x8182, 0x4E03,
                                    {0x94, 0x06, 0x4F, 0xBD, 0xFA, 0x10, 0x73, 0xB3}};
// _DKeyhiveEvents {B4E153B9-73D0-4639-AEB4-3DA0A01E30BB}
inline constexpr IID DIID__DKeyhiveEvents{0xB4E153B9, 0x73D0, 0x4639,
                                          {0xAE, 0xB4, 0x3D, 0xA0, 0xA0, 0x1E, 0x30, 0xBB}};
// Coclass Keyhive {9BF73664-99A3-483A-A4FE-4D65B8B58EFA}
inline constexpr CLSID CLSID_Keyhive{0x9BF73664, 0x99A3, 0x483A,
                                     {0xA4, 0xFE, 0x4D, 0x65, 0xB8, 0xB5, 0x8E, 0xFA}};
// The control's property page {3822F52E-C314-4B73-AFD8-948DF69AC959}
inline constexpr CLSID CLSID_KeyhivePropPage{0x3822F52E, 0xC314, 0x4B73,
                                             {0xAF, 0xD8, 0x94, 0x8D, 0xF6, 0x9A, 0xC9, 0x59}};

inline constexpr WORD kLibraryMajorVersion = 1;
inline constexpr WORD kLibraryMinorVersion = 0;

// The control class's ProgID.
inline constexpr const char* kProgId = "KEYHIVE.KeyhiveCtrl.1";

}  // namespace keyhive
