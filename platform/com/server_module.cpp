/*
 * Implements the per-library ServerModule and the class factory calls that feed it. Classes are
 * described once into a list, looked up by CLSID when a factory is asked for, and written to or
 * removed from the registry using the library's own path. Object creation, object destruction and
 * LockServer calls adjust two counters that canUnloadNow reads.
 */
#include "platform/com/server_module.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>

namespace com {
namespace {

// An address inside this library, for dladdr.
void addressInThisLibrary() {}

}  // namespace

// These hooks keep this library's live object count, which canUnloadNow compares with zero.
void noteObjectCreated() { ServerModule::instance().objectCreated(); }
void noteObjectDestroyed() { ServerModule::instance().objectDestroyed(); }

HRESULT ClassFactory::CreateInstance(IUnknown* outer, const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // *object was cleared above, so refusing an outer object still leaves it null.
  if (outer) return CLASS_E_NOAGGREGATION;
  return create_(iid, object);
}

HRESULT ClassFactory::LockServer(BOOL lock) {
  // Any nonzero BOOL counts as a lock, so each LockServer(TRUE) needs a matching LockServer(FALSE)
  // before the library can unload.
  ServerModule::instance().lock(lock != FALSE);
  return S_OK;
}

ServerModule& ServerModule::instance() {
  static ServerModule module;
  return module;
}

ServerModule& ServerModule::prepared(Describe describe) {
  ServerModule& module = instance();
  // described_ is set before describe runs, so a call to prepared from inside describe returns the
  // module without running describe again.
  if (!module.described_) {
    module.described_ = true;
    describe(module);
  }
  return module;
}

void ServerModule::addClass(ClassRegistration registration, CreateFunction create) {
  classes_.push_back({std::move(registration), create});
}

HRESULT ServerModule::getClassObject(const CLSID& clsid, const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  for (const ServerClass& c : classes_) {
    // The first entry with a matching CLSID wins if the same CLSID was added twice.
    if (c.registration.clsid == clsid) return ClassFactory::createInstance(iid, object, c.create);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ServerModule::canUnloadNow() const {
  // A lock count below zero, from more unlocks than locks, counts as unlocked: with 0 objects and
  // -1 locks the answer is S_OK.
  return objects_ == 0 && locks_ <= 0 ? S_OK : S_FALSE;
}

HRESULT ServerModule::registerServer() {
  const std::string path = libraryPath();
  if (typeLibrary_) {
    if (path.empty() || FAILED(registerTypeLibrary(*typeLibrary_, path))) return SELFREG_E_TYPELIB;
  }
  for (const ServerClass& c : classes_) {
    if (path.empty() || FAILED(registerClass(c.registration, path))) return SELFREG_E_CLASS;
  }
  return S_OK;
}

HRESULT ServerModule::unregisterServer() {
  if (typeLibrary_ && FAILED(unregisterTypeLibrary(*typeLibrary_))) return SELFREG_E_TYPELIB;
  for (const ServerClass& c : classes_) {
    if (FAILED(unregisterClass(c.registration.clsid, c.registration.progId)))
      return SELFREG_E_CLASS;
  }
  return S_OK;
}

std::string ServerModule::libraryPath() {
  Dl_info info{};
  // dladdr on a function defined in this file names the library this copy of the code is linked
  // into, not the executable. If realpath fails, the loader's name is returned as it stands, which
  // may be relative.
  if (!dladdr(reinterpret_cast<void*>(&addressInThisLibrary), &info) || !info.dli_fname)
    return {};
  char resolved[PATH_MAX];
  if (!realpath(info.dli_fname, resolved)) return info.dli_fname;
  return resolved;
}

}  // namespace com
