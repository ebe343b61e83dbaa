/*
 * Implements this layer's ITypeInfo on top of a type library's own descriptions, along with the
 * name lookup shared by IDispatch and ITypeInfo. A TypeInfo holds a reference to the library and a
 * pointer to either one interface or one coclass description; the two factory functions set
 * exactly one of them. It copies no description and answers straight from the library's data.
 * GetRefTypeInfo makes another TypeInfo over the same library, which is how a coclass's default
 * source interface is reached.
 */
#include "platform/com/type_info.h"

namespace com {
namespace {

class TypeInfo final : public ComObject<TypeInfo, ITypeInfo> {
 public:
  TypeInfo(const TypeLibrary& library, const InterfaceDescription* iface,
           const CoClassDescription* coclass)
      : library_(library), interface_(iface), coclass_(coclass) {}

  // Because the factories set exactly one pointer, interface_ is present whenever coclass_ is
  // null. A dual interface reports TKIND_INTERFACE, and a plain dispatch interface TKIND_DISPATCH.
  HRESULT GetTypeKind(TYPEKIND* kind) override {
    if (!kind) return E_POINTER;
    if (coclass_) *kind = TKIND_COCLASS;
    else *kind = (interface_->flags & InterfaceDual) ? TKIND_INTERFACE : TKIND_DISPATCH;
    return S_OK;
  }

  HRESULT GetContainingTypeLib(const TypeLibrary** library) override {
    if (!library) return E_POINTER;
    *library = &library_;
    return S_OK;
  }

  // The out pointer is written even for a coclass, as null, alongside TYPE_E_WRONGTYPEKIND.
  HRESULT GetInterfaceDescription(const InterfaceDescription** description) override {
    if (!description) return E_POINTER;
    *description = interface_;
    return interface_ ? S_OK : TYPE_E_WRONGTYPEKIND;
  }

  HRESULT GetCoClassDescription(const CoClassDescription** description) override {
    if (!description) return E_POINTER;
    *description = coclass_;
    return coclass_ ? S_OK : TYPE_E_WRONGTYPEKIND;
  }

  HRESULT GetRefTypeInfo(const IID& iid, ITypeInfo** info) override {
    return createInterfaceTypeInfo(library_, iid, info);
  }

  HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) override {
    if (!interface_) return TYPE_E_WRONGTYPEKIND;
    return idsOfNames(*interface_, names, count, ids);
  }

  static constexpr bool kCountsForServer = false;

 private:
  // Held by reference, so the library must outlive this object; both description pointers point
  // into its vectors.
  const TypeLibrary& library_;
  const InterfaceDescription* interface_;
  const CoClassDescription* coclass_;
};

}  // namespace

HRESULT idsOfNames(const InterfaceDescription& iface, LPOLESTR* names, UINT count, DISPID* ids) {
  // Zero names succeed before the pointers are checked. Otherwise every id starts as
  // DISPID_UNKNOWN, so any name not found below stays marked.
  if (count == 0) return S_OK;
  if (!names || !ids) return E_POINTER;
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  if (!names[0]) return DISP_E_UNKNOWNNAME;
  const std::string member = utf16ToUtf8(names[0]);
  const MemberDescription* found = nullptr;
  for (const MemberDescription& m : iface.members) {
    if (sameName(m.name, member)) {
      found = &m;
      break;
    }
  }
  if (!found) return DISP_E_UNKNOWNNAME;
  ids[0] = found->id;
  HRESULT hr = S_OK;
  // Parameter names map to their positions. For Describe, the names Describe and Ratio give
  // DISPID_Describe and 2. An unknown name keeps DISPID_UNKNOWN, but later names are still
  // resolved, and a null name is looked up as an empty string.
  for (UINT i = 1; i < count; ++i) {
    const std::string parameter = names[i] ? utf16ToUtf8(names[i]) : std::string();
    // The parameters of any member with this DISPID (a property's get and put
    // share one).
    bool known = false;
    for (const MemberDescription& m : iface.members) {
      if (m.id != found->id) continue;
      for (std::size_t p = 0; p < m.parameters.size() && !known; ++p) {
        if (sameName(m.parameters[p].name, parameter)) {
          ids[i] = static_cast<DISPID>(p);
          known = true;
        }
      }
      if (known) break;
    }
    if (!known) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT createInterfaceTypeInfo(const TypeLibrary& library, const IID& iid, ITypeInfo** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const InterfaceDescription* iface = library.findInterface(iid);
  if (!iface) return TYPE_E_ELEMENTNOTFOUND;
  // The cast gives the null coclass argument a pointer type rather than std::nullptr_t, so it is
  // forwarded as the constructor's parameter type.
  return TypeInfo::createInstance(IID_ITypeInfo, reinterpret_cast<void**>(out), library, iface,
                                  static_cast<const CoClassDescription*>(nullptr));
}

HRESULT createCoClassTypeInfo(const TypeLibrary& library, const CLSID& clsid, ITypeInfo** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const CoClassDescription* coclass = library.findCoClass(clsid);
  if (!coclass) return TYPE_E_ELEMENTNOTFOUND;
  return TypeInfo::createInstance(IID_ITypeInfo, reinterpret_cast<void**>(out), library,
                                  static_cast<const InterfaceDescription*>(nullptr), coclass);
}

}  // namespace com
