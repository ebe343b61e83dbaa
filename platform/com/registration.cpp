/*
 * Writes and removes the registry entries for type libraries and classes in the current user's
 * registry. Each register and unregister function gathers its changes in one lambda passed to
 * Registry::update. It then turns the result into an HRESULT through report, so a failure comes
 * back with error information naming the step. Before removing shared Interface and ProgID keys,
 * removal checks that they still name this library or class. queryTypeLibraryPath reads back the
 * path that registerTypeLibrary stores under 0\linux.
 */
#include "platform/com/registration.h"

#include "platform/com/error_info.h"
#include "platform/com/registry.h"

namespace com {
namespace {

// Everything before the last slash: "/opt/lib/x.so" gives "/opt/lib", "x.so" gives ".", and
// "/x.so" gives an empty string.
std::string folderOf(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string(".") : file.substr(0, slash);
}

// Here toHresult is asked with true for a failed update. The description is what, then ": ", then
// the registry's message, for example "registering a class: " followed by the reason.
HRESULT report(const RegistryResult& r, const char* what) {
  if (r.ok()) return S_OK;
  const HRESULT hr = r.toHresult(true);
  return failWith(hr, IID_NULL, "registry", std::string(what) + ": " + r.message);
}

// Compares parsed values, not text, so text that does not parse never matches.
bool sameGuidText(const std::string& text, const GUID& guid) {
  GUID parsed{};
  return parseGuid(text, parsed) && parsed == guid;
}

// A ProgID is one key name at the top level (or none at all).
bool validProgId(const std::string& progId) {
  // An empty string means no ProgID. Otherwise splitRegistryPath must give exactly one part, so
  // "A\B" is refused.
  std::vector<std::string> parts;
  return progId.empty() || (splitRegistryPath(progId, parts) && parts.size() == 1);
}

}  // namespace

HRESULT registerTypeLibrary(const TypeLibrary& library, const std::string& path) {
  const std::string libid = formatGuid(library.libid);
  const std::string version = library.versionText();
  const std::string base = "TypeLib\\" + libid + "\\" + version;
  Registry registry = Registry::currentUser();
  const RegistryResult r = registry.update([&](RegistryKey& root) {
    RegistryKey* key = root.create(base);
    // The help string when there is one, otherwise the library's name.
    key->setDefaultValue(library.helpString.empty() ? library.name : library.helpString);
    root.create(base + "\\0\\linux")->setDefaultValue(path);
    root.create(base + "\\FLAGS")->setDefaultValue(std::string("0"));
    root.create(base + "\\HELPDIR")->setDefaultValue(folderOf(path));
    // Each Interface key points back to the LIBID and version, which lets unregisterTypeLibrary
    // tell which library owns the key.
    for (const InterfaceDescription& iface : library.interfaces) {
      const std::string ikey = "Interface\\" + formatGuid(iface.iid);
      root.create(ikey)->setDefaultValue(iface.name);
      RegistryKey* tl = root.create(ikey + "\\TypeLib");
      tl->setDefaultValue(libid);
      tl->setValue("Version", version);
    }
    return true;
  });
  return report(r, "registering the type library");
}

HRESULT unregisterTypeLibrary(const TypeLibrary& library) {
  const std::string libid = formatGuid(library.libid);
  Registry registry = Registry::currentUser();
  const RegistryResult r = registry.update([&](RegistryKey& root) {
    // Only this version's key is removed. The LIBID key goes too, but only once no other version
    // is left under it.
    root.remove("TypeLib\\" + libid + "\\" + library.versionText());
    if (RegistryKey* lib = root.find("TypeLib\\" + libid); lib && !lib->hasChildren())
      root.remove("TypeLib\\" + libid);
    for (const InterfaceDescription& iface : library.interfaces) {
      const std::string ikey = "Interface\\" + formatGuid(iface.iid);
      const RegistryKey* tl = root.find(ikey + "\\TypeLib");
      // An Interface key whose TypeLib names another library is kept. The version is not compared,
      // so a key naming this LIBID at any version is removed.
      if (tl && tl->defaultValue() && sameGuidText(*tl->defaultValue(), library.libid))
        root.remove(ikey);
    }
    return true;
  });
  return report(r, "unregistering the type library");
}

HRESULT queryTypeLibraryPath(const GUID& libid, WORD major, WORD minor, std::string& path) {
  // Example: major 2 and minor 0 give TypeLib\{...}\2.0\0\linux, the key under which
  // registerTypeLibrary stores the path.
  const std::string key = "TypeLib\\" + formatGuid(libid) + "\\" + std::to_string(major) + "." +
                          std::to_string(minor) + "\\0\\linux";
  const RegistryResult r = Registry::currentUser().getDefault(key, path);
  if (r.ok()) return S_OK;
  // An unregistered version gives TYPE_E_LIBNOTREGISTERED without error information; only other
  // failures set it.
  if (r.status == RegistryStatus::NotFound) return TYPE_E_LIBNOTREGISTERED;
  return failWith(r.toHresult(false), IID_NULL, "registry", r.message);
}

HRESULT registerClass(const ClassRegistration& entry, const std::string& path) {
  const std::string clsid = formatGuid(entry.clsid);
  const std::string base = "CLSID\\" + clsid;
  // Checked before the update, so a bad ProgID writes nothing at all.
  if (!validProgId(entry.progId))
    return failWith(E_INVALIDARG, IID_NULL, "registry", "invalid ProgID \"" + entry.progId + "\"");
  Registry registry = Registry::currentUser();
  const RegistryResult r = registry.update([&](RegistryKey& root) {
    // Entries from an earlier registration of this class must not linger.
    root.remove(base);
    root.create(base)->setDefaultValue(entry.userTypeName);
    RegistryKey* server = root.create(base + "\\InprocServer32");
    server->setDefaultValue(path);
    if (!entry.threadingModel.empty()) server->setValue("ThreadingModel", entry.threadingModel);
    if (!entry.progId.empty()) {
      root.create(base + "\\ProgID")->setDefaultValue(entry.progId);
      // The ProgID key is cleared for the same reason, so a ProgID taken over from another class
      // loses its old subkeys.
      root.remove(entry.progId);
      root.create(entry.progId)->setDefaultValue(entry.userTypeName);
      root.create(entry.progId + "\\Clsid")->setDefaultValue(clsid);
    }
    if (entry.control) root.create(base + "\\Control");
    if (entry.toolboxBitmap)
      root.create(base + "\\ToolboxBitmap32")
          ->setDefaultValue(path + "," + std::to_string(*entry.toolboxBitmap));
    if (entry.miscStatus) {
      root.create(base + "\\MiscStatus")->setDefaultValue(std::string("0"));
      root.create(base + "\\MiscStatus\\1")->setDefaultValue(std::to_string(*entry.miscStatus));
    }
    if (entry.typeLibrary) {
      root.create(base + "\\TypeLib")->setDefaultValue(formatGuid(entry.typeLibrary->libid));
      root.create(base + "\\Version")->setDefaultValue(entry.typeLibrary->versionText());
    }
    if (!entry.verbs.empty()) {
      root.create(base + "\\Verb");
      // Verbs are numbered from 0 in list order, so the first verb becomes Verb\0.
      for (std::size_t i = 0; i < entry.verbs.size(); ++i)
        root.create(base + "\\Verb\\" + std::to_string(i))->setDefaultValue(entry.verbs[i]);
    }
    return true;
  });
  return report(r, "registering a class");
}

HRESULT unregisterClass(const CLSID& clsid, const std::string& progId) {
  // Validated before the update, as in registerClass, so nothing is removed when the ProgID is
  // bad.
  if (!validProgId(progId))
    return failWith(E_INVALIDARG, IID_NULL, "registry", "invalid ProgID \"" + progId + "\"");
  Registry registry = Registry::currentUser();
  const RegistryResult r = registry.update([&](RegistryKey& root) {
    root.remove("CLSID\\" + formatGuid(clsid));
    if (!progId.empty()) {
      const RegistryKey* owner = root.find(progId + "\\Clsid");
      // The ProgID key is removed when its Clsid names this class, and also when it has no Clsid
      // key or no value there. A ProgID naming another class is left alone.
      if (!owner || !owner->defaultValue() || sameGuidText(*owner->defaultValue(), clsid))
        root.remove(progId);
    }
    return true;
  });
  return report(r, "unregistering a class");
}

}  // namespace com
