// The built library libTmkp_2.so: its registry entries after
// DllRegisterServer and their removal, creation by ProgID through the object
// model, failures with error information across the library boundary, and
// its version resource.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "interfaces/timekeep2/itimekeep2x.h"
#include "interfaces/timekeep2/timekeep2_dispids.h"
#include "interfaces/timekeep2/timekeep2_guids.h"
#include "platform/com/error_info.h"
#include "platform/com/object_creation.h"
#include "platform/com/registry.h"
#include "platform/control/in_place_control.h"
#include "platform/rtl/messages.h"
#include "scheduler/VersionInfo.h"
#include "scheduler/tests/scheduler_test_support.h"

namespace {

using namespace timekeep2;

// Registry key paths formed from the class and type library GUIDs, as they appear under CLSID and
// TypeLib.
const std::string kClassKey = "CLSID\\" + com::formatGuid(CLSID_Timekeep2X);
const std::string kLibraryKey = "TypeLib\\" + com::formatGuid(LIBID_Timekeep2);

// Every lookup goes to the current user's hive, so registration is expected to land there.
com::Registry registry() { return com::Registry::currentUser(); }

// Gives "(no value)" when the default value cannot be read. This lets the table below tell keys
// without a default apart from keys whose default is empty.
std::string defaultOf(const std::string& key) {
  std::string value;
  return registry().getDefault(key, value).ok() ? value : "(no value)";
}

class Tmkp2Library : public ::testing::Test {
 protected:
  // The Keyhive library is registered once for the whole suite. A test that unregisters it must
  // register it again before ending.
  static void SetUpTestSuite() {
    std::string errors;
    ASSERT_EQ(scheduler_test::runRegsvr({scheduler_test::keyhiveLibrary()}, &errors), 0) << errors;
  }
  void SetUp() override {
    std::string errors;
    // The scheduler library is registered before every test, so the unregistration test leaves
    // nothing missing for the tests after it.
    ASSERT_EQ(scheduler_test::runRegsvr({scheduler_test::schedulerLibrary()}, &errors), 0) << errors;
  }
  // Resolves the library to the absolute path that registration is expected to store. If
  // resolution fails, the result is "", so the comparisons fail instead of dereferencing nothing.
  static std::string libraryFile() {
    char resolved[PATH_MAX];
    return realpath(scheduler_test::schedulerLibrary().c_str(), resolved) ? resolved : "";
  }
};

TEST_F(Tmkp2Library, RegistersTheEntriesOfItsClass) {
  const std::string file = libraryFile();
  // Keys mapped to their expected default values. InprocServer32 holds the resolved file, and
  // ToolboxBitmap32 holds the same file with ",1" appended.
  const std::map<std::string, std::string> expected = {
      {kClassKey, "Timekeep2X Control"},
      {kClassKey + "\\InprocServer32", file},
      {kClassKey + "\\ProgID", "Timekeep2.Timekeep2X"},
      {"Timekeep2.Timekeep2X", "Timekeep2X Control"},
      {"Timekeep2.Timekeep2X\\Clsid", com::formatGuid(CLSID_Timekeep2X)},
      {kClassKey + "\\TypeLib", com::formatGuid(LIBID_Timekeep2)},
      {kClassKey + "\\Version", "2.0"},
      {kClassKey + "\\MiscStatus", "0"},
      {kClassKey + "\\MiscStatus\\1", "205201"},
      {kClassKey + "\\ToolboxBitmap32", file + ",1"},
      {kClassKey + "\\Control", "(no value)"},
      {kClassKey + "\\Verb", "(no value)"},
      {kClassKey + "\\Verb\\0", "Properties,0,2"},
  };
  for (const auto& [key, value] : expected) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(registry().keyExists(key));
    EXPECT_EQ(defaultOf(key), value);
  }
  std::string threading;
  // ThreadingModel is a named value, not the default, so it is read with getValue.
  ASSERT_TRUE(registry().getValue(kClassKey + "\\InprocServer32", "ThreadingModel", threading).ok());
  EXPECT_EQ(threading, "Apartment");
  std::vector<std::string> subkeys;
  ASSERT_TRUE(registry().subkeys(kClassKey, subkeys).ok());
  // The class key must have exactly these eight subkeys, in alphabetical order, so any extra entry
  // fails.
  EXPECT_EQ(subkeys, (std::vector<std::string>{"Control", "InprocServer32", "MiscStatus", "ProgID",
                                               "ToolboxBitmap32", "TypeLib", "Verb", "Version"}));
  EXPECT_TRUE(registry().keyExists(kLibraryKey + "\\2.0"));
  EXPECT_TRUE(registry().keyExists("Interface\\" + com::formatGuid(IID_ITimekeep2X)));
  EXPECT_TRUE(registry().keyExists("Interface\\" + com::formatGuid(DIID_ITimekeep2XEvents)));
}

TEST_F(Tmkp2Library, UnregistrationRemovesTheClassAndTheTypeLibrary) {
  ASSERT_EQ(scheduler_test::runRegsvr({"-u", scheduler_test::schedulerLibrary()}), 0);
  // After "-u", the class, the ProgID, the type library and both interface keys must all be gone.
  for (const std::string& key : {kClassKey, std::string("Timekeep2.Timekeep2X"), kLibraryKey,
                                 "Interface\\" + com::formatGuid(IID_ITimekeep2X),
                                 "Interface\\" + com::formatGuid(DIID_ITimekeep2XEvents)})
    EXPECT_FALSE(registry().keyExists(key)) << key;
  // This key, registered by the separately loaded library, must survive the scheduler library's
  // unregistration.
  EXPECT_TRUE(registry().keyExists("CLSID\\{9BF73664-99A3-483A-A4FE-4D65B8B58EFA}")) << "Keyhive's stay";
  com::ComPtr<IDispatch> none;
  EXPECT_TRUE(FAILED(com::createObject("Timekeep2.Timekeep2X", none)));
  EXPECT_FALSE(none);
}

TEST_F(Tmkp2Library, CreatedByProgIdAndCalledEarlyAndLateBound) {
  com::ComPtr<ITimekeep2X> control;
  // Creation goes through the ProgID registered in SetUp.
  ASSERT_EQ(com::createObject("Timekeep2.Timekeep2X", control), S_OK);
  BSTR caption = nullptr;
  ASSERT_EQ(control->get_Caption(&caption), S_OK);
  EXPECT_EQ(com::bstrToUtf8(caption), "Timekeep2X");
  SysFreeString(caption);
  com::Variant value;
  // putProperty and getProperty go through the DISPIDs, the late-bound path. get_Caption above is
  // the early-bound call, and both reach the same Caption.
  ASSERT_EQ(scheduler_test::putProperty(control.get(), DISPID_Caption, com::Variant::fromString("Late")), S_OK);
  ASSERT_EQ(scheduler_test::getProperty(control.get(), DISPID_Caption, value), S_OK);
  EXPECT_EQ(com::bstrToUtf8(value.get().bstrVal), "Late");
  ASSERT_EQ(scheduler_test::getProperty(control.get(), DISPID_Commands, value), S_OK);
  // A freshly made control reports ";" for Commands.
  EXPECT_EQ(com::bstrToUtf8(value.get().bstrVal), ";");

  auto inPlace = control.query<IInPlaceControl>();
  ASSERT_TRUE(inPlace);
  DWORD status = 0;
  ASSERT_EQ(inPlace->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
  // Must equal the MiscStatus\1 value written to the registry.
  EXPECT_EQ(status, 205201u);

  // A failure inside the library leaves its error information for the caller.
  com::clearErrorInfo();
  // A TxPrintScale of 5 is refused with E_UNEXPECTED. The error information must carry the
  // interface, the ProgID as source, and the message.
  EXPECT_EQ(control->put_PrintScale(static_cast<TxPrintScale>(5)), E_UNEXPECTED);
  com::ErrorInfo info;
  ASSERT_TRUE(com::takeErrorInfo(info));
  EXPECT_EQ(info.interfaceId, IID_ITimekeep2X);
  EXPECT_EQ(info.source, "Timekeep2.Timekeep2X");
  EXPECT_EQ(info.description, "Invalid property value");

  // The events point takes one sink at a time here too.
  auto first = scheduler_test::EventSink::create();
  auto second = scheduler_test::EventSink::create();
  DWORD cookie = 0, refused = 0;
  EXPECT_EQ(scheduler_test::connect(control.get(), first.get(), cookie), S_OK);
  // A second Advise while a sink is connected is refused with CONNECT_E_ADVISELIMIT.
  EXPECT_EQ(scheduler_test::connect(control.get(), second.get(), refused), CONNECT_E_ADVISELIMIT);
  EXPECT_EQ(scheduler_test::disconnect(control.get(), cookie), S_OK);
}

// Once the library has started, the run-time library looks its messages up
// in the library's string table, which also holds the scheduler's own texts.
TEST_F(Tmkp2Library, ServesTheRunTimeMessagesOnceStarted) {
  com::ComPtr<ITimekeep2X> control;
  ASSERT_EQ(com::createObject("Timekeep2.Timekeep2X", control), S_OK);
  // The lookups only succeed after a control has been created, which is what starts the library.
  EXPECT_EQ(rtl::loadString(65302), "No .ini file is defined");
  EXPECT_EQ(rtl::loadString(rtl::MessageId::invalidDate), "'%s' is not a valid date");
}

// Creation fails with REGDB_E_CLASSNOTREG and a description naming Keyhive. Registering Keyhive
// again restores both creation and the suite's state from SetUpTestSuite.
TEST_F(Tmkp2Library, WithoutTheKeyhiveLibraryNoControlIsMade) {
  ASSERT_EQ(scheduler_test::runRegsvr({"-u", scheduler_test::keyhiveLibrary()}), 0);
  com::ComPtr<ITimekeep2X> control;
  com::clearErrorInfo();
  const HRESULT hr = com::createObject("Timekeep2.Timekeep2X", control);
  EXPECT_EQ(hr, REGDB_E_CLASSNOTREG);
  EXPECT_FALSE(control);
  com::ErrorInfo info;
  ASSERT_TRUE(com::takeErrorInfo(info));
  EXPECT_NE(info.description.find("Keyhive"), std::string::npos) << info.description;
  ASSERT_EQ(scheduler_test::runRegsvr({scheduler_test::keyhiveLibrary()}), 0);
  EXPECT_EQ(com::createObject("Timekeep2.Timekeep2X", control), S_OK);
}

TEST(Tmkp2Version, OneNorwegianTranslationWithTheCustomKeys) {
  TVersionInfo version(scheduler_test::schedulerLibrary());
  ASSERT_TRUE(version.HasVersionInfo());
  ASSERT_EQ(version.GetTranslationCount(), 1);
  // 0x0414 is 1044, the form the TVersionInfo tests write it in.
  EXPECT_EQ(version.GetLocaleID(0), 0x0414);
  EXPECT_EQ(version.GetCodePage(0x0414), 0x04E4);
  // Flag index 3 tests bit 0x02, as FileFlagsByTheirIndex maps it.
  EXPECT_FALSE(version.HasFileFlag(3)) << "no pre-release flag";
  // Custom strings 0 to 2 must be present for the single translation.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(version.GetCustomString(i, 0x0414).empty()) << CustomVersionKeys[i];
  // Standard index 3 reads InternalName, the fourth standard key.
  EXPECT_EQ(version.GetStandardString(3, 0x0414), "Tmkp_2");
  EXPECT_EQ(version.GetFileVersionPart(0), 2);
}

}  // namespace
