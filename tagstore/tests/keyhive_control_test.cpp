// The Keyhive control driven as a container drives it: created through the
// registered library, called through IDispatch by DISPID and by name,
// persisted through IPersistStreamInit, activated through IInPlaceControl.
#include <gtest/gtest.h>

#include <QWidget>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "interfaces/keyhive/keyhive_dispids.h"
#include "interfaces/keyhive/keyhive_guids.h"
#include "interfaces/keyhive/keyhive_wrapper.h"
#include "platform/com/object_creation.h"
#include "platform/com/stream.h"
#include "platform/control/in_place_control.h"
#include "platform/control/persist_stream.h"
#include "platform/profile/faulty_file_system.h"
#include "platform/profile/profile.h"
#include "platform/testing/test_support.h"
#include "platform/ui/application.h"
#include "platform/ui/message_vocabulary.h"
#include "platform/ui/modal_loop.h"
#include "tagstore/tests/keyhive_test_support.h"

using namespace std::chrono_literals;
using keyhive::KeyhiveWrapper;
using keyhive_test::EventSink;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<BYTE>;

const char* const kFlags[] = {"EnableAddNode", "EnableDeleteNode", "EnableAddTag", "EnableDeleteTag",
                              "AllowEditTag"};

// The stream of a control with the reset values and the default extent
// (2646 x 1323 HIMETRIC).
const Bytes kResetStream{0x00, 0x00, 0x01, 0x00,  // version 1.0
                         0x56, 0x0A, 0x00, 0x00,  // extent cx
                         0x2B, 0x05, 0x00, 0x00,  // extent cy
                         0x00, 0x00, 0x00, 0x00,  // stock mask
                         0x00,                    // IniFile
                         0x00,                    // Root
                         0x00, 0x00, 0x00, 0x00,  // RootImage
                         0x01, 0x01, 0x01, 0x01, 0x01,  // the five flags
                         0x00, 0x00, 0x00, 0x00};       // ShowMode

class KeyhiveControl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string errors;
    ASSERT_EQ(keyhive_test::runRegsvr({keyhive_test::libraryPath()}, &errors), 0) << errors;
  }

  void SetUp() override {
    ASSERT_EQ(com::createObject(keyhive::kProgId, control_), S_OK);
    wrapper_.attach(control_.get());
    folder_ = testing_support::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  [[nodiscard]] com::ComPtr<IDispatch> newControl() const {
    com::ComPtr<IDispatch> c;
    EXPECT_EQ(com::createObject(keyhive::kProgId, c), S_OK);
    return c;
  }

  [[nodiscard]] bool flag(const char* name) const {
    com::Variant v;
    EXPECT_EQ(keyhive_test::getByName(control_.get(), name, v), S_OK);
    EXPECT_EQ(v.type(), VT_BOOL) << name;
    return v.get().boolVal != VARIANT_FALSE;
  }

  [[nodiscard]] Bytes save(IDispatch* c, BOOL clearDirty = TRUE) const {
    auto persist = com::queryInterface<IPersistStreamInit>(c);
    auto stream = com::MemoryStream::create();
    EXPECT_EQ(persist->Save(stream.get(), clearDirty), S_OK);
    return stream->bytes();
  }

  [[nodiscard]] static HRESULT load(IDispatch* c, const Bytes& bytes) {
    auto stream = com::MemoryStream::create(bytes);
    return com::queryInterface<IPersistStreamInit>(c)->Load(stream.get());
  }

  // Activates the control in `parent`.
  static void activate(IDispatch* c, QWidget& parent) {
    const control::Rect position{0, 0, 200, 120};
    ASSERT_EQ(com::queryInterface<IInPlaceControl>(c)->InPlaceActivate(&parent, &position), S_OK);
  }

  [[nodiscard]] std::string file(const std::string& name) const { return folder_ + "/" + name; }

  com::ComPtr<IDispatch> control_;
  KeyhiveWrapper wrapper_;
  std::string folder_;
};

}  // namespace

TEST_F(KeyhiveControl, NewControlHasResetValuesByDispidAndByName) {
  ASSERT_EQ(com::queryInterface<IPersistStreamInit>(control_.get())->InitNew(), S_OK);
  EXPECT_EQ(wrapper_.IniFile(), "");
  EXPECT_EQ(wrapper_.Root(), "");
  EXPECT_EQ(wrapper_.RootImage(), 0);
  EXPECT_EQ(wrapper_.ShowMode(), 0);
  EXPECT_EQ(wrapper_.lastResult(), S_OK);
  for (const char* name : kFlags) EXPECT_TRUE(flag(name)) << name;

  // A control used without InitNew or Load holds the same values.
  KeyhiveWrapper fresh(newControl().get());
  EXPECT_TRUE(fresh.EnableAddNode() && fresh.AllowEditTag());
  EXPECT_EQ(fresh.ShowMode(), 0);

  // By name: every member of the type library is found, in any letter case.
  EXPECT_EQ(keyhive_test::idOfName(control_.get(), "inifile"), keyhive::DISPID_IniFile);
  EXPECT_EQ(keyhive_test::idOfName(control_.get(), "AddNode"), keyhive::DISPID_AddNode);
  EXPECT_EQ(keyhive_test::idOfName(control_.get(), "AboutBox"), keyhive::DISPID_AboutBox);
  EXPECT_EQ(keyhive_test::idOfName(control_.get(), "NoSuchMember"), DISPID_UNKNOWN);
}

TEST_F(KeyhiveControl, ShowModePresetsTheFiveFlags) {
  struct Row {
    LONG mode;
    bool expected[5];  // for the flags as set below: true, false, true, false, true
  };
  const Row rows[] = {
      {1, {false, false, false, false, false}},
      {0, {true, true, true, true, true}},
      {2, {true, false, true, false, true}},
      {-1, {true, false, true, false, true}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    for (int i = 0; i < 5; ++i)
      ASSERT_EQ(keyhive_test::putByName(control_.get(), kFlags[i], com::Variant::fromBool(i % 2 == 0)), S_OK);
    wrapper_.SetShowMode(row.mode);
    EXPECT_EQ(wrapper_.ShowMode(), row.mode);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(flag(kFlags[i]), row.expected[i]) << kFlags[i];
  }
}

// Assigning IniFile tests the file; the test never leaves a file behind and
// never changes one that was there.
TEST_F(KeyhiveControl, AssigningIniFileLeavesNoFileBehind) {
  const std::string inMissingFolder = file("missing/tags.ini");
  const std::string missingFile = file("tags.ini");
  const std::string existing = file("kept.ini");
  {
    std::ofstream(existing) << "[A]\nx=1\n";
  }
  for (const std::string& path : {inMissingFolder, missingFile, existing}) {
    SCOPED_TRACE(path);
    wrapper_.SetIniFile(path);
    EXPECT_EQ(wrapper_.lastResult(), S_OK);
    EXPECT_EQ(wrapper_.IniFile(), path);
  }
  EXPECT_FALSE(fs::exists(file("missing")));
  EXPECT_FALSE(fs::exists(missingFile));
  std::ifstream in(existing);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "[A]\nx=1\n");
  // The store works on the path as set.
  EXPECT_EQ(wrapper_.GetString("A.x", "d"), "1");
}

TEST_F(KeyhiveControl, ResetValuesSaveAsThe31ByteStreamAndLoadBack) {
  auto persist = com::queryInterface<IPersistStreamInit>(control_.get());
  ASSERT_EQ(persist->InitNew(), S_OK);
  ULONGLONG size = 0;
  ASSERT_EQ(persist->GetSizeMax(&size), S_OK);
  EXPECT_EQ(size, 31u);
  EXPECT_EQ(save(control_.get()), kResetStream);

  // A control with other values takes every value from the stream.
  wrapper_.SetIniFile(file("a.ini"));
  wrapper_.SetRoot("R");
  wrapper_.SetRootImage(4);
  wrapper_.SetShowMode(1);
  EXPECT_EQ(persist->IsDirty(), S_OK);
  ASSERT_EQ(load(control_.get(), kResetStream), S_OK);
  EXPECT_EQ(persist->IsDirty(), S_FALSE);
  EXPECT_EQ(wrapper_.IniFile(), "");
  EXPECT_EQ(wrapper_.Root(), "");
  EXPECT_EQ(wrapper_.RootImage(), 0);
  EXPECT_EQ(wrapper_.ShowMode(), 0);
  for (const char* name : kFlags) EXPECT_TRUE(flag(name)) << name;
  EXPECT_EQ(save(control_.get()), kResetStream);
}

TEST_F(KeyhiveControl, OtherValuesRoundTripThroughTheStream) {
  const std::string ini = file(std::string(300, 'n') + ".ini");
  wrapper_.SetIniFile(ini);
  wrapper_.SetRoot(std::string_view("Top.Sub\0rest", 12));  // a text ends at its NUL
  EXPECT_EQ(wrapper_.Root(), "Top.Sub");
  wrapper_.SetRootImage(-3);
  wrapper_.SetShowMode(7);
  wrapper_.SetEnableDeleteTag(false);
  const Bytes bytes = save(control_.get());
  EXPECT_EQ(bytes[16], 0xFF) << "an IniFile of 255 bytes or more takes the 16-bit length";

  com::ComPtr<IDispatch> other = newControl();
  ASSERT_EQ(load(other.get(), bytes), S_OK);
  KeyhiveWrapper w(other.get());
  EXPECT_EQ(w.IniFile(), ini);
  EXPECT_EQ(w.Root(), "Top.Sub");
  EXPECT_EQ(w.RootImage(), -3);
  EXPECT_EQ(w.ShowMode(), 7);
  EXPECT_FALSE(w.EnableDeleteTag());
  EXPECT_TRUE(w.EnableAddTag());
}

// A stream that ends early or holds garbage fails, and the control keeps the
// values it had and goes on working.
TEST_F(KeyhiveControl, BrokenStreamFailsCleanlyAndKeepsTheControlUsable) {
  wrapper_.SetIniFile(file("store.ini"));
  wrapper_.SetRoot("Keep");
  wrapper_.SetShowMode(1);
  Bytes stored = kResetStream;
  stored[16] = 3;  // IniFile "abc"
  stored.insert(stored.begin() + 17, {'a', 'b', 'c'});

  std::vector<std::pair<std::string, Bytes>> broken;
  for (std::size_t n = 0; n < stored.size(); ++n)
    broken.push_back({"cut at " + std::to_string(n), Bytes(stored.begin(), stored.begin() + static_cast<long>(n))});
  broken.push_back({"random bytes", Bytes{0x4D, 0x5A, 0x90, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00}});
  broken.push_back({"text of ones", Bytes(64, 0xFF)});
  Bytes newer = stored;
  newer[2] = 2;
  broken.push_back({"version 2.0", newer});

  for (const auto& [what, bytes] : broken) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(FAILED(load(control_.get(), bytes)));
    EXPECT_EQ(wrapper_.IniFile(), file("store.ini"));
    EXPECT_EQ(wrapper_.Root(), "Keep");
    EXPECT_EQ(wrapper_.ShowMode(), 1);
    EXPECT_FALSE(wrapper_.EnableAddNode());
  }
  EXPECT_TRUE(wrapper_.SetString("A.x", "v"));
  EXPECT_EQ(wrapper_.GetString("A.x", "d"), "v");
  ASSERT_EQ(load(control_.get(), stored), S_OK);
  EXPECT_EQ(wrapper_.IniFile(), "abc");
}

// Through the wrapper, every method by DISPID on one file.
TEST_F(KeyhiveControl, StoreMethodsByDispid) {
  wrapper_.SetIniFile(file("tags.ini"));
  EXPECT_TRUE(wrapper_.SetString("N.s", "text"));
  EXPECT_TRUE(wrapper_.SetBool("N.b", true));
  EXPECT_TRUE(wrapper_.SetInt("N.i", -12));
  EXPECT_TRUE(wrapper_.SetFloat("N.f", 1e20f));
  EXPECT_TRUE(wrapper_.AddNode("N.Child"));
  EXPECT_EQ(wrapper_.Browse("N"), ":s:b:i:f:;Child;");
  EXPECT_EQ(wrapper_.GetString("N.f", ""), "1e+020");
  EXPECT_TRUE(wrapper_.GetBool("N.b", false));
  EXPECT_EQ(wrapper_.GetInt("N.i", 0), -12);
  EXPECT_FLOAT_EQ(wrapper_.GetFloat("N.f", 0), 1e20f);
  EXPECT_TRUE(wrapper_.Exists("N.Child"));
  EXPECT_TRUE(wrapper_.IsBool("N.b"));
  EXPECT_TRUE(wrapper_.IsInt("N.i"));
  EXPECT_TRUE(wrapper_.IsFloat("N.i"));
  EXPECT_TRUE(wrapper_.IsString("N.s"));
  EXPECT_FALSE(wrapper_.IsInt("N.s"));
  EXPECT_TRUE(wrapper_.DeleteTag("N.s"));
  EXPECT_FALSE(wrapper_.Exists("N.s"));
  EXPECT_TRUE(wrapper_.DeleteNode("N"));
  EXPECT_EQ(wrapper_.Browse(""), "");
  // The About box runs modally: end it as soon as it shows.
  ui::ModalLoop::setEnteredCallback([](ui::ModalLoop& loop) { loop.end(IDOK); });
  wrapper_.AboutBox();
  ui::ModalLoop::setEnteredCallback(nullptr);
  EXPECT_EQ(wrapper_.lastResult(), S_OK);
  EXPECT_FALSE(wrapper_.SetString("nodot", "v"));
  // Any non-zero BOOL counts as true, and results are automation booleans.
  com::Variant result;
  ASSERT_EQ(wrapper_.invoke(keyhive::DISPID_SetBool, {com::Variant::fromString("N.b2"), com::Variant::fromLong(5)},
                            &result),
            S_OK);
  EXPECT_EQ(result.type(), VT_BOOL);
  EXPECT_EQ(result.get().boolVal, VARIANT_TRUE);
  EXPECT_EQ(wrapper_.GetString("N.b2", ""), "TRUE");
}

// The library's store and this program share one state of the INI functions:
// a write group or a consistent-read scope opened here governs the calls the
// loaded library makes.
TEST_F(KeyhiveControl, GroupsAndScopesOfTheProgramGovernTheLibrary) {
  const std::string ini = file("shared.ini");
  const auto bytesOf = [&] {
    std::ifstream in(ini, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  wrapper_.SetIniFile(ini);
  ASSERT_TRUE(wrapper_.SetString("N.a", "1"));
  profile::FaultyFileSystem faulty;
  profile::ScopedFileSystem scoped(faulty);
  {
    profile::WriteGroup group(ini);
    EXPECT_TRUE(wrapper_.SetString("N.a", "2"));
    EXPECT_TRUE(wrapper_.AddNode("N.Child"));
    EXPECT_TRUE(wrapper_.SetInt("N.Child.i", 3));
    EXPECT_EQ(wrapper_.GetString("N.a", ""), "2");
    EXPECT_EQ(wrapper_.Browse("N"), ":a:;Child;");
    EXPECT_EQ(bytesOf(), "[N]\na=1\n");
    EXPECT_EQ(faulty.durableWrites(), 0);
    EXPECT_EQ(group.commit(), profile::WriteResult::Written);
  }
  EXPECT_EQ(faulty.durableWrites(), 1);
  EXPECT_EQ(bytesOf(), "[N]\na=2\n[N.Child]\ni=3\n");
  {
    const profile::ConsistentReads oneState;
    EXPECT_EQ(wrapper_.GetString("N.a", ""), "2");
    std::ofstream(ini, std::ios::binary) << "[N]\na=changed elsewhere\n";
    EXPECT_EQ(wrapper_.GetString("N.a", ""), "2");
  }
  EXPECT_EQ(wrapper_.GetString("N.a", ""), "changed elsewhere");
}

// Changes become events only for an activated control, after the loop runs,
// in the order of the calls.
TEST_F(KeyhiveControl, EventsFollowTheCallsOnceTheLoopRuns) {
  QWidget parent;
  activate(control_.get(), parent);
  auto sink = EventSink::create();
  ASSERT_NE(keyhive_test::connect(control_.get(), sink.get()), 0u);
  wrapper_.SetIniFile(file("events.ini"));

  EXPECT_TRUE(wrapper_.SetString("A.x", "one"));
  EXPECT_TRUE(wrapper_.SetString("A.x", "two"));
  EXPECT_TRUE(wrapper_.AddNode("B.C"));
  EXPECT_TRUE(wrapper_.SetInt("A.n", 5));
  EXPECT_TRUE(wrapper_.DeleteTag("A.x"));
  EXPECT_TRUE(wrapper_.DeleteNode("B"));
  EXPECT_TRUE(sink->log.empty()) << "events come from the message loop, not from the call";

  ui::Application::runFor(20ms);
  EXPECT_EQ(sink->log, (std::vector<std::string>{
                           "TagAdded(A.x, one)",
                           "TagChanged(A.x, one, two)",
                           "NodeAdded(B.C)",
                           "TagAdded(A.n, 5)",
                           "TagDeleted(A.x, two)",
                           "NodeDeleted(B)",
                       }));
}

// A control without a window raises nothing; neither does one whose window
// went while its messages were still queued.
TEST_F(KeyhiveControl, NoWindowNoEvents) {
  auto sink = EventSink::create();
  ASSERT_NE(keyhive_test::connect(control_.get(), sink.get()), 0u);
  wrapper_.SetIniFile(file("quiet.ini"));
  EXPECT_TRUE(wrapper_.SetString("A.x", "one"));
  EXPECT_TRUE(wrapper_.AddNode("B"));
  ui::Application::runFor(20ms);
  EXPECT_TRUE(sink->log.empty());

  QWidget parent;
  activate(control_.get(), parent);
  EXPECT_TRUE(wrapper_.SetString("A.x", "two"));
  ASSERT_EQ(com::queryInterface<IInPlaceControl>(control_.get())->InPlaceDeactivate(), S_OK);
  ui::Application::runFor(20ms);
  EXPECT_TRUE(sink->log.empty());
  EXPECT_EQ(wrapper_.GetString("A.x", ""), "two");
}

TEST_F(KeyhiveControl, ReportsItsClassMiscStatusAndWindow) {
  auto persist = com::queryInterface<IPersistStreamInit>(control_.get());
  CLSID clsid = GUID_NULL;
  ASSERT_EQ(persist->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, keyhive::CLSID_Keyhive);

  auto inPlace = com::queryInterface<IInPlaceControl>(control_.get());
  DWORD status = 0;
  ASSERT_EQ(inPlace->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
  EXPECT_EQ(status, 0x20191u);
  HWND hwnd = 1;
  EXPECT_EQ(inPlace->GetWindow(&hwnd), S_FALSE);
  EXPECT_EQ(hwnd, 0u);
  QWidget parent;
  activate(control_.get(), parent);
  EXPECT_EQ(inPlace->GetWindow(&hwnd), S_OK);
  EXPECT_NE(hwnd, 0u);
  // The Properties verb shows the property frame modally: end it as it shows.
  int frames = 0;
  ui::ModalLoop::setEnteredCallback([&frames](ui::ModalLoop& loop) {
    ++frames;
    loop.end(IDCANCEL);
  });
  EXPECT_EQ(inPlace->DoVerb(OLEIVERB_PROPERTIES, &parent, nullptr), S_OK);
  EXPECT_EQ(inPlace->DoVerbByName(u"Properties", &parent, nullptr), S_OK);
  ui::ModalLoop::setEnteredCallback(nullptr);
  EXPECT_EQ(frames, 2);
}
