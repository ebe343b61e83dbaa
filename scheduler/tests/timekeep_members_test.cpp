// The event members that add, test, read, delete and execute one event:
// what every member shares (initial results, OnError 0 without IniFile), the order
// of SetScheduledEvent's tests, the keys an add writes, GetScheduledEvent's
// outputs, deletion of protected events and Execute by caption and
// selected row; early-bound and by DISPID.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "interfaces/timekeep2/timekeep2_dispids.h"
#include "platform/com/error_info.h"
#include "platform/com/tests/dispatch_call.h"
#include "platform/rtl/date_time.h"
#include "platform/ui/list_view.h"
#include "scheduler/tests/member_test_support.h"

namespace {

using namespace timekeep2;
using member_test::errorLine;
using member_test::MemberTest;
using member_test::sectionKeys;

using Keys = std::vector<std::string>;
using Log = std::vector<std::string>;

// Shorthand for a string variant.
com::Variant text(const std::string& value) { return com::Variant::fromString(value); }

// Returns the pending error description when takeErrorInfo reports one, and "(none)" otherwise, so
// a missing error shows up as distinct text in a failed check.
std::string takeDescription() {
  com::ErrorInfo info;
  return com::takeErrorInfo(info) ? info.description : std::string("(none)");
}

// The same section builder as the flag tests, but with Period=1.
std::string event(const std::string& name, const std::string& caption, int order, const std::string& extra = {}) {
  std::string s = "[Events." + name + "]\r\nCaption=" + caption + "\r\nCommand=cmd" + name +
                  "\r\nFrequency=2\r\nTime=\r\nPeriod=1\r\nEnabled=TRUE\r\n";
  if (order >= 0) s += "Order=" + std::to_string(order) + "\r\n";
  return s + extra;
}

// The base fixture, with no extra helpers.
class EventMembers : public MemberTest {};

// Every member of the event family, without IniFile: S_OK, its initial
// results and exactly one OnError 0 with an empty name; nothing is written.
TEST_F(EventMembers, WithoutIniFileEveryMemberRaisesOneOnError0) {
  // No load happens in this test, so no IniFile is set.
  ITimekeep2X* x = dual();
  com::Bstr name("Backup"), other("Other");
  struct Row {
    const char* member;
    // Each lambda seeds the outputs with values that are not initial and returns true only when
    // the call gives S_OK and every output has been reset.
    std::function<bool()> callGivesInitialResults;
  };
  const Row table[] = {
      {"IsScheduledEvent", [&] { VARIANT_BOOL r = VARIANT_TRUE; return x->IsScheduledEvent(name.get(), &r) == S_OK && r == VARIANT_FALSE; }},
      {"SetScheduledEvent", [&] { VARIANT_BOOL r = VARIANT_TRUE;
         return add("Backup", "copy", fqSecond, {}, {}, 1, true, &r) == S_OK && r == VARIANT_FALSE; }},
      {"GetScheduledEvent", [&] {
         // The seeds fqMonth, VT_I4 5 and period 9 must come back as fqOnce, VT_EMPTY and 0. d and
         // t hold no resources, so they need no clearing.
         BSTR command = nullptr; FrequencyEnum f = fqMonth; VARIANT d, t;
         d.vt = t.vt = VT_I4; d.lVal = t.lVal = 5;
         LONG period = 9; VARIANT_BOOL enabled = VARIANT_TRUE, r = VARIANT_TRUE;
         const HRESULT hr = x->GetScheduledEvent(name.get(), &command, &f, &d, &t, &period, &enabled, &r);
         return hr == S_OK && command == nullptr && f == fqOnce && d.vt == VT_EMPTY && t.vt == VT_EMPTY &&
                period == 0 && enabled == VARIANT_FALSE && r == VARIANT_FALSE; }},
      {"DeleteScheduledEvent", [&] { VARIANT_BOOL r = VARIANT_TRUE; return x->DeleteScheduledEvent(name.get(), &r) == S_OK && r == VARIANT_FALSE; }},
      {"Execute", [&] { VARIANT_BOOL r = VARIANT_TRUE; return x->Execute(name.get(), &r) == S_OK && r == VARIANT_FALSE; }},
      {"SetEnable", [&] { VARIANT_BOOL r = VARIANT_TRUE; return x->SetEnable(name.get(), VARIANT_TRUE, &r) == S_OK && r == VARIANT_FALSE; }},
      {"SetReadOnly", [&] { VARIANT_BOOL r = VARIANT_TRUE; return x->SetReadOnly(name.get(), VARIANT_TRUE, &r) == S_OK && r == VARIANT_FALSE; }},
      {"SetPeriodConfigurableOnly", [&] { VARIANT_BOOL r = VARIANT_TRUE;
         return x->SetPeriodConfigurableOnly(name.get(), VARIANT_TRUE, &r) == S_OK && r == VARIANT_FALSE; }},
      {"GetReadOnly", [&] { VARIANT_BOOL v = VARIANT_TRUE; return x->GetReadOnly(name.get(), &v) == S_OK && v == VARIANT_FALSE; }},
      {"GetPeriodConfigurableOnly", [&] { VARIANT_BOOL v = VARIANT_TRUE;
         return x->GetPeriodConfigurableOnly(name.get(), &v) == S_OK && v == VARIANT_FALSE; }},
      {"GetEnable", [&] { VARIANT_BOOL v = VARIANT_TRUE; return x->GetEnable(name.get(), &v) == S_OK && v == VARIANT_FALSE; }},
      {"NoOfEvents", [&] { LONG n = 7; return x->get_NoOfEvents(&n) == S_OK && n == 0; }},
      {"GetEventNo", [&] { BSTR n = nullptr; VARIANT_BOOL r = VARIANT_TRUE;
         return x->GetEventNo(0, &n, &r) == S_OK && n == nullptr && r == VARIANT_FALSE; }},
      {"SetCaption", [&] { VARIANT_BOOL r = VARIANT_TRUE; return x->SetCaption(name.get(), other.get(), &r) == S_OK && r == VARIANT_FALSE; }},
      {"GetCaption", [&] { BSTR c = nullptr; return x->GetCaption(name.get(), &c) == S_OK && c == nullptr; }},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.member);
    clearLog();
    EXPECT_TRUE(row.callGivesInitialResults());
    // Exactly one OnError 0 per call, with an empty name.
    EXPECT_EQ(log(), Log{errorLine(0, "")});
  }
  // Fixes the text that errorLine builds for code 0.
  EXPECT_EQ(errorLine(0, ""), "OnError(0, , No .ini file is defined)");

  // Late-bound, the same.
  clearLog();
  // SetScheduledEvent takes seven arguments; empty variants stand in for date and time.
  auto added = com_test::call(x, DISPID_SetScheduledEvent,
                              {text("Backup"), text("copy"), com::Variant::fromLong(fqSecond), com::Variant(),
                               com::Variant(), com::Variant::fromLong(1), com::Variant::fromBool(true)});
  EXPECT_EQ(added.hr, S_OK);
  EXPECT_EQ(added.result.type(), VT_BOOL);
  EXPECT_EQ(added.result.get().boolVal, VARIANT_FALSE);
  auto count = com_test::get(x, DISPID_NoOfEvents);
  EXPECT_EQ(count.hr, S_OK);
  EXPECT_EQ(com_test::text(count.result), "0");
  // Two late-bound calls give two OnError 0 lines.
  EXPECT_EQ(log(), (Log{errorLine(0, ""), errorLine(0, "")}));
}

// The tests of SetScheduledEvent in their order: the name's "." first, then
// the unusable names, the schedule, existence (ignoring case), the caption;
// a refusal writes nothing.
TEST_F(EventMembers, SetScheduledEventTestsInOrder) {
  // Other's caption is X and Third's caption is Other, so "Other" collides as a name and "X"
  // collides only as a caption.
  load(event("Backup", "Backup", 0) + event("Other", "X", 1) + event("Third", "Other", 2));
  const std::string before = readIni();
  // An empty variant used wherever no date or time is given.
  const com::Variant none;
  struct Row {
    const char* what;
    std::string name;
    LONG frequency;
    com::Variant date;
    com::Variant time;
    LONG period;
    HRESULT hr;
    Log log;
    std::string description;
  };
  // S_OK rows refuse through OnError or silently, while E_UNEXPECTED rows fail the call with the
  // error description shown. For "a dot before an invalid schedule", a.b with time "abc" gives
  // OnError 4, not E_UNEXPECTED, so the dot is tested before the time is parsed. For "the schedule
  // before existence", Backup exists, yet 25:00 is refused with no OnError 1.
  const Row table[] = {
      {"a dot before an invalid schedule", "a.b", fqMinute, none, text("abc"), 0, S_OK, {errorLine(4, "a.b")}, ""},
      {"a dot anywhere", ".b", fqSecond, none, none, 1, S_OK, {errorLine(4, ".b")}, ""},
      {"the schedule before existence", "Backup", fqDay, none, text("25:00"), 0, S_OK, {}, ""},
      {"existence ignores case", "backup", fqDay, none, text("08:00:00"), 0, S_OK, {errorLine(1, "backup")}, ""},
      {"existence before the caption", "Other", fqDay, none, text("08:00:00"), 0, S_OK, {errorLine(1, "Other")}, ""},
      {"another event's caption", "X", fqDay, none, text("08:00:00"), 0, S_OK, {errorLine(3, "X")}, ""},
      {"seconds past that are no integer", "M", fqMinute, none, text("abc"), 0, E_UNEXPECTED, {},
       "'abc' is not a valid integer value"},
      {"a real number of minutes", "M", fqHour, none, com::Variant::fromDouble(2.5), 0, E_UNEXPECTED, {},
       "'2.5' is not a valid integer value"},
      {"minutes past above 59", "M", fqHour, none, text("60"), 0, S_OK, {}, ""},
      {"a negative period", "M", fqSecond, none, none, -1, S_OK, {}, ""},
      {"a day of month 32", "M", fqMonth, text("32"), text("08:00:00"), 0, S_OK, {}, ""},
      {"a day of month 0", "M", fqMonth, text("0"), text("08:00:00"), 0, S_OK, {}, ""},
      {"a day of month that is no integer", "M", fqMonth, text("x"), text("08:00:00"), 0, E_UNEXPECTED, {},
       "'x' is not a valid integer value"},
      {"a once date that is no date", "M", fqOnce, text("02/30/2024"), text("08:00:00"), 0, S_OK, {}, ""},
      {"a weekday that holds no number", "M", fqWeek, text("abc"), text("08:00:00"), 0, E_UNEXPECTED, {},
       "Invalid variant type conversion"},
      {"a boolean time", "M", fqSecond, none, com::Variant::fromBool(true), 0, E_UNEXPECTED, {},
       "Invalid variant type conversion"},
      {"the empty name", "", fqSecond, none, none, 1, S_OK, {}, ""},
      {"the name ERROR", "ERROR", fqSecond, none, none, 1, S_OK, {}, ""},
      {"a name with a semicolon", "a;b", fqSecond, none, none, 1, S_OK, {}, ""},
      {"a name with a colon", "a:b", fqSecond, none, none, 1, S_OK, {}, ""},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.what);
    clearLog();
    // Cleared so a row cannot take a description left over from an earlier row.
    com::clearErrorInfo();
    VARIANT_BOOL result = VARIANT_TRUE;
    EXPECT_EQ(add(row.name, "copy", row.frequency, row.date, row.time, row.period, true, &result), row.hr);
    // Every row is refused.
    EXPECT_EQ(result, VARIANT_FALSE);
    EXPECT_EQ(log(), row.log);
    if (FAILED(row.hr)) {
      EXPECT_EQ(takeDescription(), row.description);
    }
    // No refusal, whatever its kind, writes to the file.
    EXPECT_EQ(readIni(), before) << "nothing written";
  }
  // The rows are unchanged, in their stored order.
  EXPECT_EQ(rows(), (std::vector<std::string>{"Backup", "X", "Other"}));
}

// The keys an add writes, in order, for each frequency; "Order" is the
// number of rows before the add.
TEST_F(EventMembers, AddWritesTheKeysOfItsFrequencyInOrder) {
  // Two events, so every add here writes Order=2.
  const std::string twoEvents = event("A", "A", 0) + event("B", "B", 1);
  const com::Variant none;
  struct Row {
    const char* what;
    LONG frequency;
    com::Variant date;
    com::Variant time;
    LONG period;
    bool enabled;
    Keys schedule;  // between Frequency and Order
  };
  // fqOnce splits the date into Year, Month and Day with two-digit month and day, whether it comes
  // from text or from a date value. Time is written as given ("8:30"). Seconds, frequency 9 and
  // frequency -1 drop the date they were given, and week and month write it as DayOfWeek or
  // DayOfMonth unchecked (9 passes).
  const Row table[] = {
      {"once", fqOnce, text("03/05/2003"), text("08:30:00"), 0, true,
       {"Frequency=0", "Year=2003", "Month=03", "Day=05", "Time=08:30:00", "Period=0"}},
      {"once from a date value", fqOnce, com::Variant::fromDate(rtl::encodeDate(2003, 3, 5)), text("8:30"), 0, true,
       {"Frequency=0", "Year=2003", "Month=03", "Day=05", "Time=8:30", "Period=0"}},
      {"hundreds of ms", fqMilliSec, none, none, 5, false, {"Frequency=1", "Time=", "Period=5"}},
      {"seconds", fqSecond, text("ignored"), none, 0, true, {"Frequency=2", "Time=", "Period=0"}},
      {"minutes", fqMinute, none, com::Variant::fromLong(30), 2, true, {"Frequency=3", "Time=30", "Period=2"}},
      {"hours", fqHour, none, text("15"), 3, true, {"Frequency=4", "Time=15", "Period=3"}},
      {"days", fqDay, none, text("08:00:00"), 0, true, {"Frequency=5", "Time=08:00:00", "Period=0"}},
      {"weeks", fqWeek, text("3"), text("08:30:00"), 0, true,
       {"Frequency=6", "DayOfWeek=3", "Time=08:30:00", "Period=0"}},
      {"weekday 9", fqWeek, com::Variant::fromLong(9), text("08:30:00"), 0, true,
       {"Frequency=6", "DayOfWeek=9", "Time=08:30:00", "Period=0"}},
      {"months", fqMonth, text("15"), text("23:59"), 0, true,
       {"Frequency=7", "DayOfMonth=15", "Time=23:59", "Period=0"}},
      {"frequency 9", 9, text("03/05/2003"), text("x"), 4, true, {"Frequency=9", "Time=x", "Period=4"}},
      {"frequency -1", -1, text("1"), text("y"), 0, true, {"Frequency=-1", "Time=y", "Period=0"}},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.what);
    // Each row starts from the same two events, so Backup is always new and gets Order=2.
    load(twoEvents);
    clearLog();
    VARIANT_BOOL result = VARIANT_FALSE;
    ASSERT_EQ(add("Backup", "copy", row.frequency, row.date, row.time, row.period, row.enabled, &result), S_OK);
    EXPECT_EQ(result, VARIANT_TRUE);
    // The expected order is Caption, which takes the name, then Command, the schedule keys, Order
    // and Enabled.
    Keys expected{"Caption=Backup", "Command=copy"};
    expected.insert(expected.end(), row.schedule.begin(), row.schedule.end());
    expected.push_back("Order=2");
    expected.push_back(row.enabled ? "Enabled=TRUE" : "Enabled=FALSE");
    EXPECT_EQ(sectionKeys(readIni(), "Events.Backup"), expected);
    EXPECT_EQ(log(), Log{"OnAddedEvent(Backup)"});
  }
}

// A command goes to the file and comes back from it exactly as given: quotes
// around a program or an argument and blanks at its ends stay.
TEST_F(EventMembers, CommandsReadBackAsGiven) {
  // Quoted paths with spaces, a trailing blank, a leading blank and single quotes.
  const std::string commands[] = {"\"/opt/my app/run\" --now", "\"/opt/my app/run\" \"now\"", "run --now ",
                                  " run", "'quoted'"};
  load("");
  int n = 0;
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    // Gives the distinct names E0 to E4, one per command.
    const std::string name = "E" + std::to_string(n++);
    VARIANT_BOOL result = VARIANT_FALSE;
    ASSERT_EQ(add(name, command, fqSecond, com::Variant(), com::Variant(), 1, true, &result), S_OK);
    EXPECT_EQ(result, VARIANT_TRUE);
    ASSERT_NE(record(name), nullptr);
    EXPECT_EQ(record(name)->Command, command) << "as loaded from the file";
  }
}

// OnAddedEvent comes once, before the reload: the handler sees the list
// without the new row; when the call returns the row and its record exist.
TEST_F(EventMembers, OnAddedEventComesBeforeTheNewRow) {
  load("");
  std::vector<std::vector<std::string>> seen;
  sink_->onEvent = [&](const std::string& name, const std::vector<std::string>&) {
    // This snapshot is taken during OnAddedEvent, before the new row exists.
    if (name == "OnAddedEvent") seen.push_back(rows());
  };
  EXPECT_TRUE(add("First", fqSecond, "", "", 1));
  // For seconds the keys are Caption, Command, Frequency, Time, Period and Order, so index 5 is
  // Order, and it is 0 in an empty store.
  EXPECT_EQ(sectionKeys(readIni(), "Events.First").at(5), "Order=0") << "the first event of an empty scheduler";
  EXPECT_TRUE(add("Second", fqDay, "", "08:00:00"));
  // The first handler saw no rows and the second saw only First.
  EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{}, {"First"}}));
  EXPECT_EQ(rows(), (std::vector<std::string>{"First", "Second"}));
  ASSERT_NE(record("Second"), nullptr);
  EXPECT_EQ(record("Second")->Time, "08:00:00");
  EXPECT_EQ(log(), (Log{"OnAddedEvent(First)", "OnAddedEvent(Second)"}));
}

TEST_F(EventMembers, IsScheduledEventIgnoresCaseAndRaisesNothing) {
  // The name is Backup and the caption Nightly: the name matches in any case, and the caption does
  // not match at all.
  load(event("Backup", "Nightly", 0));
  struct Row {
    const char* name;
    VARIANT_BOOL expected;
  };
  for (const Row& row : {Row{"Backup", VARIANT_TRUE}, Row{"BACKUP", VARIANT_TRUE}, Row{"Nightly", VARIANT_FALSE},
                         Row{"Missing", VARIANT_FALSE}}) {
    SCOPED_TRACE(row.name);
    com::Bstr name(row.name);
    VARIANT_BOOL result = 7;
    EXPECT_EQ(dual()->IsScheduledEvent(name.get(), &result), S_OK);
    EXPECT_EQ(result, row.expected);
  }
  auto late = com_test::call(dual(), DISPID_IsScheduledEvent, {text("backup")});
  EXPECT_EQ(late.hr, S_OK);
  EXPECT_EQ(late.result.get().boolVal, VARIANT_TRUE);
  // Lookups raise no events, even for a missing name.
  EXPECT_TRUE(log().empty());
}

// GetScheduledEvent gives what the store holds as text variants and sets
// the control's Caption; a missing event gives the initial results.
TEST_F(EventMembers, GetScheduledEventOutputsAndTheControlsCaption) {
  load("");
  ASSERT_TRUE(add("Once", fqOnce, "03/05/2003", "08:30:00", 0, true));
  ASSERT_TRUE(add("Weekly", fqWeek, "3", "07:00", 0, false));
  ASSERT_TRUE(add("Quick", fqSecond, "", "", 4, true));
  com::Bstr once("Once"), caption("Morning run");
  VARIANT_BOOL ok = VARIANT_FALSE;
  ASSERT_EQ(dual()->SetCaption(once.get(), caption.get(), &ok), S_OK);
  ASSERT_EQ(ok, VARIANT_TRUE);
  // Clears the events from the adds and from SetCaption, so only the missing lookup below logs.
  clearLog();
  struct Row {
    const char* name;
    std::string command;
    FrequencyEnum frequency;
    std::string date;
    std::string time;
    LONG period;
    VARIANT_BOOL enabled;
    std::string caption;
  };
  // "once" and "WEEKLY" check that lookup ignores case. Date and time always come back as text,
  // and Weekly reads back an empty date although it was added with "3".
  const Row table[] = {
      {"once", "run Once", fqOnce, "03/05/2003", "08:30:00", 0, VARIANT_TRUE, "Morning run"},
      {"WEEKLY", "run Weekly", fqWeek, "", "07:00", 0, VARIANT_FALSE, "Weekly"},
      {"Quick", "run Quick", fqSecond, "", "", 4, VARIANT_TRUE, "Quick"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    com::Bstr name(row.name);
    BSTR command = nullptr;
    // The outputs are seeded with values that the call must overwrite.
    FrequencyEnum frequency = fqOnce;
    com::Variant date, time;
    LONG period = -5;
    VARIANT_BOOL enabled = 7, result = VARIANT_FALSE;
    ASSERT_EQ(dual()->GetScheduledEvent(name.get(), &command, &frequency, date.ptr(), time.ptr(), &period, &enabled,
                                        &result),
              S_OK);
    EXPECT_EQ(result, VARIANT_TRUE);
    EXPECT_EQ(com::bstrToUtf8(command), row.command);
    SysFreeString(command);
    EXPECT_EQ(frequency, row.frequency);
    ASSERT_EQ(date.type(), VT_BSTR);
    EXPECT_EQ(com::bstrToUtf8(date.get().bstrVal), row.date);
    ASSERT_EQ(time.type(), VT_BSTR);
    EXPECT_EQ(com::bstrToUtf8(time.get().bstrVal), row.time) << "not ERROR for an empty Time";
    EXPECT_EQ(period, row.period);
    EXPECT_EQ(enabled, row.enabled);
    // Each successful call sets the control's Caption to the event's caption.
    EXPECT_EQ(x().form()->caption(), row.caption);
  }

  // A missing event: OnError 2, the initial results, the Caption unchanged.
  com::Bstr missing("Missing");
  BSTR command = nullptr;
  FrequencyEnum frequency = fqMonth;
  com::Variant date, time;
  LONG period = -5;
  VARIANT_BOOL enabled = VARIANT_TRUE, result = VARIANT_TRUE;
  EXPECT_EQ(dual()->GetScheduledEvent(missing.get(), &command, &frequency, date.ptr(), time.ptr(), &period, &enabled,
                                      &result),
            S_OK);
  EXPECT_EQ(result, VARIANT_FALSE);
  EXPECT_EQ(command, nullptr);
  EXPECT_EQ(frequency, fqOnce);
  EXPECT_EQ(date.type(), VT_EMPTY);
  EXPECT_EQ(time.type(), VT_EMPTY);
  EXPECT_EQ(period, 0);
  EXPECT_EQ(enabled, VARIANT_FALSE);
  // Still "Quick", from the last successful call.
  EXPECT_EQ(x().form()->caption(), "Quick");
  EXPECT_EQ(log(), Log{errorLine(2, "Missing")});

  // Late-bound, with the outputs by reference.
  BSTR lateCommand = nullptr;
  LONG lateFrequency = -1, latePeriod = -1;
  VARIANT lateDate, lateTime;
  VariantInit(&lateDate);
  VariantInit(&lateTime);
  VARIANT_BOOL lateEnabled = 0;
  // Each output is passed by reference with its own type, and frequency is passed as VT_I4.
  auto outcome = com_test::call(dual(), DISPID_GetScheduledEvent,
                                {text("Weekly"), com::Variant::reference(VT_BSTR, &lateCommand),
                                 com::Variant::reference(VT_I4, &lateFrequency),
                                 com::Variant::reference(VT_VARIANT, &lateDate),
                                 com::Variant::reference(VT_VARIANT, &lateTime),
                                 com::Variant::reference(VT_I4, &latePeriod),
                                 com::Variant::reference(VT_BOOL, &lateEnabled)});
  EXPECT_EQ(outcome.hr, S_OK);
  EXPECT_EQ(outcome.result.get().boolVal, VARIANT_TRUE);
  EXPECT_EQ(com::bstrToUtf8(lateCommand), "run Weekly");
  EXPECT_EQ(lateFrequency, fqWeek);
  EXPECT_EQ(lateDate.vt, VT_BSTR);
  EXPECT_EQ(com::bstrToUtf8(lateTime.bstrVal), "07:00");
  EXPECT_EQ(latePeriod, 0);
  EXPECT_EQ(lateEnabled, VARIANT_FALSE);
  // The outputs now belong to the caller and are freed here.
  SysFreeString(lateCommand);
  (void)VariantClear(&lateDate);
  (void)VariantClear(&lateTime);
}

// A protected event stays: OnError 6 for ReadOnly, 7 for
// PeriodConfigOnly, both in that order.
TEST_F(EventMembers, DeleteOfProtectedEventsRefuses) {
  struct Row {
    const char* what;
    std::string flags;
    Log log;
  };
  const Row table[] = {
      {"read-only", "ReadOnly=TRUE\r\n", {errorLine(6, "Backup")}},
      {"period only", "PeriodConfigOnly=TRUE\r\n", {errorLine(7, "Backup")}},
      {"both", "ReadOnly=TRUE\r\nPeriodConfigOnly=TRUE\r\n", {errorLine(6, "Backup"), errorLine(7, "Backup")}},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.what);
    // Each row reloads a single Backup event carrying its flags.
    load(event("Backup", "Backup", 0, row.flags));
    const std::string before = readIni();
    clearLog();
    com::Bstr name("Backup");
    VARIANT_BOOL result = VARIANT_TRUE;
    EXPECT_EQ(dual()->DeleteScheduledEvent(name.get(), &result), S_OK);
    EXPECT_EQ(result, VARIANT_FALSE);
    EXPECT_EQ(log(), row.log);
    // A refusal leaves the file, the row and the record in place.
    EXPECT_EQ(readIni(), before);
    EXPECT_EQ(rows(), std::vector<std::string>{"Backup"});
    EXPECT_NE(record("Backup"), nullptr);
  }
  // Fixes the text that errorLine builds for codes 6 and 7.
  EXPECT_EQ(errorLine(6, "B"), "OnError(6, B, Event is ReadOnly)");
  EXPECT_EQ(errorLine(7, "B"), "OnError(7, B, Event is PeriodConfigurableOnly)");
}

// OnDeletedEvent comes after the rows are rebuilt and the orders rewritten;
// the other events' records stay as they were.
TEST_F(EventMembers, DeleteFromTheMiddleClosesTheGap) {
  load(event("A", "A", 0) + event("B", "B", 1) + event("C", "C", 2));
  const EventRec* a = record("A");
  ASSERT_NE(a, nullptr);
  // Taken before the clock moves 30 seconds, so an unchanged NextTime shows A's record was not
  // built again.
  const DATE aNext = a->NextTime;
  std::vector<std::string> seenRows;
  Keys seenC;
  // Looks at the rows and at C's stored keys while OnDeletedEvent is being raised.
  sink_->onEvent = [&](const std::string& name, const std::vector<std::string>&) {
    if (name != "OnDeletedEvent") return;
    seenRows = rows();
    seenC = sectionKeys(readIni(), "Events.C");
  };
  clock_.advance(std::chrono::seconds(30));
  com::Bstr b("B");
  VARIANT_BOOL result = VARIANT_FALSE;
  ASSERT_EQ(dual()->DeleteScheduledEvent(b.get(), &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  EXPECT_EQ(log(), Log{"OnDeletedEvent(B)"});
  EXPECT_EQ(seenRows, (std::vector<std::string>{"A", "C"}));
  // C had Order=2, and it was renumbered to 1 before the event was raised.
  EXPECT_NE(std::find(seenC.begin(), seenC.end(), "Order=1"), seenC.end());
  EXPECT_TRUE(sectionKeys(readIni(), "Events.B").empty());
  EXPECT_EQ(record("B"), nullptr);
  ASSERT_NE(record("A"), nullptr);
  EXPECT_EQ(record("A")->NextTime, aNext) << "no other record is rebuilt";

  // An event without an "Order" tag is deleted all the same.
  load(event("A", "A", 0) + event("NoOrder", "NoOrder", -1));
  // The delete does not depend on an Order key being present.
  com::Bstr noOrder("NoOrder");
  ASSERT_EQ(dual()->DeleteScheduledEvent(noOrder.get(), &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  EXPECT_EQ(rows(), std::vector<std::string>{"A"});

  // A missing event: OnError 2.
  clearLog();
  // A missing name gives OnError 2 and returns false.
  com::Bstr missing("Missing");
  ASSERT_EQ(dual()->DeleteScheduledEvent(missing.get(), &result), S_OK);
  EXPECT_EQ(result, VARIANT_FALSE);
  EXPECT_EQ(log(), Log{errorLine(2, "Missing")});
}

// A caption in 8-bit text (Latin-1 "Café") is matched as stored when the
// list's order is written back, so the gap closes for it too.
TEST_F(EventMembers, DeleteRenumbersAnEventWithAnEightBitCaption) {
  // Cafe's caption holds the single byte 0xE9.
  load(event("Daily", "Daily", 0) + event("Cafe", "Caf\xE9", 1) + event("Last", "Last", 2));
  com::Bstr daily("Daily");
  VARIANT_BOOL result = VARIANT_FALSE;
  ASSERT_EQ(dual()->DeleteScheduledEvent(daily.get(), &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  const std::string ini = readIni();
  // Deleting Daily, which had order 0, moves Cafe to 0 and Last to 1.
  for (const auto& [name, order] : {std::pair{"Cafe", "Order=0"}, std::pair{"Last", "Order=1"}}) {
    const std::vector<std::string> keys = sectionKeys(ini, std::string("Events.") + name);
    EXPECT_NE(std::find(keys.begin(), keys.end(), order), keys.end()) << name << "\n" << ini;
  }
  EXPECT_NE(ini.find("Caption=Caf\xE9\r\n"), std::string::npos) << "the caption keeps its byte";
  // GetEventNo finds both events by their new orders.
  for (const auto& [index, expected] : {std::pair{0, "Cafe"}, std::pair{1, "Last"}}) {
    com::Bstr name;
    VARIANT_BOOL found = VARIANT_FALSE;
    ASSERT_EQ(dual()->GetEventNo(index, name.put(), &found), S_OK);
    EXPECT_EQ(found, VARIANT_TRUE) << index;
    EXPECT_EQ(name.toUtf8(), expected);
  }
}

// Execute matches the caption exactly and the order with the selected row;
// "Enabled" is not consulted and the walk fires every match.
TEST_F(EventMembers, ExecuteByCaptionAndSelectedRow) {
  // A is disabled, N has no Order, and S1 and S2 share the caption Same and order 5.
  load(event("A", "Alpha", 0, "Enabled=FALSE\r\n") + event("B", "Beta", 1) + event("N", "Nil", -1) +
       event("S1", "Same", 5) + event("S2", "Same", 5));
  struct Row {
    const char* what;
    LONG selected;
    const char* caption;
    VARIANT_BOOL result;
    Log log;
  };
  // With no row selected (-1), only an event without an Order can match. Captions match exactly,
  // in the same case, and names never match. Both events with order 5 fire, in listing order.
  const Row table[] = {
      {"no row selected: only a missing order", -1, "Nil", VARIANT_TRUE, {"OnScheduledEvent(N, cmdN)"}},
      {"no row selected", -1, "Alpha", VARIANT_FALSE, {}},
      {"a disabled event's selected row", 0, "Alpha", VARIANT_TRUE, {"OnScheduledEvent(A, cmdA)"}},
      {"the caption in another case", 0, "alpha", VARIANT_FALSE, {}},
      {"another row selected", 1, "Alpha", VARIANT_FALSE, {}},
      {"the caption of an unselected row", 0, "Beta", VARIANT_FALSE, {}},
      {"a name is no caption", 1, "B", VARIANT_FALSE, {}},
      {"two matches fire in listing order", 5, "Same", VARIANT_TRUE,
       {"OnScheduledEvent(S1, cmdS1)", "OnScheduledEvent(S2, cmdS2)"}},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.what);
    // Sets the selected row directly through the test access class.
    TimekeepMembersAccess::setSelectedIndex(x(), row.selected);
    clearLog();
    com::Bstr caption(row.caption);
    VARIANT_BOOL result = 7;
    EXPECT_EQ(dual()->Execute(caption.get(), &result), S_OK);
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(log(), row.log);
  }
  // By DISPID.
  TimekeepMembersAccess::setSelectedIndex(x(), 1);
  clearLog();
  auto late = com_test::call(dual(), DISPID_Execute, {text("Beta")});
  EXPECT_EQ(late.hr, S_OK);
  EXPECT_EQ(late.result.get().boolVal, VARIANT_TRUE);
  EXPECT_EQ(log(), Log{"OnScheduledEvent(B, cmdB)"});

  // A scheduler without events: OnError 2 with an empty name.
  load("[Other]\r\nk=v\r\n");
  clearLog();
  com::Bstr caption("Alpha");
  VARIANT_BOOL result = VARIANT_TRUE;
  EXPECT_EQ(dual()->Execute(caption.get(), &result), S_OK);
  EXPECT_EQ(result, VARIANT_FALSE);
  EXPECT_EQ(log(), Log{errorLine(2, "")});
}

}  // namespace
