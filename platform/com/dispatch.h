// IDispatch, the late-bound interface, in the slot order callers compiled
// against this interface expect (GetTypeInfoCount, GetTypeInfo,
// GetIDsOfNames, Invoke), with its argument block DISPPARAMS, the exception
// block EXCEPINFO, the call flags and the standard member identifiers.
//
// Invoke's contract: arguments arrive in reverse order in rgvarg (the last
// parameter first); named arguments come first in rgvarg with their DISPIDs
// in rgdispidNamedArgs; a property put passes its value as the named
// argument DISPID_PROPERTYPUT. Out and in-out arguments are VT_BYREF.
// pVarResult, when given, is an initialised VARIANT that receives the result.
// A member that fails by exception gives DISP_E_EXCEPTION with pExcepInfo
// filled; a failing argument's index in rgvarg goes to *puArgErr.
#pragma once
#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

class ITypeInfo;

inline constexpr IID IID_IDispatch{0x00020400, 0x0000, 0x0000,
                                   {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

inline constexpr WORD DISPATCH_METHOD = 0x1;
inline constexpr WORD DISPATCH_PROPERTYGET = 0x2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;
inline constexpr DISPID DISPID_NEWENUM = -4;
// Stock members and events of controls.
inline constexpr DISPID DISPID_BACKCOLOR = -501;
inline constexpr DISPID DISPID_FONT = -512;
inline constexpr DISPID DISPID_ENABLED = -514;
inline constexpr DISPID DISPID_CAPTION = -518;
inline constexpr DISPID DISPID_ABOUTBOX = -552;
inline constexpr DISPID DISPID_CLICK = -600;
inline constexpr DISPID DISPID_DBLCLICK = -601;
inline constexpr DISPID DISPID_KEYPRESS = -603;

struct DISPPARAMS {
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
  SCODE scode;
};

class IDispatch : public IUnknown {
 public:
  using BaseInterface = IUnknown;
  static const IID& interfaceId() { return IID_IDispatch; }

  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
  // riid must be IID_NULL. names[0] is the member, the others its parameters.
  virtual HRESULT GetIDsOfNames(const IID& riid, LPOLESTR* names, UINT count, LCID locale,
                                DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID member, const IID& riid, LCID locale, WORD flags,
                         DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                         UINT* argumentError) = 0;

 protected:
  ~IDispatch() = default;
};

namespace com {

// Frees the strings of an EXCEPINFO and zeroes it.
void clearExcepInfo(EXCEPINFO& info);

}  // namespace com
