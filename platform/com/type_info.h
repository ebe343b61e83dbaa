// Type information that late-bound callers read: ITypeInfo describes one
// interface or one coclass of a type library through the library's own
// description (type_library.h), so a caller lists members with their
// parameter names and types without knowing the library at build time.
// IDispatch::GetTypeInfo(0, ...) gives the ITypeInfo of the dispatch
// interface; IProvideClassInfo gives the coclass's, from which the default
// event interface is found.
//
// This ITypeInfo is this layer's own and gives only those descriptions; the
// description pointers it hands out stay valid while the library that owns
// them is loaded (libraries are never unloaded).
#pragma once
#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/com/type_library.h"

inline constexpr IID IID_ITypeInfo{0x6E1C3A51, 0x0B7D, 0x4F0E,
                                   {0x9B, 0x1E, 0x54, 0x2C, 0x7D, 0x31, 0xA0, 0x01}};
inline constexpr IID IID_IProvideClassInfo{0xB196B283, 0xBAB4, 0x101A,
                                           {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

enum TYPEKIND { TKIND_INTERFACE = 3, TKIND_DISPATCH = 4, TKIND_COCLASS = 5 };

class ITypeInfo : public IUnknown {
 public:
  using BaseInterface = IUnknown;
  static const IID& interfaceId() { return IID_ITypeInfo; }

  // TKIND_DISPATCH (dispinterface), TKIND_INTERFACE (dual) or TKIND_COCLASS.
  virtual HRESULT GetTypeKind(TYPEKIND* kind) = 0;
  // The library that holds this type.
  virtual HRESULT GetContainingTypeLib(const com::TypeLibrary** library) = 0;
  // The interface described; TYPE_E_WRONGTYPEKIND for a coclass.
  virtual HRESULT GetInterfaceDescription(const com::InterfaceDescription** description) = 0;
  // The coclass described; TYPE_E_WRONGTYPEKIND for an interface.
  virtual HRESULT GetCoClassDescription(const com::CoClassDescription** description) = 0;
  // Type information of another interface of the same library by IID
  // (a coclass's default source, for instance); TYPE_E_ELEMENTNOTFOUND.
  virtual HRESULT GetRefTypeInfo(const IID& iid, ITypeInfo** info) = 0;
  // As IDispatch::GetIDsOfNames, for an interface.
  virtual HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) = 0;

 protected:
  ~ITypeInfo() = default;
};

class IProvideClassInfo : public IUnknown {
 public:
  using BaseInterface = IUnknown;
  static const IID& interfaceId() { return IID_IProvideClassInfo; }
  virtual HRESULT GetClassInfo(ITypeInfo** info) = 0;

 protected:
  ~IProvideClassInfo() = default;
};

namespace com {

// Name lookup shared by IDispatch and ITypeInfo: names[0] is a member (any
// kind, ASCII case ignored), the rest its parameter names, whose DISPIDs are
// their positions. Unknown names get DISPID_UNKNOWN and DISP_E_UNKNOWNNAME.
HRESULT idsOfNames(const InterfaceDescription& iface, LPOLESTR* names, UINT count, DISPID* ids);

// A new ITypeInfo for an interface or a coclass of `library`.
[[nodiscard]] HRESULT createInterfaceTypeInfo(const TypeLibrary& library, const IID& iid,
                                              ITypeInfo** out);
[[nodiscard]] HRESULT createCoClassTypeInfo(const TypeLibrary& library, const CLSID& clsid,
                                            ITypeInfo** out);

// IProvideClassInfo for an object whose class says which coclass it is:
// Derived provides `static const TypeLibrary& typeLibrary()` and
// `static const CLSID& classId()`.
template <class Derived>
class ProvideClassInfoImpl : public IProvideClassInfo {
 public:
  HRESULT GetClassInfo(ITypeInfo** info) override {
    return createCoClassTypeInfo(Derived::typeLibrary(), Derived::classId(), info);
  }

 protected:
  ~ProvideClassInfoImpl() = default;
};

}  // namespace com
