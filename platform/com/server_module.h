// ServerModule: the in-process server side of a library, one per library
// (each library links its own copy of this layer). It holds the library's
// type library and classes, counts live objects and server locks, and does
// the work of the four exports:
//   DllGetClassObject   the class factory of a registered class
//                       (CLASS_E_CLASSNOTAVAILABLE for another CLSID)
//   DllCanUnloadNow     S_OK when no object is alive and no lock is held
//   DllRegisterServer   registers the type library (SELFREG_E_TYPELIB on
//                       failure), then every class (SELFREG_E_CLASS)
//   DllUnregisterServer the same steps, unregistering
// Registration stops at the first failure; entries already written stay.
// The library's path, written into the registry, is its own file as the
// dynamic loader knows it (dladdr), made absolute.
// A library describes itself once, in a function the export macro names
// (server_exports.h); every export runs it first.
#pragma once
#include <string>
#include <vector>

#include "platform/com/class_factory.h"
#include "platform/com/registration.h"
#include "platform/com/type_library.h"

namespace com {

class ServerModule {
 public:
  using Describe = void (*)(ServerModule& module);

  // This library's module.
  [[nodiscard]] static ServerModule& instance();
  // The module, described by `describe` on first use.
  [[nodiscard]] static ServerModule& prepared(Describe describe);

  void setTypeLibrary(const TypeLibrary& library) { typeLibrary_ = &library; }
  void addClass(ClassRegistration registration, CreateFunction create);

  [[nodiscard]] HRESULT getClassObject(const CLSID& clsid, const IID& iid, void** object);
  [[nodiscard]] HRESULT canUnloadNow() const;
  [[nodiscard]] HRESULT registerServer();
  [[nodiscard]] HRESULT unregisterServer();

  void objectCreated() { ++objects_; }
  void objectDestroyed() { --objects_; }
  void lock(bool on) { locks_ += on ? 1 : -1; }
  [[nodiscard]] long objectCount() const { return objects_; }

  // The full path of the library file this module belongs to.
  [[nodiscard]] static std::string libraryPath();

 private:
  struct ServerClass {
    ClassRegistration registration;
    CreateFunction create;
  };

  const TypeLibrary* typeLibrary_ = nullptr;
  std::vector<ServerClass> classes_;
  long objects_ = 0;
  long locks_ = 0;
  bool described_ = false;
};

// Signatures of the four exports, for loaders.
using DllGetClassObjectFunction = HRESULT (*)(const CLSID&, const IID&, void**);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();
using DllUnregisterServerFunction = HRESULT (*)();

}  // namespace com
