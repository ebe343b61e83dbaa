// Registration of the Keyhive library in this binary's own registry: through
// the regsvr tool and through the library's exports, every entry, creation by
// ProgID and by CLSID, and a type-library failure that stops before any class.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "interfaces/keyhive/keyhive_guids.h"
#include "platform/com/dispatch.h"
#include "platform/com/object_creation.h"
#include "platform/com/registry.h"
#include "platform/com/server_module.h"
#include "platform/testing/test_support.h"
#include "tagstore/tests/keyhive_test_support.h"

namespace fs = std::filesystem;

namespace {

// These key paths are built once, at static initialization, from the GUIDs.
const std::string kControlKey = "CLSID\\" + com::formatGuid(keyhive::CLSID_Keyhive);
const std::string kPageKey = "CLSID\\" + com::formatGuid(keyhive::CLSID_KeyhivePropPage);
const std::string kLibKey = "TypeLib\\" + com::formatGuid(keyhive::LIBID_KEYHIVELib);

struct Exports {
  com::DllRegisterServerFunction registerServer = nullptr;
  com::DllUnregisterServerFunction unregisterServer = nullptr;
  com::DllCanUnloadNowFunction canUnloadNow = nullptr;
  com::DllGetClassObjectFunction getClassObject = nullptr;
};

const Exports& exports() {
  static const Exports loaded = [] {
    Exports e;
    // The lambda runs once. RTLD_NODELETE keeps the library mapped, and the handle is never
    // closed. If dlopen fails, all four pointers stay null, and SetUp reports dlerror.
    void* library = dlopen(keyhive_test::libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library) return e;
    e.registerServer = reinterpret_cast<com::DllRegisterServerFunction>(dlsym(library, "DllRegisterServer"));
    e.unregisterServer = reinterpret_cast<com::DllUnregisterServerFunction>(dlsym(library, "DllUnregisterServer"));
    e.canUnloadNow = reinterpret_cast<com::DllCanUnloadNowFunction>(dlsym(library, "DllCanUnloadNow"));
    e.getClassObject = reinterpret_cast<com::DllGetClassObjectFunction>(dlsym(library, "DllGetClassObject"));
    return e;
  }();
  return loaded;
}

com::Registry registry() { return com::Registry::currentUser(); }

// Every key below the top-level names that the library writes.
std::vector<std::string> keyhiveKeys() {
  // Six fixed paths are checked and those present are returned, so a full registration gives size
  // 6 and an empty result means none remain.
  std::vector<std::string> found;
  for (const std::string& key : {kControlKey, kPageKey, kLibKey, std::string(keyhive::kProgId),
                                 "Interface\\" + com::formatGuid(keyhive::DIID__DKeyhive),
                                 "Interface\\" + com::formatGuid(keyhive::DIID__DKeyhiveEvents)})
    if (registry().keyExists(key)) found.push_back(key);
  return found;
}

// Points the registry at another file while it lives.
class RegistryFile {
 public:
  // The destructor sets the variable back to the value read here, so the scope that owns the
  // object decides which file the registry uses.
  explicit RegistryFile(const std::string& file) : previous_(std::getenv("TIMEKEEP_REGISTRY")) {
    setenv("TIMEKEEP_REGISTRY", file.c_str(), 1);
  }
  ~RegistryFile() { setenv("TIMEKEEP_REGISTRY", previous_.c_str(), 1); }

 private:
  std::string previous_;
};

class KeyhiveRegistration : public ::testing::Test {
 protected:
  // Unregistering first makes every test start with no Keyhive keys, whatever an earlier test or
  // run left behind. TearDown unregisters again and ignores the result.
  void SetUp() override {
    ASSERT_TRUE(exports().registerServer && exports().unregisterServer && exports().canUnloadNow &&
                exports().getClassObject)
        << dlerror();
    ASSERT_EQ(exports().unregisterServer(), S_OK);
  }
  void TearDown() override { (void)exports().unregisterServer(); }
};

}  // namespace

// Two rounds show that registration repeats after removal, and each round also unregisters twice.
// The regsvr tool, with and without -u, must then give the same key sets.
TEST_F(KeyhiveRegistration, RegisterAndUnregisterTwiceLeaveNothing) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(exports().registerServer(), S_OK);
    EXPECT_EQ(keyhiveKeys().size(), 6u);
    EXPECT_EQ(exports().unregisterServer(), S_OK);
    EXPECT_EQ(keyhiveKeys(), std::vector<std::string>{});
    EXPECT_EQ(exports().unregisterServer(), S_OK) << "unregistering what is gone succeeds";
  }
  // The same through the tool.
  std::string errors;
  EXPECT_EQ(keyhive_test::runRegsvr({keyhive_test::libraryPath()}, &errors), 0) << errors;
  EXPECT_EQ(keyhiveKeys().size(), 6u);
  EXPECT_EQ(keyhive_test::runRegsvr({"-u", keyhive_test::libraryPath()}, &errors), 0) << errors;
  EXPECT_EQ(keyhiveKeys(), std::vector<std::string>{});
}

TEST_F(KeyhiveRegistration, WritesEveryEntry) {
  ASSERT_EQ(exports().registerServer(), S_OK);
  // The entries must hold the canonical path, so a relative or symlinked libraryPath still
  // compares equal.
  const std::string path = fs::canonical(keyhive_test::libraryPath()).string();
  const std::string libid = com::formatGuid(keyhive::LIBID_KEYHIVELib);
  const std::string clsid = com::formatGuid(keyhive::CLSID_Keyhive);
  struct Row {
    std::string key;
    std::string name;  // "" is the default value
    std::string value;
  };
  const Row rows[] = {
      {kControlKey, "", "Keyhive Control"},
      {kControlKey + "\\InprocServer32", "", path},
      {kControlKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {kControlKey + "\\ProgID", "", "KEYHIVE.KeyhiveCtrl.1"},
      {kControlKey + "\\ToolboxBitmap32", "", path + ",1"},
      {kControlKey + "\\MiscStatus", "", "0"},
      {kControlKey + "\\MiscStatus\\1", "", "131473"},
      {kControlKey + "\\TypeLib", "", libid},
      {kControlKey + "\\Version", "", "1.0"},
      {"KEYHIVE.KeyhiveCtrl.1\\Clsid", "", clsid},
      {kPageKey, "", "Keyhive Property Page"},
      {kPageKey + "\\InprocServer32", "", path},
      {kLibKey + "\\1.0", "", "Keyhive ActiveX Control module"},
      {kLibKey + "\\1.0\\0\\linux", "", path},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key + " " + row.name);
    std::string value;
    ASSERT_TRUE(registry().getValue(row.key, row.name, value).ok());
    EXPECT_EQ(value, row.value);
  }
  // The Control key must exist and the Insertable key must not.
  EXPECT_TRUE(registry().keyExists(kControlKey + "\\Control"));
  EXPECT_FALSE(registry().keyExists(kControlKey + "\\Insertable"));

  // The page: its key and InprocServer32, with no ProgID and no threading model.
  std::vector<std::string> pageKeys;
  // The page key has exactly one subkey.
  ASSERT_TRUE(registry().subkeys(kPageKey, pageKeys).ok());
  EXPECT_EQ(pageKeys, std::vector<std::string>{"InprocServer32"});
  std::string model;
  EXPECT_FALSE(registry().getValue(kPageKey + "\\InprocServer32", "ThreadingModel", model).ok());
}

TEST_F(KeyhiveRegistration, CreatesTheControlByProgIdAndByClsid) {
  ASSERT_EQ(exports().registerServer(), S_OK);
  com::ComPtr<IDispatch> byProgId;
  ASSERT_EQ(com::createObject(keyhive::kProgId, byProgId), S_OK);
  com::ComPtr<IDispatch> byClsid;
  ASSERT_EQ(com::createObject(keyhive::CLSID_Keyhive, byClsid), S_OK);
  EXPECT_NE(byProgId.get(), byClsid.get()) << "each creation makes a new control";
  com::ComPtr<IUnknown> byText;
  EXPECT_EQ(com::createObject(com::formatGuid(keyhive::CLSID_Keyhive), byText), S_OK);

  // The dispinterface's own IID answers with the control's IDispatch.
  com::ComPtr<IUnknown> dispinterface;
  // A query for the dispinterface IID on the control must succeed.
  EXPECT_EQ(byProgId->QueryInterface(keyhive::DIID__DKeyhive, dispinterface.putVoid()), S_OK);

  // The property page class it names.
  com::ComPtr<IUnknown> page;
  EXPECT_EQ(com::createObject(keyhive::CLSID_KeyhivePropPage, page), S_OK);

  // While any of the five references lives, canUnloadNow is S_FALSE; only after all are released
  // is it S_OK.
  EXPECT_EQ(exports().canUnloadNow(), S_FALSE) << "controls are alive";
  byProgId.reset();
  byClsid.reset();
  byText.reset();
  dispinterface.reset();
  page.reset();
  EXPECT_EQ(exports().canUnloadNow(), S_OK);

  com::ComPtr<IUnknown> unknown;
  // An interface id passed where a class id belongs yields CLASS_E_CLASSNOTAVAILABLE.
  EXPECT_EQ(exports().getClassObject(keyhive::DIID__DKeyhive, IID_IUnknown, unknown.putVoid()),
            CLASS_E_CLASSNOTAVAILABLE);
}

// A registry that cannot be written (its folder is a file, which stops root
// too): the type library fails first and no class is tried.
TEST_F(KeyhiveRegistration, FailingTypeLibraryRegistersNoClass) {
  const std::string dir = testing_support::freshDir("unwritable");
  // A file named not-a-folder makes the registry file's parent a file, so no write can succeed.
  std::ofstream(dir + "/not-a-folder") << "x";
  {
    RegistryFile unwritable(dir + "/not-a-folder/registry.txt");
    // SELFREG_E_TYPELIB shows that the type library is tried and fails. The tool then exits with
    // 1, and its error text must contain 0x80040200.
    EXPECT_EQ(exports().registerServer(), SELFREG_E_TYPELIB);
    std::string errors;
    EXPECT_EQ(keyhive_test::runRegsvr({keyhive_test::libraryPath()}, &errors), 1);
    EXPECT_NE(errors.find("0x80040200"), std::string::npos) << errors;
  }
  // Once the scope has restored the real registry, no Keyhive key is there, as SetUp's unregister
  // left it.
  EXPECT_EQ(keyhiveKeys(), std::vector<std::string>{});
}
