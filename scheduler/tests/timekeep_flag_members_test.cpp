// The flag, caption and count members: SetEnable's reload and its events,
// the protection flags and their records, NoOfEvents and GetEventNo over
// stored orders with gaps, SetCaption's test order, and names given in
// another letter case than the stored one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "interfaces/timekeep2/timekeep2_dispids.h"
#include "platform/com/tests/dispatch_call.h"
#include "platform/ui/list_view.h"
#include "scheduler/tests/member_test_support.h"

namespace {

using namespace timekeep2;
using member_test::errorLine;
using member_test::MemberTest;
using member_test::sectionKeys;

using Log = std::vector<std::string>;
using Rows = std::vector<std::string>;

// Builds one event section as INI text with CRLF line ends. A negative order leaves the "Order"
// key out, and extra is appended last, so a repeated key follows the fixed one; for example
// event("B","B",1,"Enabled=1\r\n") gives Enabled=TRUE, then Order=1, then Enabled=1.
std::string event(const std::string& name, const std::string& caption, int order, const std::string& extra = {}) {
  std::string s = "[Events." + name + "]\r\nCaption=" + caption + "\r\nCommand=cmd" + name +
                  "\r\nFrequency=2\r\nTime=\r\nPeriod=5\r\nEnabled=TRUE\r\n";
  if (order >= 0) s += "Order=" + std::to_string(order) + "\r\n";
  return s + extra;
}

// sectionKeys yields whole "key=value" lines, so a match needs the value too, as in
// "Enabled=FALSE"; a key with a different value counts as absent.
bool hasKey(const std::string& ini, const std::string& section, const std::string& key) {
  const std::vector<std::string> keys = sectionKeys(ini, section);
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Each wrapper passes the name as a BSTR and seeds the result with 7, which is neither
// VARIANT_TRUE nor VARIANT_FALSE, so a member that leaves its output unwritten fails the caller's
// check. EXPECT_EQ records a non-S_OK HRESULT without stopping the test, and the seeded value is
// still returned.
class FlagMembers : public MemberTest {
 protected:
  VARIANT_BOOL setEnable(const char* name, bool value) {
    com::Bstr n(name);
    VARIANT_BOOL result = 7;
    EXPECT_EQ(dual()->SetEnable(n.get(), value ? VARIANT_TRUE : VARIANT_FALSE, &result), S_OK);
    return result;
  }
  VARIANT_BOOL setReadOnly(const char* name, bool value) {
    com::Bstr n(name);
    VARIANT_BOOL result = 7;
    EXPECT_EQ(dual()->SetReadOnly(n.get(), value ? VARIANT_TRUE : VARIANT_FALSE, &result), S_OK);
    return result;
  }
  VARIANT_BOOL setPeriodOnly(const char* name, bool value) {
    com::Bstr n(name);
    VARIANT_BOOL result = 7;
    EXPECT_EQ(dual()->SetPeriodConfigurableOnly(n.get(), value ? VARIANT_TRUE : VARIANT_FALSE, &result), S_OK);
    return result;
  }
  VARIANT_BOOL setCaption(const char* name, const char* caption) {
    com::Bstr n(name), c(caption);
    VARIANT_BOOL result = 7;
    EXPECT_EQ(dual()->SetCaption(n.get(), c.get(), &result), S_OK);
    return result;
  }
  VARIANT_BOOL remove(const char* name) {
    com::Bstr n(name);
    VARIANT_BOOL result = 7;
    EXPECT_EQ(dual()->DeleteScheduledEvent(n.get(), &result), S_OK);
    return result;
  }
};

// SetEnable writes the tag, raises OnChangeEvent while the old row shows,
// then reloads: the check box follows and the record starts afresh, also
// when the value does not change.
TEST_F(FlagMembers, SetEnableRaisesBeforeTheReloadAndRestartsTheSchedule) {
  load(event("Backup", "Backup", 0));
  ASSERT_TRUE(list().isChecked(0));
  std::vector<bool> checkedWhenRaised;
  // The handler runs inside SetEnable's OnChangeEvent, so the check box read here is the row as it
  // stood before the reload.
  sink_->onEvent = [&](const std::string& name, const std::vector<std::string>&) {
    if (name == "OnChangeEvent") checkedWhenRaised.push_back(list().isChecked(0));
  };
  EXPECT_EQ(setEnable("Backup", false), VARIANT_TRUE);
  EXPECT_EQ(log(), Log{"OnChangeEvent(Backup)"});
  EXPECT_EQ(checkedWhenRaised, std::vector<bool>{true});
  EXPECT_FALSE(list().isChecked(0));
  ASSERT_NE(record("Backup"), nullptr);
  // The rebuilt record carries the new flag, so the timers skip it from now on.
  EXPECT_FALSE(record("Backup")->Enabled) << "the timers no longer raise it";
  EXPECT_TRUE(hasKey(readIni(), "Events.Backup", "Enabled=FALSE"));

  // The same value again: written, raised, and the first due time is
  // computed anew at the moment of the call.
  const DATE before = record("Backup")->NextTime;
  // Advancing the clock by 10 seconds makes a recomputed due time strictly later than the one
  // taken before, so the EXPECT_GT below passes only if the record was built again.
  clock_.advance(std::chrono::seconds(10));
  clearLog();
  EXPECT_EQ(setEnable("Backup", false), VARIANT_TRUE);
  EXPECT_EQ(log(), Log{"OnChangeEvent(Backup)"});
  ASSERT_NE(record("Backup"), nullptr);
  EXPECT_GT(record("Backup")->NextTime, before);
  // Still one record, so the reload replaced Backup's record instead of adding a second one.
  EXPECT_EQ(TimekeepMembersAccess::records(x()).size(), 1u);
}

// The protection flags patch the records before OnChangeEvent, reload
// nothing, and stop DeleteScheduledEvent (6, then 7).
TEST_F(FlagMembers, ProtectionFlagsPatchRecordsAndStopDeletion) {
  load(event("Backup", "Backup", 0));
  // Taken before the clock moves; if SetReadOnly rebuilt the record, NextTime would follow the
  // clock and differ from this value.
  const DATE due = record("Backup")->NextTime;
  clock_.advance(std::chrono::seconds(10));
  bool patchedWhenRaised = false;
  sink_->onEvent = [&](const std::string& name, const std::vector<std::string>&) {
    // True here shows the record was patched before OnChangeEvent was raised.
    if (name == "OnChangeEvent") patchedWhenRaised = record("Backup")->ReadOnly;
  };
  EXPECT_EQ(setReadOnly("Backup", true), VARIANT_TRUE);
  EXPECT_TRUE(patchedWhenRaised);
  EXPECT_EQ(record("Backup")->NextTime, due) << "no reload";
  // Detached so the remaining OnChangeEvents leave patchedWhenRaised alone.
  sink_->onEvent = nullptr;
  // ReadOnly alone refuses the delete with OnError 6.
  EXPECT_EQ(remove("Backup"), VARIANT_FALSE);
  EXPECT_EQ(setPeriodOnly("Backup", true), VARIANT_TRUE);
  EXPECT_TRUE(record("Backup")->PeriodConfigOnly);
  // With both flags set, one refused delete logs two lines, 6 and then 7.
  EXPECT_EQ(remove("Backup"), VARIANT_FALSE);
  EXPECT_EQ(setReadOnly("Backup", false), VARIANT_TRUE);
  EXPECT_FALSE(record("Backup")->ReadOnly);
  // ReadOnly is cleared, but PeriodConfigOnly still refuses the delete, now with 7 only.
  EXPECT_EQ(remove("Backup"), VARIANT_FALSE);
  // Each accepted set adds one OnChangeEvent, and each refused delete adds one or two OnError
  // lines, in call order.
  EXPECT_EQ(log(), (Log{"OnChangeEvent(Backup)", errorLine(6, "Backup"), "OnChangeEvent(Backup)",
                        errorLine(6, "Backup"), errorLine(7, "Backup"), "OnChangeEvent(Backup)",
                        errorLine(7, "Backup")}));
  const std::string ini = readIni();
  // The flags are stored as TRUE/FALSE text; ReadOnly was last written as FALSE.
  EXPECT_TRUE(hasKey(ini, "Events.Backup", "ReadOnly=FALSE"));
  EXPECT_TRUE(hasKey(ini, "Events.Backup", "PeriodConfigOnly=TRUE"));
}

// A flag set from the container's OnAddedEvent handler is in the store
// before the new event's record is built.
TEST_F(FlagMembers, ReadOnlySetFromOnAddedEventReachesTheNewRecord) {
  load("");
  // Calls SetReadOnly again from inside the add, using the name that OnAddedEvent carries.
  sink_->onEvent = [&](const std::string& name, const std::vector<std::string>& arguments) {
    if (name == "OnAddedEvent") {
      EXPECT_EQ(setReadOnly(arguments.at(0).c_str(), true), VARIANT_TRUE);
    }
  };
  ASSERT_TRUE(add("Backup", fqSecond, "", "", 5));
  ASSERT_NE(record("Backup"), nullptr);
  // The flag survives into the record built after OnAddedEvent, so the record is read from the
  // store after the handler runs.
  EXPECT_TRUE(record("Backup")->ReadOnly);
  // The nested SetReadOnly adds its own OnChangeEvent after OnAddedEvent.
  EXPECT_EQ(log(), (Log{"OnAddedEvent(Backup)", "OnChangeEvent(Backup)"}));
}

TEST_F(FlagMembers, FlagReadsAndMissingEvents) {
  // A stores PeriodConfigOnly as "yes", which reads as false below; B has a second Enabled line
  // after Enabled=TRUE.
  load(event("A", "A", 0, "ReadOnly=TRUE\r\nPeriodConfigOnly=yes\r\n") + event("B", "B", 1, "Enabled=1\r\n"));
  // Each row calls one getter through a pointer to member, so a single loop covers all the getters
  // that share the (BSTR, VARIANT_BOOL*) signature.
  struct Read {
    const char* what;
    HRESULT (ITimekeep2X::*member)(BSTR, VARIANT_BOOL*);
    const char* name;
    VARIANT_BOOL expected;
  };
  const Read reads[] = {
      {"enabled", &ITimekeep2X::GetEnable, "A", VARIANT_TRUE},
      {"read-only", &ITimekeep2X::GetReadOnly, "a", VARIANT_TRUE},
      {"a flag that is no boolean", &ITimekeep2X::GetPeriodConfigurableOnly, "A", VARIANT_FALSE},
      {"a missing flag", &ITimekeep2X::GetReadOnly, "B", VARIANT_FALSE},
  };
  for (const Read& r : reads) {
    SCOPED_TRACE(r.what);
    com::Bstr name(r.name);
    VARIANT_BOOL value = 7;
    EXPECT_EQ((dual()->*r.member)(name.get(), &value), S_OK);
    EXPECT_EQ(value, r.expected);
  }
  // Successful reads raise nothing.
  EXPECT_TRUE(log().empty());

  // Every member that names an event refuses a missing one with OnError 2.
  const std::string before = readIni();
  // Every call below names an event the store lacks.
  com::Bstr missing("Missing");
  VARIANT_BOOL value = 7;
  BSTR caption = nullptr;
  EXPECT_EQ(dual()->GetEnable(missing.get(), &value), S_OK);
  EXPECT_EQ(dual()->GetReadOnly(missing.get(), &value), S_OK);
  EXPECT_EQ(dual()->GetPeriodConfigurableOnly(missing.get(), &value), S_OK);
  // The three getters share one output variable, and it ends as VARIANT_FALSE.
  EXPECT_EQ(value, VARIANT_FALSE);
  EXPECT_EQ(dual()->GetCaption(missing.get(), &caption), S_OK);
  EXPECT_EQ(caption, nullptr);
  EXPECT_EQ(setEnable("Missing", true), VARIANT_FALSE);
  EXPECT_EQ(setReadOnly("Missing", true), VARIANT_FALSE);
  EXPECT_EQ(setPeriodOnly("Missing", true), VARIANT_FALSE);
  EXPECT_EQ(setCaption("Missing", "New"), VARIANT_FALSE);
  // Eight calls give eight identical OnError 2 lines, from getters and setters alike.
  EXPECT_EQ(log(), Log(8, errorLine(2, "Missing")));
  // The refused setters leave the file byte for byte as it was.
  EXPECT_EQ(readIni(), before);

  // By DISPID.
  auto late = com_test::call(dual(), DISPID_GetEnable, {com::Variant::fromString("B")});
  // Called late-bound by DISPID on B, whose section holds both Enabled=TRUE and Enabled=1; the
  // result is true.
  EXPECT_EQ(late.hr, S_OK);
  EXPECT_EQ(late.result.get().boolVal, VARIANT_TRUE);
}

// NoOfEvents counts the event nodes in the store, also one whose caption
// is missing until a load removes it.
TEST_F(FlagMembers, NoOfEventsCountsTheNodes) {
  // Three event sections plus an unrelated [Other] section, which is not counted.
  load(event("A", "A", 0) + event("B", "B", 1) + event("C", "C", 2) + "[Other]\r\nk=v\r\n");
  LONG count = -1;
  ASSERT_EQ(dual()->get_NoOfEvents(&count), S_OK);
  EXPECT_EQ(count, 3);
  // Written to the file directly, with no load; D has no Caption key.
  writeIni(readIni() + "[Events.D]\r\nCommand=x\r\n");
  ASSERT_EQ(dual()->get_NoOfEvents(&count), S_OK);
  // D counts as a node although it lacks a caption.
  EXPECT_EQ(count, 4) << "counted until the next load";
  // Setting the same path again loads the file, and after that the count is 3: D is gone.
  setIniFile(iniPath_);
  auto late = com_test::get(dual(), DISPID_NoOfEvents);
  EXPECT_EQ(late.hr, S_OK);
  // The property is read late-bound, and its value is compared as text.
  EXPECT_EQ(com_test::text(late.result), "3");
  // A bare [Events] section holding only a key contains no event nodes.
  load("[Events]\r\nk=v\r\n");
  ASSERT_EQ(dual()->get_NoOfEvents(&count), S_OK);
  EXPECT_EQ(count, 0) << "tags only";
  EXPECT_TRUE(log().empty());
}

// GetEventNo goes by the stored orders, not by the rows.
TEST_F(FlagMembers, GetEventNoFindsStoredOrders) {
  // The stored orders are 0 and 2, leaving a gap at 1.
  load(event("First", "First", 0) + event("Third", "Third", 2));
  // Loose has no Order key and Twin repeats order 2; both are added to the file after the load.
  writeIni(readIni() + event("Loose", "Loose", -1) + event("Twin", "Twin", 2));  // no reload: orders stay
  struct Row {
    LONG index;
    VARIANT_BOOL result;
    std::string name;
  };
  // Index 1 falls in the gap and fails, 2 gives Third, 3 and 4 find nothing, and -1 gives Loose,
  // the event with no Order key.
  const Row table[] = {
      {0, VARIANT_TRUE, "First"},  {1, VARIANT_FALSE, ""},  {2, VARIANT_TRUE, "Third"},
      {3, VARIANT_FALSE, ""},      {4, VARIANT_FALSE, ""},  {-1, VARIANT_TRUE, "Loose"},
      {-2, VARIANT_FALSE, ""},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.index);
    BSTR name = nullptr;
    VARIANT_BOOL result = 7;
    EXPECT_EQ(dual()->GetEventNo(row.index, &name, &result), S_OK);
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(com::bstrToUtf8(name), row.name);
    // The caller owns the returned BSTR, so it is freed each round; SysFreeString ignores null.
    SysFreeString(name);
  }
  // By DISPID, with the name by reference.
  BSTR name = nullptr;
  // The name is passed as a by-reference BSTR, so the DISPID path writes it back into name.
  auto late = com_test::call(dual(), DISPID_GetEventNo,
                             {com::Variant::fromLong(2), com::Variant::reference(VT_BSTR, &name)});
  EXPECT_EQ(late.hr, S_OK);
  EXPECT_EQ(com::bstrToUtf8(name), "Third");
  SysFreeString(name);
  EXPECT_TRUE(log().empty());
}

// SetCaption: the caption's "." before existence, existence before the
// caption test; the event's own caption is not taken.
TEST_F(FlagMembers, SetCaptionTestsInOrder) {
  // Captions differ from names (A is Alpha), so a caption test can be told apart from a name test.
  load(event("A", "Alpha", 0) + event("B", "Beta", 1));
  const std::string before = readIni();
  struct Refusal {
    const char* what;
    const char* name;
    const char* caption;
    Log log;
  };
  // A dot on a missing event gives 5 rather than 2, so the dot test comes first. A missing event
  // gives 2 before any caption test. "ERROR" is refused without any OnError line.
  const Refusal refusals[] = {
      {"a dot on a missing event", "Missing", "a.b", {errorLine(5, "a.b")}},
      {"a missing event", "Missing", "Gamma", {errorLine(2, "Missing")}},
      {"another event's caption", "A", "Beta", {errorLine(3, "Beta")}},
      {"the text of a missing caption", "A", "ERROR", {}},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    clearLog();
    // Every refusal returns false and leaves the file as it was.
    EXPECT_EQ(setCaption(r.name, r.caption), VARIANT_FALSE);
    EXPECT_EQ(log(), r.log);
    EXPECT_EQ(readIni(), before);
  }

  Rows rowsWhenRaised;
  sink_->onEvent = [&](const std::string& name, const std::vector<std::string>&) {
    // This snapshot is taken during OnChangeEvent, before the reload.
    if (name == "OnChangeEvent") rowsWhenRaised = rows();
  };
  struct Change {
    const char* what;
    const char* caption;
    Rows rows;
  };
  // The event's own current caption and the empty caption are both accepted.
  const Change changes[] = {
      {"the event's own caption", "Alpha", {"Alpha", "Beta"}},
      {"a new caption", "Gamma", {"Gamma", "Beta"}},
      {"the empty caption", "", {"", "Beta"}},
  };
  // previous holds the rows before each change, so the check below shows the event fired on the
  // old list.
  Rows previous = rows();
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    clearLog();
    EXPECT_EQ(setCaption("A", c.caption), VARIANT_TRUE);
    EXPECT_EQ(log(), Log{"OnChangeEvent(A)"});
    EXPECT_EQ(rowsWhenRaised, previous) << "raised before the reload";
    EXPECT_EQ(rows(), c.rows);
    ASSERT_NE(record("A"), nullptr);
    EXPECT_EQ(record("A")->Caption, c.caption);
    BSTR read = nullptr;
    com::Bstr a("A");
    ASSERT_EQ(dual()->GetCaption(a.get(), &read), S_OK);
    EXPECT_EQ(com::bstrToUtf8(read), c.caption);
    SysFreeString(read);
    // The rows after this change become the "before" rows of the next one.
    previous = rows();
  }
}

// A name given in another case than the stored one reaches the stored
// event's node and records; the events raised carry the caller's text.
TEST_F(FlagMembers, NamesInAnotherCaseUseTheStoredSpelling) {
  // A second event lets the record count tell a rebuild apart from an added record.
  load(event("Backup", "Backup", 0) + event("Other", "Other", 1));
  clock_.advance(std::chrono::seconds(10));
  // The name is given in lower case; the stored event is "Backup".
  EXPECT_EQ(setEnable("backup", false), VARIANT_TRUE);
  ASSERT_NE(record("Backup"), nullptr);
  EXPECT_FALSE(record("Backup")->Enabled) << "the stored event's record was rebuilt";
  // There are still 2 records, so Backup's record was replaced and no "backup" record was added.
  EXPECT_EQ(TimekeepMembersAccess::records(x()).size(), 2u);

  EXPECT_EQ(setReadOnly("BACKUP", true), VARIANT_TRUE);
  EXPECT_TRUE(record("Backup")->ReadOnly);
  // The flag is reset so the delete at the end is not refused.
  EXPECT_EQ(setReadOnly("BACKUP", false), VARIANT_TRUE);
  EXPECT_EQ(setPeriodOnly("bAckup", true), VARIANT_TRUE);
  EXPECT_TRUE(record("Backup")->PeriodConfigOnly);
  EXPECT_EQ(setPeriodOnly("bAckup", false), VARIANT_TRUE);

  // Backup's own caption does not count as another event's caption, even when the name is given in
  // another case.
  EXPECT_EQ(setCaption("backup", "Backup"), VARIANT_TRUE) << "its own caption is not another event's";
  EXPECT_EQ(setCaption("backup", "Nightly"), VARIANT_TRUE);
  EXPECT_EQ(record("Backup")->Caption, "Nightly");

  // Deleted by an upper-case name, which removes the section, the record and the row.
  EXPECT_EQ(remove("BACKUP"), VARIANT_TRUE);
  EXPECT_EQ(record("Backup"), nullptr) << "no record goes on firing";
  EXPECT_EQ(TimekeepMembersAccess::records(x()).size(), 1u);
  EXPECT_TRUE(sectionKeys(readIni(), "Events.Backup").empty());
  EXPECT_EQ(rows(), Rows{"Other"});
  // Every event carries the name text exactly as the caller passed it.
  EXPECT_EQ(log(), (Log{"OnChangeEvent(backup)", "OnChangeEvent(BACKUP)", "OnChangeEvent(BACKUP)",
                        "OnChangeEvent(bAckup)", "OnChangeEvent(bAckup)", "OnChangeEvent(backup)",
                        "OnChangeEvent(backup)", "OnDeletedEvent(BACKUP)"}));
}

}  // namespace
