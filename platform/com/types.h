// Basic scalar types of the object model, with the names that interface
// declarations use: integers of fixed width, booleans, identifiers of members
// and locales, and the automation date.
#pragma once
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using INT = std::int32_t;
using UINT = std::uint32_t;
using FLOAT = float;
using DOUBLE = double;

// The 32-bit boolean of the interfaces: any non-zero value is true.
using BOOL = std::int32_t;
inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;

// The automation boolean: -1 is true and 0 false; incoming values count as
// true when they are not zero.
using VARIANT_BOOL = std::int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Days since 30 December 1899; the time of day is the fraction.
using DATE = double;

// A colour: 0x00BBGGRR, or a system colour index with the top bit set
// (0x80000000 | index). Declared in type libraries as VT_UI4 "OLE_COLOR".
using OLE_COLOR = DWORD;

using DISPID = LONG;  // member identifier of a dispatch interface
using MEMBERID = DISPID;
using LCID = DWORD;   // locale identifier; accepted and ignored
using SCODE = LONG;
using VARTYPE = USHORT;

// Wide characters of the object model are UTF-16 code units.
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
