// Writes that the store refuses: the member ends with false, raises no
// OnAddedEvent, OnChangeEvent or OnDeletedEvent, leaves no half-written
// event and changes no row or record. Refusals come from a Keyhive control
// that refuses chosen calls, and from a real read-only INI file used by a
// child process that is not root.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "interfaces/keyhive/keyhive_dispids.h"
#include "scheduler/tests/member_test_support.h"

namespace {

using namespace timekeep2;
using member_test::MemberTest;
using member_test::sectionKeys;
using member_test::sectionNames;

using Log = std::vector<std::string>;


bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

const std::string kBackup =
    "[Events.Backup]\r\nCaption=Backup\r\nCommand=copy\r\nFrequency=2\r\nTime=\r\nPeriod=5\r\nOrder=0\r\n"
    "Enabled=TRUE\r\n";

class StoreFailures : public MemberTest {};

TEST_F(StoreFailures, RefusedWritesEndTheMemberWithFalse) {
  using keyhive::DISPID_AddNode;
  using keyhive::DISPID_DeleteNode;
  using keyhive::DISPID_SetBool;
  using keyhive::DISPID_SetInt;
  using keyhive::DISPID_SetString;
  struct Row {
    const char* what;
    DISPID refused;
    const char* pathTail;  // the refused call's path ends so
    std::function<VARIANT_BOOL(ITimekeep2X*)> call;
  };
  auto adding = [this](ITimekeep2X*) {
    VARIANT_BOOL result = 7;
    EXPECT_EQ(add("New", "copy", fqOnce, com::Variant::fromString("03/05/2003"), com::Variant::fromString("08:00"),
                  0, true, &result),
              S_OK);
    return result;
  };
  auto onBackup = [](HRESULT (ITimekeep2X::*member)(BSTR, VARIANT_BOOL, VARIANT_BOOL*)) {
    return [member](ITimekeep2X* x) {
      com::Bstr name("Backup");
      VARIANT_BOOL result = 7;
      EXPECT_EQ((x->*member)(name.get(), VARIANT_FALSE, &result), S_OK);
      return result;
    };
  };
  const Row table[] = {
      {"the new node", DISPID_AddNode, "Events.New", adding},
      {"the first tag", DISPID_SetString, ".Caption", adding},
      {"a tag in the middle", DISPID_SetString, ".Month", adding},
      {"an integer tag", DISPID_SetInt, ".Order", adding},
      {"the last tag", DISPID_SetBool, ".Enabled", adding},
      {"SetEnable", DISPID_SetBool, ".Enabled", onBackup(&ITimekeep2X::SetEnable)},
      {"SetReadOnly", DISPID_SetBool, ".ReadOnly", onBackup(&ITimekeep2X::SetReadOnly)},
      {"SetPeriodConfigurableOnly", DISPID_SetBool, ".PeriodConfigOnly",
       onBackup(&ITimekeep2X::SetPeriodConfigurableOnly)},
      {"SetCaption", DISPID_SetString, ".Caption",
       [](ITimekeep2X* x) {
         com::Bstr name("Backup"), caption("Nightly");
         VARIANT_BOOL result = 7;
         EXPECT_EQ(x->SetCaption(name.get(), caption.get(), &result), S_OK);
         return result;
       }},
      {"DeleteScheduledEvent", DISPID_DeleteNode, "Events.Backup",
       [](ITimekeep2X* x) {
         com::Bstr name("Backup");
         VARIANT_BOOL result = 7;
         EXPECT_EQ(x->DeleteScheduledEvent(name.get(), &result), S_OK);
         return result;
       }},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.what);
    load(kBackup);
    auto refusing = member_test::RefusingKeyhive::create();
    refusing->real = com::ComPtr<IDispatch>(x().Keyhive.control());
    int refusals = 0;
    refusing->refuses = [&](DISPID member, const std::string& path) {
      const bool refuse = member == row.refused && endsWith(path, row.pathTail);
      refusals += refuse;
      return refuse;
    };
    x().Keyhive.attach(refusing.get());
    const EventRec before = *record("Backup");
    clearLog();
    EXPECT_EQ(row.call(dual()), VARIANT_FALSE);
    x().Keyhive.attach(refusing->real.get());
    EXPECT_EQ(refusals, 1);
    EXPECT_TRUE(log().empty());
    const std::string ini = readIni();
    EXPECT_EQ(sectionNames(ini), std::vector<std::string>{"Events.Backup"}) << "no half-written event: " << ini;
    EXPECT_EQ(sectionKeys(ini, "Events.Backup"), sectionKeys(kBackup, "Events.Backup"));
    EXPECT_EQ(rows(), std::vector<std::string>{"Backup"});
    ASSERT_NE(record("Backup"), nullptr);
    EXPECT_EQ(record("Backup")->Caption, before.Caption);
    EXPECT_EQ(record("Backup")->Enabled, before.Enabled);
    EXPECT_EQ(record("Backup")->ReadOnly, before.ReadOnly);
    EXPECT_EQ(record("Backup")->NextTime, before.NextTime);
  }
}

// The store takes no name with a blank at either end (the INI file would
// hold it trimmed, as another name): adding "Backup " ends with false and
// raises nothing, so no member ever finds an event it was not told about,
// and the event "Backup" is never taken for it.
TEST_F(StoreFailures, EventNameWithABlankAtAnEndIsNeverAdded) {
  load(kBackup);
  for (const char* name : {"Backup ", "Fresh ", "Fresh\t"}) {
    SCOPED_TRACE(name);
    clearLog();
    VARIANT_BOOL result = 7;
    EXPECT_EQ(add(name, "copy", fqSecond, com::Variant(), com::Variant(), 1, true, &result), S_OK);
    EXPECT_EQ(result, VARIANT_FALSE);
    com::Bstr bname(name);
    EXPECT_EQ(dual()->IsScheduledEvent(bname.get(), &result), S_OK);
    EXPECT_EQ(result, VARIANT_FALSE);
    EXPECT_EQ(dual()->DeleteScheduledEvent(bname.get(), &result), S_OK);
    EXPECT_EQ(result, VARIANT_FALSE);
    EXPECT_EQ(log(), std::vector<std::string>{member_test::errorLine(2, name)}) << "only the delete's OnError 2";
    EXPECT_EQ(readIni(), kBackup);
    EXPECT_EQ(rows(), std::vector<std::string>{"Backup"});
  }
}

// A real read-only file, used by a child that drops root's privileges
// (root would write it all the same). The child reports through its exit
// code: one bit per member that did not refuse cleanly.
TEST_F(StoreFailures, ReadOnlyFileRefusesEveryChange) {
  char made[] = "/tmp/timekeep-members-XXXXXX";
  ASSERT_NE(::mkdtemp(made), nullptr);
  const std::string folder = made;
  ::chmod(folder.c_str(), 0755);
  const std::string file = folder + "/Timekeep.ini";
  scheduler_test::writeFile(file, kBackup);
  ::chmod(file.c_str(), 0444);
  setIniFile(file);
  ASSERT_EQ(rows(), std::vector<std::string>{"Backup"});
  clearLog();

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
    int failures = 0;
    ITimekeep2X* x = dual();
    com::Bstr backup("Backup"), fresh("Fresh"), command("copy"), caption("Nightly");
    VARIANT_BOOL result = VARIANT_FALSE;
    const com::Variant none;
    if (x->SetScheduledEvent(fresh.get(), command.get(), fqSecond, none.get(), none.get(), 1, VARIANT_TRUE,
                             &result) != S_OK || result != VARIANT_FALSE)
      failures |= 1;
    if (x->SetEnable(backup.get(), VARIANT_FALSE, &result) != S_OK || result != VARIANT_FALSE) failures |= 2;
    if (x->SetCaption(backup.get(), caption.get(), &result) != S_OK || result != VARIANT_FALSE) failures |= 4;
    if (x->DeleteScheduledEvent(backup.get(), &result) != S_OK || result != VARIANT_FALSE) failures |= 8;
    if (!log().empty()) failures |= 16;
    if (rows() != std::vector<std::string>{"Backup"}) failures |= 32;
    ::_exit(failures);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(scheduler_test::readFile(file), kBackup);
  std::filesystem::remove_all(folder);
}

}  // namespace
