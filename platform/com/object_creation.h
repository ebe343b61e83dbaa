// Creating objects of registered classes: the class is looked up in the
// registry (CLSID\{...}\InprocServer32: the library path and its
// ThreadingModel; a ProgID's Clsid subkey gives its CLSID), its library is
// loaded once (library_loader.h: only a file no other user can have placed or
// changed; RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE: libraries are never
// unloaded, as windows and descriptions they created may outlive every
// object) and its DllGetClassObject gives the class factory.
// Failures: an unknown class REGDB_E_CLASSNOTREG; a library that is refused,
// does not load or lacks the export CLASS_E_CLASSNOTAVAILABLE; an unreadable registry
// REGDB_E_READREGDB. Each failure leaves error information with the reason
// (the check that refused the file, or the loader's own message).
// All classes run on the calling thread, whatever their threading model.
#pragma once
#include <string>
#include <string_view>

#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/com/unknown.h"

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_ALL = 0x17;

HRESULT CoGetClassObject(const CLSID& clsid, DWORD context, void* reserved, const IID& iid,
                         void** object);
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, DWORD context, const IID& iid,
                         void** object);
// CO_E_CLASSSTRING for a ProgID that is not registered.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
// CO_E_CLASSSTRING for text that is not "{...}".
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);

namespace com {

struct ClassLocation {
  std::string libraryPath;
  std::string threadingModel;  // empty when the class names none
};

// Where a class is served from; REGDB_E_CLASSNOTREG when not registered.
[[nodiscard]] HRESULT findClass(const CLSID& clsid, ClassLocation& location);
// The CLSID of a ProgID; CO_E_CLASSSTRING when it is not registered.
[[nodiscard]] HRESULT classIdFromProgId(std::string_view progId, CLSID& clsid);
// "{...}" or a ProgID; REGDB_E_CLASSNOTREG when neither names a class.
[[nodiscard]] HRESULT classIdFromName(std::string_view progIdOrClsid, CLSID& clsid);
// Creates an object by "{CLSID}" text or ProgID.
[[nodiscard]] HRESULT createObject(std::string_view progIdOrClsid, const IID& iid, void** object);

template <class T>
[[nodiscard]] HRESULT createObject(std::string_view progIdOrClsid, ComPtr<T>& object) {
  return createObject(progIdOrClsid, T::interfaceId(), object.putVoid());
}
template <class T>
[[nodiscard]] HRESULT createObject(const CLSID& clsid, ComPtr<T>& object) {
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, T::interfaceId(),
                          object.putVoid());
}

}  // namespace com
