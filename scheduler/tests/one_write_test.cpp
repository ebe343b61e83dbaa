// Saving, adding, deleting with the renumbering, and moving are each one
// durable write of the INI file, whole or not at all: counted through the
// file-system seam, refused part-way, and killed at random moments in a real
// process.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTest>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "interfaces/keyhive/keyhive_dispids.h"
#include "platform/profile/faulty_file_system.h"
#include "platform/profile/profile.h"
#include "platform/ui/list_view.h"
#include "platform/ui/test_desktop.h"
#include "scheduler/AddEditDlg.h"
#include "scheduler/tests/member_test_support.h"

// As the dialog's own tests reach its Keyhive control.
struct AddEditDlgAccess {
  static keyhive::KeyhiveWrapper& keyhive(TfrmAddEdit& d) { return d.Keyhive; }
};

namespace {

using namespace timekeep2;
using member_test::MemberTest;
using member_test::sectionKeys;
using member_test::sectionNames;
using Access = TimekeepMembersAccess;

std::string event(int i) {
  const std::string name = "E" + std::to_string(i);
  return "[Events." + name + "]\nCaption=" + name + "\nCommand=run\nFrequency=2\nPeriod=5\nOrder=" +
         std::to_string(i) + "\nEnabled=TRUE\n";
}

std::string events(int count) {
  std::string ini;
  for (int i = 0; i < count; ++i) ini += event(i);
  return ini;
}

// What an INI text says is wrong with its events: a section without one of
// the tags every writer puts down, or orders that are not 0 to n - 1.
std::string flaw(const std::string& ini) {
  std::set<int> orders;
  const std::vector<std::string> sections = sectionNames(ini);
  for (const std::string& section : sections) {
    std::map<std::string, std::string> tags;
    for (const std::string& line : sectionKeys(ini, section)) {
      const std::size_t eq = line.find('=');
      tags[line.substr(0, eq)] = eq == std::string::npos ? "" : line.substr(eq + 1);
    }
    for (const char* tag : {"Caption", "Command", "Frequency", "Period", "Order", "Enabled"})
      if (!tags.count(tag)) return section + " without " + tag;
    orders.insert(std::stoi(tags["Order"]));
  }
  if (orders.size() != sections.size() || (!orders.empty() && (*orders.begin() != 0 || *orders.rbegin() != static_cast<int>(sections.size()) - 1)))
    return "orders not 0 to n - 1";
  return {};
}

class OneWrite : public MemberTest {
 protected:
  OneWrite() { desktop_.messageBoxAnswers.clear(); }

  void addFresh() {
    VARIANT_BOOL result = VARIANT_FALSE;
    ASSERT_EQ(add("Fresh", "copy", fqSecond, com::Variant(), com::Variant(), 5, true, &result), S_OK);
    ASSERT_EQ(result, VARIANT_TRUE);
  }
  void deleteEvent(const std::string& name) {
    com::Bstr b(name);
    VARIANT_BOOL result = VARIANT_FALSE;
    ASSERT_EQ(dual()->DeleteScheduledEvent(b.get(), &result), S_OK);
    ASSERT_EQ(result, VARIANT_TRUE);
  }
  void selectRow(int row) { ASSERT_TRUE(Access::list(x()).selectRow(row)); }
  // The add/edit dialog's OK on an event at this order, with its stored
  // values.
  void saveInDialog(const std::string& name, int order) {
    TfrmAddEdit dialog(x());
    dialog.SetIniFileAndRoot(iniPath_, "");
    dialog.LoadEvent(name);
    dialog.FillCommandList(";");
    dialog.FOrder = order;
    dialog.show();
    QTest::mouseClick(dialog.component("btnOK")->widget(), Qt::LeftButton);
    ASSERT_TRUE(dialog.Outcome() && dialog.Outcome()->Accepted);
  }

  ui::TestDesktop desktop_;
  ui::DesktopOverride desktopOverride_{desktop_};
};

// Each operation costs one durable write of the file, however many events
// and tags it touches.
TEST_F(OneWrite, EachOperationIsOneDurableWrite) {
  const struct {
    const char* what;
    std::function<void()> run;
  } operations[] = {
      {"SetScheduledEvent", [this] { addFresh(); }},
      {"DeleteScheduledEvent", [this] { deleteEvent("E0"); }},
      {"the dialog's save", [this] { saveInDialog("E1", 1); }},
      {"Down", [this] {
         selectRow(0);
         Access::move(x(), false);
       }},
      {"the Delete command", [this] {
         selectRow(0);
         desktop_.messageBoxAnswers = {IDYES};
         Access::deleteCommand(x());
       }},
  };
  for (int count : {10, 100}) {
    for (const auto& operation : operations) {
      SCOPED_TRACE(std::string(operation.what) + " at " + std::to_string(count) + " events");
      load(events(count));
      profile::FaultyFileSystem counting;
      const profile::ScopedFileSystem scoped(counting);
      operation.run();
      EXPECT_EQ(counting.durableWrites(), 1);
      EXPECT_EQ(flaw(readIni()), "");
    }
  }
}

// A write that the store refuses part-way leaves the file as it was: the
// dialog's save after the old node's removal, SetScheduledEvent after its
// first tags, a deletion whose renumbering is refused.
TEST_F(OneWrite, ARefusedWriteLeavesTheFileAsItWas) {
  const struct {
    const char* what;
    DISPID refused;
    const char* path;
    std::function<void()> run;
  } cases[] = {
      {"the dialog's save (its own control refuses)", 0, "",
       [this] {
         TfrmAddEdit dialog(x());
         dialog.SetIniFileAndRoot(iniPath_, "");
         dialog.LoadEvent("E1");
         dialog.FOrder = 1;
         keyhive::KeyhiveWrapper& own = AddEditDlgAccess::keyhive(dialog);
         auto refusing = member_test::RefusingKeyhive::create();
         refusing->real = com::ComPtr<IDispatch>(own.control());
         refusing->refuses = [](DISPID member, const std::string& path) {
           return member == keyhive::DISPID_SetString && path == "Events.E1.Command";
         };
         own.attach(refusing.get());
         dialog.show();
         QTest::mouseClick(dialog.component("btnOK")->widget(), Qt::LeftButton);
         EXPECT_FALSE(dialog.Outcome() && dialog.Outcome()->Accepted);
         EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
         ASSERT_EQ(desktop_.messageBoxes.size(), 1u);
         EXPECT_EQ(desktop_.messageBoxes[0].text, "The event could not be written to the INI file");
       }},
      {"SetScheduledEvent", keyhive::DISPID_SetInt, "Events.Fresh.Period",
       [this] {
         VARIANT_BOOL result = VARIANT_TRUE;
         EXPECT_EQ(add("Fresh", "copy", fqSecond, com::Variant(), com::Variant(), 5, true, &result), S_OK);
         EXPECT_EQ(result, VARIANT_FALSE);
       }},
      {"DeleteScheduledEvent", keyhive::DISPID_SetInt, "Events.E2.Order",
       [this] {
         com::Bstr name("E1");
         VARIANT_BOOL result = VARIANT_TRUE;
         EXPECT_EQ(dual()->DeleteScheduledEvent(name.get(), &result), S_OK);
         EXPECT_EQ(result, VARIANT_FALSE);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string ini = events(3);
    load(ini);
    auto refusing = member_test::RefusingKeyhive::create();
    refusing->real = com::ComPtr<IDispatch>(x().Keyhive.control());
    refusing->refuses = [&](DISPID member, const std::string& path) { return member == c.refused && path == c.path; };
    x().Keyhive.attach(refusing.get());
    desktop_.messageBoxes.clear();
    clearLog();
    c.run();
    x().Keyhive.attach(refusing->real.get());
    EXPECT_EQ(readIni(), ini);
    EXPECT_EQ(rows(), (std::vector<std::string>{"E0", "E1", "E2"}));
    EXPECT_EQ(x().eventRecordCount(), 3u);
  }
}

// A real process that adds, moves, saves in the dialog and deletes an event
// over and over, killed at random moments: the file always holds whole
// events numbered 0 to n - 1, the old ones or the new ones.
TEST_F(OneWrite, KilledProcessLeavesOldOrNewEventsWhole) {
  std::mt19937 random(20261217);
  for (int count : {10, 200}) {
    SCOPED_TRACE(std::to_string(count) + " events");
    load(events(count));
    std::set<std::size_t> sizes;
    for (int round = 0; round < 30; ++round) {
      int ready[2];
      ASSERT_EQ(::pipe(ready), 0);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // Its own copies of the file, from the file the last child left.
        (void)profile::useFileSystem(profile::posixFileSystem());
        setIniFile(iniPath_);
        if (x().eventRecordCount() > static_cast<std::size_t>(count)) deleteEvent("Fresh");
        // The kill's random moment starts from here.
        (void)::write(ready[1], "r", 1);
        for (;;) {
          addFresh();
          selectRow(count);
          Access::move(x(), true);
          saveInDialog("Fresh", count - 1);
          deleteEvent("Fresh");
          if (::testing::Test::HasFailure()) ::_exit(1);
        }
      }
      ::close(ready[1]);
      char byte = 0;
      ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child did not start";
      ::close(ready[0]);
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
      ::kill(child, SIGKILL);
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << WEXITSTATUS(status);
      const std::string ini = readIni();
      ASSERT_EQ(flaw(ini), "") << "round " << round;
      const std::vector<std::string> names = sectionNames(ini);
      sizes.insert(names.size());
      for (int i = 0; i < count; ++i)
        ASSERT_NE(std::find(names.begin(), names.end(), "Events.E" + std::to_string(i)), names.end()) << i;
    }
    EXPECT_TRUE(sizes.count(static_cast<std::size_t>(count)) || sizes.count(static_cast<std::size_t>(count) + 1));
  }
}

}  // namespace
