// The Keyhive control's code in this process: its binding to the type
// library, the file test, the fate of posted records, and its resources.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "interfaces/keyhive/keyhive_dispids.h"
#include "interfaces/keyhive/keyhive_type_library.h"
#include "interfaces/keyhive/keyhive_wrapper.h"
#include "platform/testing/test_support.h"
#include "platform/ui/application.h"
#include "platform/version/file_version_info.h"
#include "tagstore/keyhive_ctrl.h"
#include "tagstore/keyhive_resources.h"
#include "tagstore/tag_event_record.h"
#include "tagstore/tests/keyhive_test_support.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The type-library checker and the control's dispatch table each return a list of problem names,
// and every list must be empty, so a failure prints the offending names.
TEST(KeyhiveTypeLibrary, DescriptionAndBindingAreComplete) {
  EXPECT_EQ(com::checkTypeLibrary(keyhive::keyhiveTypeLibrary()), std::vector<std::string>{});
  const auto& table = CKeyhiveCtrl::dispatchTable();
  EXPECT_EQ(table.problems(), std::vector<std::string>{});
  EXPECT_EQ(table.unboundMembers(), std::vector<std::string>{});

  // Events in type-library order, with the DISPIDs containers rely on.
  std::vector<std::pair<std::string, DISPID>> events;
  // Members are copied in declaration order, so the comparison below fails on a reordering as well
  // as on a changed DISPID.
  for (const auto& m : keyhive::eventInterface().members) events.emplace_back(m.name, m.id);
  // Click sits between TagSelected and NodeAdded with its own negative id, so neither the order
  // nor the numbering may be normalized.
  EXPECT_EQ(events, (std::vector<std::pair<std::string, DISPID>>{{"TagAdded", 1},
                                                                   {"TagChanged", 2},
                                                                   {"TagDeleted", 3},
                                                                   {"NodeSelected", 4},
                                                                   {"TagSelected", 5},
                                                                   {"Click", -600},
                                                                   {"NodeAdded", 6},
                                                                   {"NodeDeleted", 7},
                                                                   {"RClick", 8}}));
}

// TestIniFile must return TRUE for an existing file and for a missing file whose folder exists. It
// must return FALSE for a missing folder, for the folder itself and for an empty path. Afterwards
// the folder is listed and the one file is measured, so any probe file the check creates or
// leaves, or any write to the existing file, makes the test fail.
TEST(KeyhiveTestIniFile, AnswersWithoutLeavingOrChangingFiles) {
  const std::string dir = testing_support::freshDir("testinifile");
  const std::string existing = dir + "/there.ini";
  std::ofstream(existing) << "[A]\n";
  struct Row {
    std::string path;
    BOOL expected;
  };
  const Row rows[] = {
      {existing, TRUE},
      {dir + "/missing.ini", TRUE},
      {dir + "/no/such/folder/x.ini", FALSE},
      {dir, FALSE},  // a folder is no INI file
      {"", FALSE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(CKeyhiveCtrl::TestIniFile(row.path), row.expected);
  }
  std::vector<std::string> left;
  // The order of directory_iterator is unspecified, but only one name is expected, so order cannot
  // matter; a leftover probe file would add a second name.
  for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"there.ini"});
  EXPECT_EQ(fs::file_size(existing), 4u);
}

// Every posted record is freed: delivered, never posted for want of a window,
// or dropped with the window that was to receive it.
TEST(KeyhiveRecords, NoneOutlivesItsMessage) {
  const std::string dir = testing_support::freshDir("records");
  auto control = CKeyhiveCtrl::create();
  ASSERT_TRUE(control);
  keyhive::KeyhiveWrapper w(control.get());
  // The folder is fresh, so the INI file starts absent.
  w.SetIniFile(dir + "/r.ini");
  auto sink = keyhive_test::EventSink::create();
  // A nonzero cookie means the sink is connected; each event it receives is appended to its log.
  ASSERT_NE(keyhive_test::connect(control.get(), sink.get()), 0u);

  // With no window, SetString still succeeds but creates no TagEventRecord; live() counts the
  // records currently alive.
  EXPECT_TRUE(w.SetString("A.x", "1"));
  EXPECT_EQ(TagEventRecord::live(), 0) << "without a window nothing is queued";

  QWidget parent;
  const control::Rect position{0, 0, 50, 50};
  // Once activated, the control has a window, and each change posts a message that carries a new
  // record.
  ASSERT_EQ(control->InPlaceActivate(&parent, &position), S_OK);
  EXPECT_TRUE(w.SetString("A.x", "2"));
  EXPECT_TRUE(w.AddNode("B"));
  // One record comes from the SetString and one from AddNode; both stay alive until the event loop
  // runs.
  EXPECT_EQ(TagEventRecord::live(), 2);
  // Running the loop delivers both messages, so each record is freed and each event reaches the
  // sink, giving 0 live records and 2 log entries.
  ui::Application::runFor(10ms);
  EXPECT_EQ(TagEventRecord::live(), 0);
  EXPECT_EQ(sink->log.size(), 2u);

  EXPECT_TRUE(w.DeleteNode("B"));
  // DeleteNode queues a third record, but deactivation removes the window before the loop runs.
  // The record is freed while the log stays at 2, so the event was dropped rather than delivered.
  EXPECT_EQ(TagEventRecord::live(), 1);
  ASSERT_EQ(control->InPlaceDeactivate(), S_OK);
  ui::Application::runFor(10ms);
  EXPECT_EQ(TagEventRecord::live(), 0);
  EXPECT_EQ(sink->log.size(), 2u);

  // A control released with messages still queued.
  ASSERT_EQ(control->InPlaceActivate(&parent, &position), S_OK);
  // The record is queued, and then both references held here are dropped before the loop runs. It
  // must still be freed, and no event may reach the sink.
  EXPECT_TRUE(w.SetString("A.y", "3"));
  w.release();
  control.reset();
  ui::Application::runFor(10ms);
  EXPECT_EQ(TagEventRecord::live(), 0);
  EXPECT_EQ(sink->log.size(), 2u);
}

// Each handler sets the modified flag, also for an unchanged value.
TEST(KeyhiveProperties, EveryAssignmentMarksTheControlModified) {
  // Each property is read and then written back unchanged. IsDirty must be S_FALSE after the read
  // and S_OK after the write.
  const DISPID properties[] = {keyhive::DISPID_IniFile,         keyhive::DISPID_Root,
                               keyhive::DISPID_EnableAddNode,   keyhive::DISPID_EnableDeleteNode,
                               keyhive::DISPID_EnableAddTag,    keyhive::DISPID_EnableDeleteTag,
                               keyhive::DISPID_AllowEditTag,    keyhive::DISPID_RootImage,
                               keyhive::DISPID_ShowMode};
  for (DISPID id : properties) {
    SCOPED_TRACE(id);
    // A fresh control for each id keeps the dirty flag of the previous property from hiding a
    // handler that fails to set it.
    auto control = CKeyhiveCtrl::create();
    ASSERT_EQ(control->InitNew(), S_OK);
    keyhive::KeyhiveWrapper w(control.get());
    com::Variant current;
    ASSERT_EQ(w.getProperty(id, current), S_OK);
    EXPECT_EQ(control->IsDirty(), S_FALSE);
    ASSERT_EQ(w.setProperty(id, current), S_OK);
    EXPECT_EQ(control->IsDirty(), S_OK);
  }
}

TEST(KeyhiveResources, StringsAndToolboxBitmap) {
  // Ids 1 and 2 have strings and id 3 yields nullptr, so callers past the known ids get null
  // rather than an empty string.
  EXPECT_STREQ(keyhive_resources::LoadString(1), "Keyhive Control");
  EXPECT_STREQ(keyhive_resources::LoadString(2), "Keyhive Property Page");
  EXPECT_EQ(keyhive_resources::LoadString(3), nullptr);
  const QImage bitmap(keyhive_resources::ToolboxBitmapXpm());
  ASSERT_FALSE(bitmap.isNull());
  EXPECT_EQ(bitmap.size(), QSize(16, 15));
}

TEST(KeyhiveLibrary, VersionResourceMarksItSelfRegistering) {
  const std::string file = keyhive_test::libraryPath();
  // The size query comes first, and the buffer of that size is then filled by GetFileVersionInfo;
  // a size of 0 means the library has no version resource.
  const uint32_t size = platform::version::GetFileVersionInfoSize(file.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(platform::version::GetFileVersionInfo(file.c_str(), 0, size, block.data()));
  void* value = nullptr;
  uint32_t length = 0;
  // The string-block name in this path is the two Translation values below written together in
  // hex, so both lookups must agree for the entry to be found.
  ASSERT_TRUE(platform::version::VerQueryValue(block.data(), size, "\\StringFileInfo\\040904E4\\OLESelfRegister",
                                               &value, &length));
  EXPECT_STREQ(static_cast<const char*>(value), "");
  ASSERT_TRUE(platform::version::VerQueryValue(block.data(), size, "\\VarFileInfo\\Translation", &value, &length));
  // Translation must hold exactly one pair of 16-bit values, which is 4 bytes.
  ASSERT_EQ(length, 4u);
  const auto* translation = static_cast<const uint16_t*>(value);
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 0x04E4);
}
