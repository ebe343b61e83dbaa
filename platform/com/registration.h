// Registration of type libraries and classes in the registry (registry.h),
// the entries that DllRegisterServer writes and DllUnregisterServer removes.
//
// A type library (registerTypeLibrary):
//   TypeLib\{LIBID}\<major.minor>            = help string (or the name)
//   TypeLib\{LIBID}\<major.minor>\0\linux    = the library file's full path
//   TypeLib\{LIBID}\<major.minor>\FLAGS      = "0"
//   TypeLib\{LIBID}\<major.minor>\HELPDIR    = the library file's folder
//   Interface\{IID}                          = interface name   (each interface)
//   Interface\{IID}\TypeLib                  = {LIBID}, value "Version" = "major.minor"
// A class (registerClass):
//   CLSID\{CLSID}                            = user type name
//   CLSID\{CLSID}\InprocServer32             = library path, value "ThreadingModel"
//   CLSID\{CLSID}\ProgID                     = ProgID
//   <ProgID>                                 = user type name
//   <ProgID>\Clsid                           = {CLSID}
//   and, when asked for: Control (empty), ToolboxBitmap32 ("path,N"),
//   MiscStatus ("0", subkey 1 = the status in decimal), TypeLib ({LIBID}),
//   Version ("major.minor"), Verb\<n> ("name,flags,attributes").
// Each function writes or removes all its entries in one registry update and
// returns S_OK or the registry's failure (REGDB_E_WRITEREGDB, with the reason
// in the error information). Removing entries that are already gone succeeds.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/com/type_library.h"

namespace com {

[[nodiscard]] HRESULT registerTypeLibrary(const TypeLibrary& library, const std::string& path);
// Removes the version's keys (the LIBID key too when no version is left) and
// the Interface keys that name this library.
[[nodiscard]] HRESULT unregisterTypeLibrary(const TypeLibrary& library);
// S_OK when this version is registered, TYPE_E_LIBNOTREGISTERED when not;
// `path` receives the registered file.
[[nodiscard]] HRESULT queryTypeLibraryPath(const GUID& libid, WORD major, WORD minor,
                                           std::string& path);

struct ClassRegistration {
  CLSID clsid = GUID_NULL;
  std::string userTypeName;
  std::string progId;          // empty: none
  std::string threadingModel;  // "Apartment"; empty: no ThreadingModel value
  bool control = false;
  std::optional<int> toolboxBitmap;
  std::optional<DWORD> miscStatus;
  const TypeLibrary* typeLibrary = nullptr;  // TypeLib and Version entries
  std::vector<std::string> verbs;            // "Properties,0,2"
};

[[nodiscard]] HRESULT registerClass(const ClassRegistration& entry, const std::string& path);
// Removes CLSID\{clsid}, and the ProgID key when its Clsid names this class
// (another class's ProgID is left alone).
[[nodiscard]] HRESULT unregisterClass(const CLSID& clsid, const std::string& progId);

}  // namespace com
