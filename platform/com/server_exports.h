// Defines the four exports of an in-process server library in one line:
//
//   static void describeServer(com::ServerModule& module) {
//     module.setTypeLibrary(myTypeLibrary());
//     module.addClass({...}, &MyObject::createInstance<>);
//   }
//   COM_INPROCESS_SERVER(describeServer)
//
// The exports are extern "C" symbols with default visibility (libraries are
// built with hidden visibility, see add_inprocess_server in CMake); no
// exception leaves them.
#pragma once
#include "platform/com/server_module.h"

// Expands, in a library's source, into the four extern "C" entry points that a loader looks up by
// name. Each one is a thin wrapper that forwards to the library's one ServerModule. Every export
// first goes through ServerModule::prepared with the same describe function, so whichever export
// the loader calls first runs it, and the others find the module already filled. Each body catches
// every exception and turns it into a result code, so nothing unwinds across the C boundary into
// the loader.
#define COM_SERVER_EXPORT extern "C" __attribute__((visibility("default")))

// On an exception, DllCanUnloadNow answers S_FALSE rather than E_UNEXPECTED, so when it cannot
// tell, the library stays loaded. The other three exports report E_UNEXPECTED. `describe` is
// written out four times, so it must be an expression that can be evaluated in each export, such
// as a function name.
#define COM_INPROCESS_SERVER(describe)                                                  \
  COM_SERVER_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid,      \
                                              void** object) {                         \
    try {                                                                               \
      return ::com::ServerModule::prepared(describe).getClassObject(clsid, iid, object); \
    } catch (...) {                                                                     \
      return E_UNEXPECTED;                                                              \
    }                                                                                   \
  }                                                                                     \
  COM_SERVER_EXPORT HRESULT DllCanUnloadNow() {                                         \
    try {                                                                               \
      return ::com::ServerModule::prepared(describe).canUnloadNow();                    \
    } catch (...) {                                                                     \
      return S_FALSE;                                                                   \
    }                                                                                   \
  }                                                                                     \
  COM_SERVER_EXPORT HRESULT DllRegisterServer() {                                       \
    try {                                                                               \
      return ::com::ServerModule::prepared(describe).registerServer();                  \
    } catch (...) {                                                                     \
      return E_UNEXPECTED;                                                              \
    }                                                                                   \
  }                                                                                     \
  COM_SERVER_EXPORT HRESULT DllUnregisterServer() {                                     \
    try {                                                                               \
      return ::com::ServerModule::prepared(describe).unregisterServer();                \
    } catch (...) {                                                                     \
      return E_UNEXPECTED;                                                              \
    }                                                                                   \
  }
