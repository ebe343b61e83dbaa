// Result codes of the object model. Every interface member returns an HRESULT;
// the values are the published ones, so a code in a log or a tool reads as the
// number documented for it. describeHresult() gives a short English meaning.
#pragma once
#include <string>

#include "platform/com/types.h"

using HRESULT = std::int32_t;

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// Builds a constant from its unsigned hexadecimal form.
constexpr HRESULT hresultFromBits(std::uint32_t bits) { return static_cast<HRESULT>(bits); }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;

inline constexpr HRESULT E_UNEXPECTED = hresultFromBits(0x8000FFFF);
inline constexpr HRESULT E_NOTIMPL = hresultFromBits(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = hresultFromBits(0x80004002);
inline constexpr HRESULT E_POINTER = hresultFromBits(0x80004003);
inline constexpr HRESULT E_ABORT = hresultFromBits(0x80004004);
inline constexpr HRESULT E_FAIL = hresultFromBits(0x80004005);
inline constexpr HRESULT E_ACCESSDENIED = hresultFromBits(0x80070005);
inline constexpr HRESULT E_HANDLE = hresultFromBits(0x80070006);
inline constexpr HRESULT E_OUTOFMEMORY = hresultFromBits(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = hresultFromBits(0x80070057);

inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = hresultFromBits(0x80020001);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = hresultFromBits(0x80020003);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = hresultFromBits(0x80020004);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = hresultFromBits(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = hresultFromBits(0x80020006);
inline constexpr HRESULT DISP_E_NONAMEDARGS = hresultFromBits(0x80020007);
inline constexpr HRESULT DISP_E_BADVARTYPE = hresultFromBits(0x80020008);
inline constexpr HRESULT DISP_E_EXCEPTION = hresultFromBits(0x80020009);
inline constexpr HRESULT DISP_E_OVERFLOW = hresultFromBits(0x8002000A);
inline constexpr HRESULT DISP_E_BADINDEX = hresultFromBits(0x8002000B);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = hresultFromBits(0x8002000E);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = hresultFromBits(0x8002000F);

inline constexpr HRESULT TYPE_E_REGISTRYACCESS = hresultFromBits(0x8002801C);
inline constexpr HRESULT TYPE_E_LIBNOTREGISTERED = hresultFromBits(0x8002801D);
inline constexpr HRESULT TYPE_E_WRONGTYPEKIND = hresultFromBits(0x8002802A);
inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = hresultFromBits(0x8002802B);
inline constexpr HRESULT TYPE_E_CANTLOADLIBRARY = hresultFromBits(0x80029C4A);

inline constexpr HRESULT STG_E_INVALIDFUNCTION = hresultFromBits(0x80030001);
inline constexpr HRESULT STG_E_INVALIDPOINTER = hresultFromBits(0x80030009);
inline constexpr HRESULT STG_E_MEDIUMFULL = hresultFromBits(0x80030070);
inline constexpr HRESULT STG_E_INVALIDPARAMETER = hresultFromBits(0x80030057);

// The interface-specific range (FACILITY_ITF) reuses values: the connection
// point codes and the self-registration codes share 0x80040200 and 0x80040201.
inline constexpr HRESULT CONNECT_E_NOCONNECTION = hresultFromBits(0x80040200);
inline constexpr HRESULT CONNECT_E_ADVISELIMIT = hresultFromBits(0x80040201);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = hresultFromBits(0x80040202);
inline constexpr HRESULT SELFREG_E_TYPELIB = hresultFromBits(0x80040200);
inline constexpr HRESULT SELFREG_E_CLASS = hresultFromBits(0x80040201);

inline constexpr HRESULT CLASS_E_NOAGGREGATION = hresultFromBits(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = hresultFromBits(0x80040111);
inline constexpr HRESULT REGDB_E_READREGDB = hresultFromBits(0x80040150);
inline constexpr HRESULT REGDB_E_WRITEREGDB = hresultFromBits(0x80040151);
inline constexpr HRESULT REGDB_E_KEYMISSING = hresultFromBits(0x80040152);
inline constexpr HRESULT REGDB_E_INVALIDVALUE = hresultFromBits(0x80040153);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = hresultFromBits(0x80040154);
inline constexpr HRESULT CO_E_CLASSSTRING = hresultFromBits(0x800401F3);
inline constexpr HRESULT CO_E_DLLNOTFOUND = hresultFromBits(0x800401F8);
inline constexpr HRESULT CO_E_ERRORINDLL = hresultFromBits(0x800401F9);

// "Procedure not found" as an HRESULT: a library lacks an export.
inline constexpr HRESULT HRESULT_ERROR_PROC_NOT_FOUND = hresultFromBits(0x8007007F);

namespace com {

// Which family a code comes from where the interface-specific range is ambiguous.
enum class HresultContext { General, ConnectionPoint, SelfRegistration };

// Short English meaning ("Type mismatch."), for tools and messages. Unknown
// codes get a generic text naming their facility.
[[nodiscard]] std::string describeHresult(HRESULT hr,
                                          HresultContext context = HresultContext::General);

// The symbolic name ("DISP_E_TYPEMISMATCH"), or an empty string when unknown.
[[nodiscard]] std::string hresultName(HRESULT hr,
                                      HresultContext context = HresultContext::General);

// "0x80020005", as tools print codes.
[[nodiscard]] std::string formatHresult(HRESULT hr);

}  // namespace com
