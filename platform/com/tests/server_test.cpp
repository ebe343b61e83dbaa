// In-process servers end to end: the test server library registered with the
// regsvr tool (run as a child process) into this binary's private registry,
// then created by ProgID and by CLSID through the loader; and the failures of
// registration and creation.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/com/class_factory.h"
#include "platform/com/connection_point.h"
#include "platform/com/error_info.h"
#include "platform/com/library_loader.h"
#include "platform/com/object_creation.h"
#include "platform/com/registry.h"
#include "platform/com/server_module.h"
#include "platform/com/tests/dispatch_call.h"
#include "platform/com/tests/test_server/test_server.h"
#include "platform/testing/test_support.h"

namespace {

namespace fs = std::filesystem;
using com::ComPtr;
using com::Variant;
using namespace com_test;

// Outcome of a child process. exitCode keeps -1 when the pipe could not be made or the child ended
// without exiting normally, for example when a signal killed it. output holds standard output and
// standard error mixed in arrival order, because the child's descriptors 1 and 2 share one pipe.
struct ProcessResult {
  int exitCode = -1;
  std::string output;  // standard output and error together
};

// What a child writes to `fd` until it closes it, and its exit code (-1 when
// it did not exit).
ProcessResult finish(pid_t child, int fd) {
  ProcessResult result;
  char buffer[4096];
  ssize_t n = 0;
  // The loop ends at end of file, which comes only once every holder of the write end has closed
  // it. Callers therefore close their own copy of the write end before calling. A read error (-1)
  // also ends the loop and keeps what was read so far.
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
    result.output.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  // waitpid reaps the child, so no zombie is left behind even when the output is ignored.
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by a signal, such as the alarm in createWithRegistry, gives -1 here rather than
  // a signal number, so tests can tell "did not finish" from an exit code.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Runs arguments[0] with the whole vector as its argv and returns its merged output and exit code.
// execv does no PATH search, so the first element must be a path to the program, as regsvr() and
// setfaclTool() return.
ProcessResult run(const std::vector<std::string>& arguments) {
  int pipeFds[2];
  // Without a pipe nothing is started, and the default result (-1, empty output) is returned.
  if (::pipe(pipeFds) != 0) return {};
  const pid_t child = ::fork();
  // In the child, both standard output and standard error are pointed at the pipe's write end.
  // Then both original pipe descriptors are closed, so only 1 and 2 keep the write end open and
  // end of file arrives when the program exits.
  if (child == 0) {
    ::dup2(pipeFds[1], 1);
    ::dup2(pipeFds[1], 2);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    // The pointers refer to the child's copy of `arguments` made by fork. execv requires the null
    // entry that ends argv. Exit code 127 marks a program that could not be started.
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  // The parent closes its write end first; otherwise read in finish would wait forever for end of
  // file.
  return finish(child, pipeFds[0]);
}

// regsvr is the tool built next to the tests; it is run as a child so its exit code and messages
// can be checked.
std::string regsvr() { return testing_support::buildDir() + "/bin/regsvr"; }
// canonical makes the path absolute and resolves links, and it throws if the library is missing.
// Expected registry values and regsvr's "registered <path>" line are compared against exactly this
// form.
std::string serverLibrary() {
  return fs::canonical(testing_support::buildDir() + "/lib/libcom_test_server.so").string();
}
// A real shared library that the tests expect to export neither DllGetClassObject nor
// DllRegisterServer, so it loads but cannot serve or register.
std::string runtimeLibrary() {
  return fs::canonical(testing_support::buildDir() + "/lib/libplatform_com_runtime.so").string();
}

// An empty name reads the key's default value. "<missing>" stands in for any failure, so a
// mismatch prints readably in EXPECT_EQ instead of as an empty string.
std::string registryValue(const std::string& key, const std::string& name = {}) {
  std::string value;
  const com::RegistryResult r = com::Registry::currentUser().getValue(key, name, value);
  return r.ok() ? value : "<missing>";
}

std::string lastErrorDescription() {
  com::ErrorInfo info;
  return com::takeErrorInfo(info) ? info.description : "<none>";
}

class ServerTest : public testing::Test {
 protected:
  // Every test of this fixture begins with the server freshly registered by regsvr in a child
  // process. The only output allowed is one line naming the canonical library path.
  void SetUp() override {
    ProcessResult r = run({regsvr(), serverLibrary()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "registered " + serverLibrary() + "\n");
  }
};

// Each row is a registry key, a value name (empty for the default value) and the exact text regsvr
// is expected to have written there.
TEST_F(ServerTest, RegistrationWritesTheClassAndTypeLibraryEntries) {
  const std::string clsid = com::formatGuid(CLSID_TestObject);
  const std::string base = "CLSID\\" + clsid;
  const std::string libid = com::formatGuid(LIBID_ComTestServer);
  const struct {
    std::string key;
    std::string name;
    std::string expected;
  } rows[] = {
      {base, "", kTestObjectTypeName},
      {base + "\\InprocServer32", "", serverLibrary()},
      {base + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {base + "\\ProgID", "", kTestObjectProgId},
      {kTestObjectProgId, "", kTestObjectTypeName},
      {std::string(kTestObjectProgId) + "\\Clsid", "", clsid},
      {base + "\\ToolboxBitmap32", "", serverLibrary() + ",1"},
      {base + "\\MiscStatus", "", "0"},
      {base + "\\MiscStatus\\1", "", "131473"},
      {base + "\\TypeLib", "", libid},
      {base + "\\Version", "", "1.0"},
      {base + "\\Verb\\0", "", "Properties,0,2"},
      {"TypeLib\\" + libid + "\\1.0", "", "Object model test server"},
      {"TypeLib\\" + libid + "\\1.0\\0\\linux", "", serverLibrary()},
      {"Interface\\" + com::formatGuid(IID_ITestObject), "", "ITestObject"},
      {"Interface\\" + com::formatGuid(DIID_ITestEvents) + "\\TypeLib", "Version", "1.0"},
  };
  // The key and value name are streamed on failure so the failing row can be identified among the
  // many.
  for (const auto& row : rows)
    EXPECT_EQ(registryValue(row.key, row.name), row.expected) << row.key << " " << row.name;
  // The Control key carries no value to compare, so only its existence is checked.
  EXPECT_TRUE(com::Registry::currentUser().keyExists(base + "\\Control"));
}

// createObject takes the name either as a ProgID or as a CLSID in braces; both forms must reach
// the same class.
TEST_F(ServerTest, CreatesByProgIdAndByClsid) {
  for (const std::string& name :
       {std::string(kTestObjectProgId), com::formatGuid(CLSID_TestObject)}) {
    SCOPED_TRACE(name);
    ComPtr<IDispatch> object;
    ASSERT_EQ(com::createObject(name, object), S_OK) << lastErrorDescription();
    // Describe joins its arguments with '|': long 1, string "two" and double 3 come back as
    // "1|two|3", so the double prints without a fraction.
    CallOutcome out = call(object.get(), DISPID_Describe,
                           {Variant::fromLong(1), Variant::fromString("two"), Variant::fromDouble(3)});
    ASSERT_EQ(out.hr, S_OK);
    EXPECT_EQ(text(out.result), "1|two|3");
  }
  // Through the vtable of the dual interface, across the library boundary.
  ComPtr<ITestObject> dual;
  // The CLSID overload hands back the dual interface directly. Its vtable calls then cross into
  // the loaded library's code.
  ASSERT_EQ(com::createObject(CLSID_TestObject, dual), S_OK);
  // A value set through the vtable must read back as 5 through IDispatch, showing both paths reach
  // one object.
  ASSERT_EQ(dual->put_Number(5), S_OK);
  EXPECT_EQ(text(get(dual.get(), DISPID_Number).result), "5");
  // A failure inside the library leaves error information the caller reads.
  com::Bstr why("refused inside the library");
  // Fail returns the HRESULT it is given and leaves the message behind as error information on the
  // caller's side.
  EXPECT_EQ(dual->Fail(why.get(), E_ACCESSDENIED), E_ACCESSDENIED);
  EXPECT_EQ(lastErrorDescription(), "refused inside the library");
}

// Counts the events it receives.
class CountingSink final : public com::ComObject<CountingSink, IDispatch> {
 public:
  // Reports no type information; the sink is only ever called by DISPID, never through type info.
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(const IID&, LPOLESTR*, UINT, LCID, DISPID*) override {
    // Name lookup is refused because the source calls the sink by DISPID and needs no names.
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID id, const IID&, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                 UINT*) override {
    // DISPPARAMS stores arguments in reverse order, so with two arguments rgvarg[1] holds the
    // first, the text passed to Fire. The call is counted whatever its DISPID, and S_OK is always
    // returned.
    if (id == DISPID_Fired && params->cArgs == 2) last = text(Variant::copyOf(params->rgvarg[1]));
    ++events;
    return S_OK;
  }
  // Incremented for every Invoke, whether or not the event is recognised.
  int events = 0;
  // Text of the first argument of the latest Fired event with exactly two arguments; it stays
  // empty until one arrives.
  std::string last;
};

TEST_F(ServerTest, EventsOfALoadedObjectReachTheCaller) {
  ComPtr<IDispatch> object;
  ASSERT_EQ(com::createObject(kTestObjectProgId, object), S_OK);
  // The connection point container is reached by QueryInterface on the created object, whose
  // implementation lives in the loaded library.
  ComPtr<IConnectionPointContainer> container = object.query<IConnectionPointContainer>();
  ASSERT_TRUE(container);
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(DIID_ITestEvents, point.put()), S_OK);
  ComPtr<CountingSink> sink = CountingSink::create();
  DWORD cookie = 0;
  // The cookie returned here identifies this connection and is required by Unadvise at the end.
  ASSERT_EQ(point->Advise(sink->identity(), &cookie), S_OK);
  CallOutcome out = call(object.get(), DISPID_Fire, {Variant::fromString("across")});
  ASSERT_EQ(out.hr, S_OK);
  EXPECT_EQ(out.result.get().lVal, 1);
  // The event has already been delivered, exactly once, by the time the call to Fire returns.
  EXPECT_EQ(sink->events, 1);
  EXPECT_EQ(sink->last, "across");
  EXPECT_EQ(point->Unadvise(cookie), S_OK);
}

TEST_F(ServerTest, UnregistrationRemovesEveryEntry) {
  // "-u" asks regsvr to unregister; it prints a single confirmation line naming the library.
  ProcessResult r = run({regsvr(), "-u", serverLibrary()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output, "unregistered " + serverLibrary() + "\n");
  com::RegistryKey root;
  // The whole current-user registry is read into one tree so that the removal of every root entry
  // can be checked.
  ASSERT_TRUE(com::Registry::currentUser().read(root).ok());
  EXPECT_EQ(root.find("CLSID\\" + com::formatGuid(CLSID_TestObject)), nullptr);
  EXPECT_EQ(root.find(kTestObjectProgId), nullptr);
  EXPECT_EQ(root.find("TypeLib\\" + com::formatGuid(LIBID_ComTestServer)), nullptr);
  EXPECT_EQ(root.find("Interface\\" + com::formatGuid(IID_ITestObject)), nullptr);
  EXPECT_EQ(root.find("Interface\\" + com::formatGuid(DIID_ITestEvents)), nullptr);

  ComPtr<IDispatch> object;
  // Without registry entries, creation by ProgID reports the class as not registered instead of
  // trying to load anything.
  EXPECT_EQ(com::createObject(kTestObjectProgId, object), REGDB_E_CLASSNOTREG);
  // Unregistering again finds nothing to remove and still succeeds.
  EXPECT_EQ(run({regsvr(), "-u", serverLibrary()}).exitCode, 0);
}

TEST_F(ServerTest, TheLibraryCountsItsObjectsForDllCanUnloadNow) {
  // RTLD_LOCAL keeps the library's symbols out of the global lookup. RTLD_NODELETE keeps it mapped
  // for the rest of the process, so the factory and object created here never outlive its code.
  void* library = dlopen(serverLibrary().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  ASSERT_NE(library, nullptr);
  auto canUnload = reinterpret_cast<com::DllCanUnloadNowFunction>(dlsym(library, "DllCanUnloadNow"));
  auto getClass = reinterpret_cast<com::DllGetClassObjectFunction>(dlsym(library, "DllGetClassObject"));
  ASSERT_TRUE(canUnload && getClass);
  // Only the four exports are visible.
  EXPECT_EQ(dlsym(library, "_ZN3com12ServerModule8instanceEv"), nullptr);

  ComPtr<IClassFactory> factory;
  // An interface ID is not a class the library serves, so the class factory request is refused.
  EXPECT_EQ(getClass(IID_ITestObject, IID_IClassFactory, factory.putVoid()),
            CLASS_E_CLASSNOTAVAILABLE);
  ASSERT_EQ(getClass(CLSID_TestObject, IID_IClassFactory, factory.putVoid()), S_OK);
  // Holding a class factory does not keep the library in use; only live objects and server locks
  // count, as the following steps show.
  EXPECT_EQ(canUnload(), S_OK);  // a factory alone does not hold the library
  ComPtr<IDispatch> object;
  // object is still empty here, so the outer unknown passed is null and this is plain,
  // non-aggregated creation.
  EXPECT_EQ(factory->CreateInstance(object.get(), IID_IDispatch, object.putVoid()), S_OK);
  EXPECT_EQ(canUnload(), S_FALSE);
  ComPtr<IDispatch> aggregate;
  // object now holds an instance, so this passes a non-null outer unknown, which the factory
  // refuses as aggregation.
  EXPECT_EQ(factory->CreateInstance(object.get(), IID_IDispatch, aggregate.putVoid()),
            CLASS_E_NOAGGREGATION);
  // Releasing the only object brings the count back to zero and unloading is allowed again.
  object.reset();
  EXPECT_EQ(canUnload(), S_OK);
  // LockServer(TRUE) holds the library like a live object; LockServer(FALSE) undoes it, returning
  // DllCanUnloadNow to S_OK.
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(canUnload(), S_FALSE);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(canUnload(), S_OK);
}

TEST(ObjectCreationTest, AClassThatIsNotRegistered) {
  ComPtr<IDispatch> object;
  EXPECT_EQ(com::createObject("No.Such.Class", object), REGDB_E_CLASSNOTREG);
  // The error description names the ProgID that was not found.
  EXPECT_NE(lastErrorDescription().find("No.Such.Class"), std::string::npos);
  // An arbitrary CLSID with no registry entry. Its string form is
  // "{01020304-0005-0006-0708-090A0B0C0D0E}", as checked at the end of the test.
  const CLSID unknown{0x01020304, 5, 6, {7, 8, 9, 10, 11, 12, 13, 14}};
  EXPECT_EQ(com::createObject(unknown, object), REGDB_E_CLASSNOTREG);
  EXPECT_NE(lastErrorDescription().find(com::formatGuid(unknown)), std::string::npos);
  // A string that is neither a registered ProgID nor a valid GUID also fails as not registered.
  EXPECT_EQ(com::createObject("{not a guid}", object), REGDB_E_CLASSNOTREG);
  // Failed creation leaves the out pointer empty.
  EXPECT_EQ(object.get(), nullptr);

  CLSID clsid{};
  // The Win32-style API gives a different code, CO_E_CLASSSTRING, for an unknown ProgID than
  // createObject does.
  EXPECT_EQ(CLSIDFromProgID(u"No.Such.Class", &clsid), CO_E_CLASSSTRING);
  // Parsing the text form yields the same CLSID: the first field takes 8 hex digits, the next two
  // take 4 each, then come the eight bytes.
  EXPECT_EQ(CLSIDFromString(u"{01020304-0005-0006-0708-090A0B0C0D0E}", &clsid), S_OK);
  EXPECT_EQ(clsid, unknown);
}

TEST(ObjectCreationTest, ARegisteredLibraryThatDoesNotServe) {
  // Every row points one registered CLSID at a path that exists in the registry but cannot serve.
  const std::string folder = testing_support::freshDir("broken");
  const std::string notALibrary = folder + "/text.so";
  std::ofstream(notALibrary) << "not a library\n";
  const struct {
    const char* name;
    std::string path;
    const char* reason;
  } rows[] = {
      {"missing file", folder + "/missing.so", "cannot load"},
      {"not a library", notALibrary, "cannot load"},
      {"no DllGetClassObject", runtimeLibrary(), "does not export DllGetClassObject"},
  };
  // An arbitrary CLSID used only here; each row overwrites its InprocServer32 default value.
  const CLSID clsid{0x0BADC0DE, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(com::Registry::currentUser()
                    .setDefault("CLSID\\" + com::formatGuid(clsid) + "\\InprocServer32", row.path)
                    .ok());
    ComPtr<IDispatch> object;
    // The class is registered, so the code is CLASS_E_CLASSNOTAVAILABLE rather than
    // REGDB_E_CLASSNOTREG.
    EXPECT_EQ(com::createObject(clsid, object), CLASS_E_CLASSNOTAVAILABLE);
    const std::string reason = lastErrorDescription();
    // The description carries both the reason and the registered path.
    EXPECT_NE(reason.find(row.reason), std::string::npos) << reason;
    EXPECT_NE(reason.find(row.path), std::string::npos) << reason;
  }
}

// Only a library that no other user can have placed or changed is loaded, by
// the object loader and by regsvr alike; the rest fails with the reason.
class UntrustedLibraryTest : public testing::Test {
 protected:
  // Each test gets its own fresh folder, so modes and files left by one test cannot affect the
  // next.
  void SetUp() override { folder = testing_support::freshDir("untrusted"); }

  // A copy of the test server library, so its mode and folder can be chosen.
  std::string copyOfServer(const std::string& dir, const std::string& name = "server.so") {
    // copy_file does not create folders, so the target folder is made first. overwrite_existing
    // lets a helper reuse a name.
    fs::create_directories(dir);
    const std::string copy = dir + "/" + name;
    fs::copy_file(serverLibrary(), copy, fs::copy_options::overwrite_existing);
    return copy;
  }
  // Points the real test class's InprocServer32 at `path`, so createObject runs the loader's
  // checks on exactly that path.
  static void registerPath(const std::string& path) {
    ASSERT_TRUE(com::Registry::currentUser()
                    .setDefault("CLSID\\" + com::formatGuid(CLSID_TestObject) + "\\InprocServer32",
                                path)
                    .ok());
  }
  std::string folder;
};

TEST_F(UntrustedLibraryTest, RefusedWithTheReason) {
  const std::string fifo = folder + "/fifo.so";
  // A FIFO named like a library; the loader must refuse it as not a regular file rather than open
  // it and block.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string worldWritable = copyOfServer(folder, "world.so");
  // Only "others write" is added; the copy keeps its other mode bits.
  fs::permissions(worldWritable, fs::perms::others_write, fs::perm_options::add);
  const std::string openFolder = folder + "/open";
  const std::string inOpenFolder = copyOfServer(openFolder);
  // The folder is opened to everyone (0777) only after the copy is in place; the file itself keeps
  // its own mode.
  fs::permissions(openFolder, fs::perms::all, fs::perm_options::replace);
  const std::string openAbove = folder + "/open-above";
  const std::string belowOpenFolder = copyOfServer(openAbove + "/inner");
  // Only the outer folder becomes 0777 and the inner one keeps its mode, so the check has to walk
  // up past the library's own folder. The expected reason names the outer folder in parentheses.
  fs::permissions(openAbove, fs::perms::all, fs::perm_options::replace);
  const struct {
    const char* name;
    std::string registered;
    // Empty for the two names, which only go through the registry.
    std::string file;  // for regsvr; empty: not a file regsvr is given
    std::string reason;
  } rows[] = {
      {"FIFO", fifo, fifo, "not a regular file"},
      {"folder", folder, folder, "not a regular file"},
      {"bare name", "libcom_test_server.so", "", "not an absolute path"},
      {"relative name", "lib/libcom_test_server.so", "", "not an absolute path"},
      {"world-writable file", worldWritable, worldWritable, "writable by other users"},
      {"world-writable folder", inOpenFolder, inOpenFolder, "in a folder that other users can write"},
      {"world-writable folder above", belowOpenFolder, belowOpenFolder,
       "in a folder that other users can write (" + openAbove + ")"},
  };
  // A relative name would be found from the build folder.
  const fs::path before = fs::current_path();
  // With the build folder as working directory, "lib/libcom_test_server.so" would really find the
  // library. Its refusal therefore comes from the path's form, not from a missing file.
  fs::current_path(testing_support::buildDir());
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    registerPath(row.registered);
    ComPtr<IDispatch> object;
    EXPECT_EQ(com::createObject(CLSID_TestObject, object), CLASS_E_CLASSNOTAVAILABLE);
    const std::string reason = lastErrorDescription();
    EXPECT_NE(reason.find(row.reason), std::string::npos) << reason;
    EXPECT_NE(reason.find(row.registered), std::string::npos) << reason;
    // Names that are not absolute paths are only registered, never given to regsvr.
    if (row.file.empty()) continue;
    const ProcessResult r = run({regsvr(), row.file});
    // regsvr refuses every rejected file with exit code 1, the same reason text and the same error
    // code.
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find(row.reason), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("error 0x80029C4A"), std::string::npos) << r.output;
  }
  // The original working directory is restored so later tests resolve paths as before.
  fs::current_path(before);
}

TEST_F(UntrustedLibraryTest, AnotherUsersFileIsRefused) {
  // Giving a file to another user needs root, so the test is skipped otherwise.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
  const std::string copy = copyOfServer(folder);
  // uid and gid 12345 are given to the copy; the reason must name that uid.
  ASSERT_EQ(::chown(copy.c_str(), 12345, 12345), 0);
  registerPath(copy);
  ComPtr<IDispatch> object;
  EXPECT_EQ(com::createObject(CLSID_TestObject, object), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_NE(lastErrorDescription().find("owned by another user (uid 12345)"), std::string::npos);
  const ProcessResult r = run({regsvr(), copy});
  EXPECT_EQ(r.exitCode, 1) << r.output;
}

// Gives the same answer to every group question.
struct FixedAccounts : com::AccountDatabase {
  explicit FixedAccounts(bool privateGroups) : privateGroups(privateGroups) {}
  // Ignores the group and user it is asked about and always gives the configured answer. Tests can
  // thus decide between private and shared groups without real accounts.
  bool isPrivateGroup(gid_t, uid_t) const override { return privateGroups; }
  bool privateGroups;
};

// The file, its folder and the folder above it, each by its mode bits; a
// group may write only when it is its owner's private group, and a sticky
// folder may be written by anyone.
TEST_F(UntrustedLibraryTest, TheFileAndEveryFolderUpToTheRootAreChecked) {
  // none: the library must load. file, own and above name which path the refusal must blame: the
  // library, its folder or the folder above.
  enum Culprit { none, file, own, above };
  const struct {
    const char* name;
    unsigned aboveMode, ownMode, fileMode;
    bool privateGroups;
    // Only root can run such rows; others skip them in the loop.
    bool aboveOwnedByAnother;  // only root can give a folder away
    Culprit culprit;
    const char* reason;
  } rows[] = {
      {"group-writable file, private group", 0755, 0755, 0775, true, false, none, ""},
      {"group-writable file, shared group", 0755, 0755, 0775, false, false, file, "writable by group "},
      {"group-writable folder, private group", 0755, 0775, 0755, true, false, none, ""},
      {"group-writable folder, shared group", 0755, 0775, 0755, false, false, own,
       "in a folder that group "},
      {"group-writable folder above, private group", 0775, 0755, 0755, true, false, none, ""},
      {"group-writable folder above, shared group", 0775, 0755, 0755, false, false, above,
       "in a folder that group "},
      {"world-writable folder above", 0777, 0755, 0755, true, false, above,
       "in a folder that other users can write"},
      {"sticky world-writable folder above", 01777, 0755, 0755, false, false, none, ""},
      {"sticky group-writable folder, shared group", 0755, 01775, 0755, false, false, none, ""},
      {"folder above owned by another user", 0755, 0755, 0755, true, true, above,
       "in a folder owned by another user"},
  };
  // Numbers the rows so each gets its own folder tree (row1, row2, ...), with no modes left from
  // an earlier row.
  int index = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Rows that need chown are skipped for non-root users, while the index still counts only rows
    // that run.
    if (row.aboveOwnedByAnother && ::geteuid() != 0) continue;
    const std::string aboveFolder = folder + "/row" + std::to_string(++index);
    const std::string ownFolder = aboveFolder + "/own";
    const std::string library = copyOfServer(ownFolder);
    // The exact modes are set only after copying, replacing whatever the umask gave the created
    // folders and file.
    ASSERT_EQ(::chmod(library.c_str(), row.fileMode), 0);
    ASSERT_EQ(::chmod(ownFolder.c_str(), row.ownMode), 0);
    ASSERT_EQ(::chmod(aboveFolder.c_str(), row.aboveMode), 0);
    if (row.aboveOwnedByAnother) {
      ASSERT_EQ(::chown(aboveFolder.c_str(), 12345, 12345), 0);
    }
    std::string error;
    // The injected FixedAccounts decides every private-group question, so only mode bits and
    // ownership vary between rows.
    void* handle = com::loadServerLibrary(library, error, FixedAccounts(row.privateGroups));
    if (row.culprit == none) {
      EXPECT_NE(handle, nullptr) << error;
      continue;
    }
    EXPECT_EQ(handle, nullptr);
    EXPECT_NE(error.find(row.reason), std::string::npos) << error;
    // A file culprit leaves this empty, because its reason is checked without a folder name.
    const std::string culprit = row.culprit == own ? ownFolder : row.culprit == above ? aboveFolder : "";
    if (!culprit.empty()) {
      // The offending folder appears in parentheses after the reason, as in "... other users can
      // write (<folder>)".
      EXPECT_NE(error.find("(" + culprit), std::string::npos) << error;
    }
  }
}

// The system's own answer: a group that is not the owner's primary group is
// not private, through the object loader and regsvr alike.
TEST_F(UntrustedLibraryTest, AFileWritableByAnotherGroupIsRefused) {
  // Giving a file to an arbitrary group needs root, so the test is skipped otherwise.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to any group";
  const std::string copy = copyOfServer(folder + "/shared");
  // Owner root and group 12345 with mode 0775: the group can write and is not the owner's primary
  // group, so the system accounts treat it as shared.
  ASSERT_EQ(::chown(copy.c_str(), 0, 12345), 0);
  ASSERT_EQ(::chmod(copy.c_str(), 0775), 0);
  registerPath(copy);
  ComPtr<IDispatch> object;
  EXPECT_EQ(com::createObject(CLSID_TestObject, object), CLASS_E_CLASSNOTAVAILABLE);
  // With the system accounts both the object loader and regsvr name the group by its number.
  EXPECT_NE(lastErrorDescription().find("writable by group 12345"), std::string::npos);
  const ProcessResult r = run({regsvr(), copy});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("writable by group 12345"), std::string::npos) << r.output;
}

// setfacl's full path; empty when the package (acl) is not installed.
std::string setfaclTool() {
  // Only these two fixed paths are tried, each of which must be executable.
  for (const char* path : {"/usr/bin/setfacl", "/bin/setfacl"})
    if (::access(path, X_OK) == 0) return path;
  return {};
}

// Access ACLs set with setfacl on the file or its folder: an entry that lets
// another user or a group that is not private write is refused and named; a
// mask that withdraws the write, and a folder's default ACL, are not.
TEST_F(UntrustedLibraryTest, AclEntriesThatLetOthersWriteAreRefused) {
  const std::string setfacl = setfaclTool();
  if (setfacl.empty()) GTEST_SKIP() << "setfacl (package acl) is not installed";
  // A harmless read entry on a probe copy tests whether this file system takes ACLs at all;
  // failure skips the test instead of failing each row.
  if (run({setfacl, "-m", "u:12345:r", copyOfServer(folder + "/probe")}).exitCode != 0)
    GTEST_SKIP() << "the file system of " << folder << " has no ACLs";
  // file sets the ACL on the library itself, own on the folder holding it.
  enum Target { file, own };
  const struct {
    const char* name;
    Target target;
    std::vector<std::string> options;  // setfacl's
    const char* reason;                // empty: it loads
  } rows[] = {
      {"named user on the file", file, {"-m", "u:12345:rw"},
       "writable by user 12345 through its ACL entry user:12345:rw-"},
      {"named group on the file", file, {"-m", "g:12345:rw"},
       "writable by group 12345 through its ACL entry group:12345:rw-, not its owner's private group"},
      {"owning group on the file", file, {"-m", "g::rw,u:12345:r"}, "through its ACL entry group::rw-"},
      {"the mask withdraws the write", file, {"-m", "u:12345:rw,g::rw,m::r"}, ""},
      {"named user on the folder", own, {"-m", "u:12345:rwx"},
       "in a folder that user 12345 can write through its ACL entry user:12345:rwx ("},
      {"named group on the folder", own, {"-m", "g:12345:rwx"},
       "in a folder that group 12345 can write through its ACL entry group:12345:rwx"},
      {"the mask withdraws the folder's write", own, {"-m", "u:12345:rwx,m::rx"}, ""},
      {"default ACL of the folder", own, {"-d", "-m", "u:12345:rwx"}, ""},
  };
  // Each row gets a fresh acl<N> folder, so an ACL from one row cannot leak into the next.
  int index = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string ownFolder = folder + "/acl" + std::to_string(++index);
    const std::string library = copyOfServer(ownFolder);
    // The setfacl command line: the tool, the row's options, then the file or the folder as the
    // target.
    std::vector<std::string> arguments{setfacl};
    arguments.insert(arguments.end(), row.options.begin(), row.options.end());
    arguments.push_back(row.target == file ? library : ownFolder);
    const ProcessResult set = run(arguments);
    ASSERT_EQ(set.exitCode, 0) << set.output;
    std::string error;
    // FixedAccounts(false) treats every group as shared, so any group entry that grants write is
    // refused.
    void* handle = com::loadServerLibrary(library, error, FixedAccounts(false));
    // An empty reason marks a row that must load.
    if (!*row.reason) {
      EXPECT_NE(handle, nullptr) << error;
      continue;
    }
    EXPECT_EQ(handle, nullptr);
    EXPECT_NE(error.find(row.reason), std::string::npos) << error;
    // Rows that blame the folder must also name it in parentheses.
    if (row.target == own) {
      EXPECT_NE(error.find("(" + ownFolder + ")"), std::string::npos) << error;
    }
  }
  // regsvr, with the system's accounts, refuses the same way.
  const std::string library = copyOfServer(folder + "/acl-regsvr");
  // A named-user entry does not depend on group privacy, so the refusal is the same with the
  // system's real accounts used by regsvr.
  ASSERT_EQ(run({setfacl, "-m", "u:12345:rw", library}).exitCode, 0);
  const ProcessResult r = run({regsvr(), library});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("writable by user 12345 through its ACL entry user:12345:rw-"), std::string::npos)
      << r.output;
}

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A copy of the built library lib<name>.so in `dir` whose RUNPATH is
// `runpath` in place of the placeholder it was built with.
std::string copyWithRunpath(const std::string& name, const std::string& dir, const std::string& runpath) {
  // The copy's folder is created here, so callers may pass folders that do not exist yet.
  fs::create_directories(dir);
  std::string bytes = readBytes(testing_support::builtLibrary(name));
  // The built library carries this placeholder as its RUNPATH text; the first occurrence is taken
  // as that entry.
  const std::string placeholder = RUNPATH_PLACEHOLDER;
  const std::size_t at = bytes.find(placeholder);
  EXPECT_NE(at, std::string::npos) << name;
  // The entry's bytes are overwritten in place, so the new text must not be longer than the
  // placeholder.
  EXPECT_LE(runpath.size(), placeholder.size());
  // On failure the empty path tells the caller no copy was made; the test asserts on it.
  if (at == std::string::npos || runpath.size() > placeholder.size()) return {};
  // The rest is padded with NULs so the string ends at its new length and no other offset in the
  // file moves. For a 32-byte placeholder, "$ORIGIN" (7 bytes) is followed by 25 NULs.
  bytes.replace(at, placeholder.size(), runpath + std::string(placeholder.size() - runpath.size(), '\0'));
  // Named lib<name>.so, the name under which the dynamic loader looks for it when another library
  // needs it.
  const std::string copy = dir + "/lib" + name + ".so";
  std::ofstream(copy, std::ios::binary) << bytes;
  // Mode 0755 is set explicitly, independent of the umask, so the copy itself passes the
  // writability checks.
  fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  return copy;
}

std::string worldWritableFolder(const std::string& path) {
  fs::create_directories(path);
  // perm_options::replace sets exactly 0777, unaffected by the umask; the path is returned so
  // calls can be nested.
  fs::permissions(path, fs::perms::all, fs::perm_options::replace);
  return path;
}

// What the dynamic loader would take from the RUNPATH of the library, and
// from the RUNPATH of what it takes, passes the same rule before anything is
// loaded; a RUNPATH folder that fails the folder rule is refused even empty.
TEST_F(UntrustedLibraryTest, WhatTheRunpathBringsInIsCheckedToo) {
  // Each row builds its own tree under base, gives the probe a RUNPATH, and states the expected
  // reason, or none.
  const struct {
    const char* name;
    const char* probe;  // the library loaded
    // Prepares the row's folder; returns the probe library's RUNPATH.
    std::function<std::string(const std::string& base)> setUp;
    // The reason, empty when the probe loads.
    std::function<std::string(const std::string& base)> reason;
  } rows[] = {
      {"a world-writable folder with nothing in it", "com_runpath_probe",
       [](const std::string& base) { return worldWritableFolder(base + "/open"); },
       [](const std::string& base) {
         // Even an empty folder in the RUNPATH is refused, since a file could be placed there
         // later.
         return "its RUNPATH folder " + base + "/open: in a folder that other users can write (" + base + "/open)";
       }},
      {"a world-writable folder holding the needed library", "com_runpath_probe",
       [](const std::string& base) {
         // The needed library's own RUNPATH points at a folder that does not exist, so only the
         // probe's RUNPATH matters in this row.
         copyWithRunpath("com_runpath_needed", worldWritableFolder(base + "/open"), base + "/none");
         return base + "/open";
       },
       [](const std::string& base) { return "its RUNPATH folder " + base + "/open: in a folder that other users"; }},
      {"a needed library that others can write", "com_runpath_probe",
       [](const std::string& base) {
         const std::string copy = copyWithRunpath("com_runpath_needed", base + "/lib", base + "/none");
         fs::permissions(copy, fs::perms::others_write, fs::perm_options::add);
         // The loader searches these folders in order: base/none does not exist, so the search
         // goes on to base/lib, whose library others can write.
         return base + "/none:" + base + "/lib";
       },
       [](const std::string& base) {
         return "the library " + base + "/lib/libcom_runpath_needed.so that it needs: writable by other users";
       }},
      {"what the needed library's own RUNPATH names, $ORIGIN expanded", "com_runpath_probe",
       [](const std::string& base) {
         // The needed library's RUNPATH, "$ORIGIN/open", is expanded from its own folder to
         // base/lib/open, which is world-writable.
         copyWithRunpath("com_runpath_needed", base + "/lib", "$ORIGIN/open");
         worldWritableFolder(base + "/lib/open");
         return base + "/lib";
       },
       [](const std::string& base) {
         return "RUNPATH folder " + base + "/lib/open of " + base +
                "/lib/libcom_runpath_needed.so: in a folder that other users can write";
       }},
      {"a link on the way in a world-writable folder", "com_runpath_probe",
       [](const std::string& base) {
         copyWithRunpath("com_runpath_needed", base + "/lib", base + "/none");
         // base/open/lib is a link to a trusted folder, but it sits in a world-writable folder,
         // and the reason blames base/open.
         fs::create_directory_symlink(base + "/lib", worldWritableFolder(base + "/open") + "/lib");
         return base + "/open/lib";
       },
       [](const std::string& base) {
         return "its RUNPATH folder " + base + "/open/lib: in a folder that other users can write (" + base +
                "/open)";
       }},
      {"an RPATH that names a world-writable folder", "com_rpath_probe",
       [](const std::string& base) { return worldWritableFolder(base + "/open"); },
       [](const std::string& base) {
         return "its RPATH folder " + base + "/open: in a folder that other users can write (" + base + "/open)";
       }},
      {"trusted folders and files", "com_runpath_probe",
       [](const std::string& base) {
         // "$ORIGIN" expands to the needed library's own trusted folder, so nothing in this row
         // should be refused.
         copyWithRunpath("com_runpath_needed", base + "/lib", "$ORIGIN");
         return base + "/lib";
       },
       [](const std::string&) { return std::string(); }},
  };
  int index = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row works in its own runpath<N> folder.
    const std::string base = folder + "/runpath" + std::to_string(++index);
    fs::create_directories(base);
    // setUp runs before the copy is made, so the folders and libraries it prepares exist when the
    // probe is written with its RUNPATH.
    const std::string probe = copyWithRunpath(row.probe, base + "/probe", row.setUp(base));
    ASSERT_FALSE(probe.empty());
    std::string error;
    // No accounts argument: the library is checked against the system's real accounts.
    void* handle = com::loadServerLibrary(probe, error);
    const std::string reason = row.reason(base);
    if (reason.empty()) {
      ASSERT_NE(handle, nullptr) << error;
      auto entry = reinterpret_cast<int (*)()>(dlsym(handle, "comRunpathProbe"));
      ASSERT_NE(entry, nullptr);
      // The probe returns what the needed library returns plus one: 2 + 1 = 3, proving the needed
      // library was the one found through the RUNPATH.
      EXPECT_EQ(entry(), 3);
      continue;
    }
    EXPECT_EQ(handle, nullptr);
    EXPECT_NE(error.find(reason), std::string::npos) << error;
    // Only the first row is also tried through regsvr, which must refuse with the same reason.
    if (index == 1) {
      const ProcessResult r = run({regsvr(), probe});
      EXPECT_EQ(r.exitCode, 1) << r.output;
      EXPECT_NE(r.output.find(reason), std::string::npos) << r.output;
    }
  }
}

// A NUL inside the registered path would cut it short: the path is refused.
TEST_F(UntrustedLibraryTest, ARegisteredPathWithANulIsRefused) {
  const std::string library = copyOfServer(folder);
  // The length 5 keeps the NUL; without it the constructor would stop at the NUL and give an empty
  // string.
  registerPath(library + std::string("\0.old", 5));
  ComPtr<IDispatch> object;
  EXPECT_EQ(com::createObject(CLSID_TestObject, object), CLASS_E_CLASSNOTAVAILABLE);
  const std::string reason = lastErrorDescription();
  // The description shows the NUL escaped as "\x00", while the registered text after it is kept.
  EXPECT_NE(reason.find("cannot load " + library + "\\x00.old: "), std::string::npos) << reason;
  EXPECT_NE(reason.find("NUL"), std::string::npos) << reason;
  // No raw NUL may reach the description, which would otherwise be cut short wherever it is read
  // as a C string.
  EXPECT_EQ(reason.find('\0'), std::string::npos) << reason;
}

// Creation with the registry in `registryFile`, run in a child process that
// is stopped after 20 seconds and may not take more than 1 GiB. Its output:
// the result code, a blank and the error description.
ProcessResult createWithRegistry(const std::string& registryFile) {
  // The output of the child comes back through a pipe, read by finish.
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    ::alarm(20);
#if !defined(__SANITIZE_ADDRESS__)
    // A 1 GiB address space limit makes an endless read fail to allocate rather than exhaust
    // memory. It is left out under AddressSanitizer, whose reserved shadow memory alone exceeds
    // such a limit.
    const rlimit limit{rlim_t{1} << 30, rlim_t{1} << 30};
    ::setrlimit(RLIMIT_AS, &limit);
#endif
    ::setenv("TIMEKEEP_REGISTRY", registryFile.c_str(), 1);
    ComPtr<IDispatch> object;
    const HRESULT hr = com::createObject(CLSID_TestObject, object);
    // The line is the formatted result code, a blank and the error description.
    const std::string line = com::formatHresult(hr) + " " + lastErrorDescription();
    // Exit code 0 means the line was written; 2 means the write failed.
    if (::write(fds[1], line.data(), line.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(fds[1]);
  // The child's write end is closed in the parent before reading, so end of file arrives when the
  // child exits.
  return finish(child, fds[0]);
}

// Only a regular file of at most 64 MiB is read as the registry; anything
// else fails creation at once with the reason, never blocks or fills memory.
TEST(ObjectCreationTest, ARegistryThatIsNoRegularFileOrTooLargeFailsCreation) {
  const std::string folder = testing_support::freshDir("registry-kinds");
  const std::string fifo = folder + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string large = folder + "/large";
  // An empty file is created, then resized to 64 << 20 = 67108864 bytes plus 1, exactly one byte
  // over the limit, without writing the contents.
  std::ofstream(large).close();
  fs::resize_file(large, (std::uintmax_t{64} << 20) + 1);
  const struct {
    const char* name;
    std::string file;
    const char* reason;
  } rows[] = {
      {"FIFO", fifo, "is not a regular file"},
      {"endless device", "/dev/zero", "is not a regular file"},
      {"folder", folder, "is not a regular file"},
      {"over 64 MiB", large, "is larger than 64 MiB"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const ProcessResult creation = createWithRegistry(row.file);
    // Exit code 0 shows the child finished on its own, neither killed by the alarm nor failing the
    // write.
    ASSERT_EQ(creation.exitCode, 0) << creation.output;
    // rfind with position 0 is a starts-with test: the line must begin with the formatted
    // REGDB_E_READREGDB and a blank.
    EXPECT_EQ(creation.output.rfind(com::formatHresult(REGDB_E_READREGDB) + " ", 0), 0u)
        << creation.output;
    EXPECT_NE(creation.output.find("registry file " + row.file + " " + row.reason),
              std::string::npos)
        << creation.output;
  }
}

TEST_F(UntrustedLibraryTest, GroupWritableAndStickyFoldersLoad) {
  const std::string sticky = folder + "/sticky";
  const std::string inSticky = copyOfServer(sticky);
  // The sticky bit makes this otherwise world-writable folder acceptable, because only a file's
  // owner can remove or rename it there.
  fs::permissions(sticky, fs::perms::all | fs::perms::sticky_bit, fs::perm_options::replace);
  std::vector<std::string> paths{inSticky};
  // Writable by the owner's own group, where that group has no other member
  // on this system (the private groups that umask 002 goes with).
  if (com::systemAccounts().isPrivateGroup(::getegid(), ::geteuid())) {
    const std::string groupWritable = copyOfServer(folder + "/group");
    fs::permissions(groupWritable, fs::perms::group_write, fs::perm_options::add);
    paths.push_back(groupWritable);
  }
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    // Each regsvr run overwrites InprocServer32, so createObject below loads the copy just
    // registered.
    const ProcessResult r = run({regsvr(), path});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(registryValue("CLSID\\" + com::formatGuid(CLSID_TestObject) + "\\InprocServer32"),
              path);
    ComPtr<IDispatch> object;
    ASSERT_EQ(com::createObject(kTestObjectProgId, object), S_OK) << lastErrorDescription();
    EXPECT_EQ(text(call(object.get(), DISPID_Describe,
                        {Variant::fromLong(1), Variant::fromString("two"), Variant::fromDouble(3)})
                       .result),
              "1|two|3");
  }
}

// Usage errors exit with 2, before any file is looked at; failures to load or register exit with 1
// and print the error code.
TEST(RegsvrTest, FailuresExitNonZeroWithTheCodeAndItsMeaning) {
  const std::string folder = testing_support::freshDir("regsvr");
  const std::string notALibrary = folder + "/text.so";
  std::ofstream(notALibrary) << "not a library\n";
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    const char* output;
  } rows[] = {
      {"no file", {}, 2, "usage: regsvr [-u] FILE"},
      {"two files", {"a.so", "b.so"}, 2, "usage"},
      {"unknown option", {"-x", "a.so"}, 2, "usage"},
      {"missing file", {folder + "/missing.so"}, 1, "error 0x80029C4A"},
      {"not a library", {notALibrary}, 1, "cannot load"},
      {"no exports", {runtimeLibrary()}, 1, "does not export DllRegisterServer"},
      {"no exports, unregistering", {"-u", runtimeLibrary()}, 1, "error 0x8007007F"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> arguments{regsvr()};
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    const ProcessResult r = run(arguments);
    EXPECT_EQ(r.exitCode, row.exitCode) << r.output;
    EXPECT_NE(r.output.find(row.output), std::string::npos) << r.output;
  }
}

// A process group (flock from util-linux and its command) that holds the
// lock of `file` until it is killed or 20 seconds have passed, so that a
// write that waits without bound fails its test instead of hanging it; -1
// when it did not get the lock within 10 seconds.
pid_t holdLock(const std::string& file) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::setpgid(0, 0);
    ::execl("/usr/bin/flock", "flock", file.c_str(), "sleep", "20", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Polls up to 1000 times at 10 ms, about 10 seconds, for the lock to be taken.
  for (int tries = 0; tries < 1000; ++tries) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    // The lock is taken when a non-blocking exclusive flock of our own fails with EWOULDBLOCK. A
    // file that cannot be opened yet counts as not locked.
    const bool held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    // Closing the descriptor also drops the lock in the rare case the probe itself got it.
    if (fd >= 0) ::close(fd);
    if (held) return child;
    ::usleep(10'000);
  }
  ::kill(-child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return -1;
}

// While another process holds the registry's lock, regsvr waits a few
// seconds, says that it is waiting for another process, then fails with the
// reason, and the registry stays as it was. An earlier build's lock file is
// honoured the same way.
TEST(RegsvrTest, AWriteWaitsABoundedTimeForAnotherProcessesLock) {
  const std::string file = com::Registry::defaultPath();
  // Registering first makes sure the registry file exists and has content to compare afterwards.
  ProcessResult registered = run({regsvr(), serverLibrary()});
  ASSERT_EQ(registered.exitCode, 0) << registered.output;
  const struct {
    const char* name;
    std::string locked;
    std::vector<std::string> arguments;
  } rows[] = {
      {"registering, the registry locked", file, {regsvr(), serverLibrary()}},
      {"unregistering, an earlier build's lock file locked", file + ".lock", {regsvr(), "-u", serverLibrary()}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A byte-for-byte snapshot, so any partial write by the failed regsvr would show.
    const std::string before = readBytes(file);
    const pid_t holder = holdLock(row.locked);
    ASSERT_GT(holder, 0);
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult r = run(row.arguments);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::kill(-holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("waiting for another process to release the lock of " + row.locked),
              std::string::npos)
        << r.output;
    // regsvr gives up after 4 seconds and says nothing was written.
    EXPECT_NE(r.output.find("another process held the lock of " + row.locked + " for 4 s; nothing was written"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("error 0x80040200"), std::string::npos) << r.output;
    // The 3.5 to 15 second bounds allow for timer slack and slow machines while still proving the
    // wait is bounded.
    EXPECT_GE(seconds, 3.5);
    EXPECT_LT(seconds, 15);
    EXPECT_EQ(readBytes(file), before);
  }
  // Deletes the lock file that flock created, so no stale file is left for other tests.
  fs::remove(file + ".lock");
  // Once no one holds the lock, registration succeeds again.
  EXPECT_EQ(run({regsvr(), serverLibrary()}).exitCode, 0);  // free again
}

TEST(RegsvrTest, ARegistryThatDoesNotParseFailsRegistrationAndIsKept) {
  const std::string file = com::Registry::defaultPath();
  // Replaces the registry with text that does not parse.
  std::ofstream(file) << "damaged\n";
  const ProcessResult r = run({regsvr(), serverLibrary()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("error 0x80040200 The type library could not be registered."),
            std::string::npos)
      << r.output;
  // The parse error names the line where parsing failed.
  EXPECT_NE(r.output.find("line 1"), std::string::npos) << r.output;
  std::ifstream in(file);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The damaged registry is left exactly as it was, not overwritten by a fresh one.
  EXPECT_EQ(content, "damaged\n");
}

}  // namespace
