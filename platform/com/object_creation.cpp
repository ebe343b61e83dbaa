/*
 * Resolves a class name to a CLSID, finds the registered in-process server for it, loads that
 * library and asks its DllGetClassObject for a class factory, which then creates the object.
 * createObject goes from the name through classIdFromName to CoCreateInstance, which calls
 * CoGetClassObject, which uses findClass and loadLibrary. Each failure returns through fail or
 * registryFailure, which leave error information with the code. CoGetClassObject keeps the
 * library's own error information when the library set some. Library handles stay cached for the
 * whole process in loadLibrary's map.
 */
#include "platform/com/object_creation.h"

#include <dlfcn.h>
#include <map>

#include "platform/com/bstr.h"
#include "platform/com/class_factory.h"
#include "platform/com/error_info.h"
#include "platform/com/library_loader.h"
#include "platform/com/registry.h"
#include "platform/com/server_module.h"

namespace com {
namespace {

// Every failure raised here leaves error information with the source "object loader" and no
// interface.
HRESULT fail(HRESULT hr, const std::string& description) {
  return failWith(hr, IID_NULL, "object loader", description);
}

// Used only for reads here, hence toHresult(false); the registry's own message becomes the reason.
HRESULT registryFailure(const RegistryResult& r) {
  return fail(r.toHresult(false), "cannot read the registry: " + r.message);
}

// A registered path as a message shows it: a NUL byte (which the loader
// refuses) as \x00, so the message is not cut short there.
std::string shownPath(const std::string& path) {
  std::string shown;
  // Example: a path "a/b", NUL, "c" is shown as a/b\x00c.
  for (const char c : path) {
    if (c == '\0')
      shown += "\\x00";
    else
      shown += c;
  }
  return shown;
}

// Loads a library once per process; null with the reason.
void* loadLibrary(const std::string& path, std::string& error) {
  // Keyed by the exact path text and shared by every call in the process. A failed load is not
  // stored, so a later call tries again. A stored handle is returned even if the file has changed
  // since.
  static std::map<std::string, void*> loaded;
  if (auto it = loaded.find(path); it != loaded.end()) return it->second;
  void* handle = loadServerLibrary(path, error);
  if (!handle) return nullptr;
  loaded.emplace(path, handle);
  return handle;
}

}  // namespace

HRESULT findClass(const CLSID& clsid, ClassLocation& location) {
  const std::string key = "CLSID\\" + formatGuid(clsid) + "\\InprocServer32";
  Registry registry = Registry::currentUser();
  RegistryKey root;
  // The whole registry is read into root before the lookup, so a read failure is reported as a
  // registry failure rather than as an unregistered class.
  const RegistryResult r = registry.read(root);
  if (!r.ok()) return registryFailure(r);
  const RegistryKey* server = root.find(key);
  const std::string* path = server ? server->value("") : nullptr;
  // A missing key, a missing default value and an empty path all count as not registered.
  if (!path || path->empty())
    return fail(REGDB_E_CLASSNOTREG, "class " + formatGuid(clsid) + " is not registered");
  location.libraryPath = *path;
  const std::string* model = server->value("ThreadingModel");
  // With no ThreadingModel value the model is left empty; nothing here acts on it.
  location.threadingModel = model ? *model : std::string();
  return S_OK;
}

HRESULT classIdFromProgId(std::string_view progId, CLSID& clsid) {
  std::vector<std::string> parts;
  // The ProgID must be a single key name: "A\B" splits into two parts and is refused before the
  // registry is touched.
  if (!splitRegistryPath(progId, parts) || parts.size() != 1)
    return fail(CO_E_CLASSSTRING, "invalid ProgID \"" + std::string(progId) + "\"");
  Registry registry = Registry::currentUser();
  std::string text;
  const RegistryResult r = registry.getDefault(std::string(progId) + "\\Clsid", text);
  // NotFound is kept apart from other registry failures, so an unregistered ProgID gives
  // CO_E_CLASSSTRING, which classIdFromName turns into REGDB_E_CLASSNOTREG.
  if (r.status == RegistryStatus::NotFound)
    return fail(CO_E_CLASSSTRING, "ProgID \"" + std::string(progId) + "\" is not registered");
  if (!r.ok()) return registryFailure(r);
  if (!parseGuid(text, clsid))
    return fail(CO_E_CLASSSTRING, "ProgID \"" + std::string(progId) + "\" names no valid CLSID");
  return S_OK;
}

HRESULT classIdFromName(std::string_view name, CLSID& clsid) {
  // The leading '{' alone decides the form: text starting with '{' that does not parse is not
  // tried again as a ProgID.
  if (!name.empty() && name.front() == '{') {
    if (parseGuid(name, clsid)) return S_OK;
    return fail(REGDB_E_CLASSNOTREG, "\"" + std::string(name) + "\" is not a class identifier");
  }
  const HRESULT hr = classIdFromProgId(name, clsid);
  // Only CO_E_CLASSSTRING is translated; a registry read failure passes through unchanged.
  if (hr == CO_E_CLASSSTRING)
    return fail(REGDB_E_CLASSNOTREG, "no class is registered as \"" + std::string(name) + "\"");
  return hr;
}

HRESULT createObject(std::string_view name, const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  CLSID clsid{};
  const HRESULT hr = classIdFromName(name, clsid);
  if (FAILED(hr)) return hr;
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, object);
}

}  // namespace com

HRESULT CoGetClassObject(const CLSID& clsid, DWORD context, void*, const IID& iid,
                         void** object) {
  using namespace com;
  if (!object) return E_POINTER;
  *object = nullptr;
  // context must include the CLSCTX_INPROC_SERVER bit; CLSCTX_ALL does.
  if (!(context & CLSCTX_INPROC_SERVER))
    return fail(REGDB_E_CLASSNOTREG, "only in-process servers are supported");
  ClassLocation location;
  HRESULT hr = findClass(clsid, location);
  if (FAILED(hr)) return hr;
  std::string error;
  void* library = loadLibrary(location.libraryPath, error);
  if (!library)
    return fail(CLASS_E_CLASSNOTAVAILABLE,
                "cannot load " + shownPath(location.libraryPath) + ": " + error);
  auto getClassObject =
      reinterpret_cast<DllGetClassObjectFunction>(dlsym(library, "DllGetClassObject"));
  if (!getClassObject)
    return fail(CLASS_E_CLASSNOTAVAILABLE,
                location.libraryPath + " does not export DllGetClassObject");
  // Cleared first, so any error information found after a failure can only have come from the
  // library's DllGetClassObject.
  clearErrorInfo();
  hr = getClassObject(clsid, iid, object);
  if (FAILED(hr)) {
    *object = nullptr;
    ErrorInfo info;
    // When the library left none, a description naming the path, the class and the code's text is
    // written instead. Either way the information is set again after being taken.
    if (!takeErrorInfo(info))
      info.description = location.libraryPath + " does not provide class " + formatGuid(clsid) +
                         ": " + describeHresult(hr);
    setErrorInfo(std::move(info));
  }
  return hr;
}

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, DWORD context, const IID& iid,
                         void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  com::ComPtr<IClassFactory> factory;
  HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, factory.putVoid());
  if (FAILED(hr)) return hr;
  // Clears whatever the lookup left, so a failing CreateInstance reports only its own reason.
  com::clearErrorInfo();
  hr = factory->CreateInstance(outer, iid, object);
  // Null even if the factory wrote to object before failing.
  if (FAILED(hr)) *object = nullptr;
  return hr;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
  // Null arguments give E_INVALIDARG, not E_POINTER.
  if (!progId || !clsid) return E_INVALIDARG;
  return com::classIdFromProgId(com::utf16ToUtf8(progId), *clsid);
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
  if (!text || !clsid) return E_INVALIDARG;
  // No registry lookup is done here, and bad text sets no error information.
  if (!com::parseGuid(com::utf16ToUtf8(text), *clsid)) return CO_E_CLASSSTRING;
  return S_OK;
}
