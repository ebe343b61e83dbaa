// Event tag access through a real Keyhive control on a temporary INI file:
// the paths, the written forms and read defaults, one call per field, the
// date tags under two regional settings, the listing and the existence test.
#include <gtest/gtest.h>

#include <ostream>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "interfaces/keyhive/keyhive_dispids.h"
#include "interfaces/keyhive/keyhive_guids.h"
#include "interfaces/keyhive/keyhive_wrapper.h"
#include "interfaces/timekeep2/timekeep2_enums.h"
#include "platform/com/object_creation.h"
#include "platform/control/persist_stream.h"
#include "platform/rtl/errors.h"
#include "platform/rtl/regional_settings.h"
#include "platform/com/error_info.h"
#include "platform/testing/test_support.h"
#include "scheduler/EventSchedule.h"
#include "scheduler/KHVAccess.h"
#include "scheduler/tests/member_test_support.h"
#include "scheduler/tests/scheduler_test_support.h"

namespace {

// Counts the calls that reach the Keyhive control and passes them on.
class CountingKeyhive final : public com::ComObject<CountingKeyhive, IDispatch> {
 public:
  // Wraps another dispatch object. Each Invoke records its DISPID before passing the call on, so
  // tests can check which members a helper calls and how often.
  explicit CountingKeyhive(IDispatch* inner) : inner_(inner) {}
  // The DISPIDs in the order Invoke received them. Tests clear this list before each step they
  // measure.
  std::vector<DISPID> calls;

  // The other IDispatch members pass straight through without counting, so only Invoke calls
  // appear in calls.
  HRESULT GetTypeInfoCount(UINT* count) override { return inner_->GetTypeInfoCount(count); }
  HRESULT GetTypeInfo(UINT i, LCID l, ITypeInfo** t) override { return inner_->GetTypeInfo(i, l, t); }
  HRESULT GetIDsOfNames(const IID& r, LPOLESTR* n, UINT c, LCID l, DISPID* d) override {
    return inner_->GetIDsOfNames(r, n, c, l, d);
  }
  HRESULT Invoke(DISPID id, const IID& r, LCID l, WORD f, DISPPARAMS* p, VARIANT* v, EXCEPINFO* e,
                 UINT* a) override {
    calls.push_back(id);
    return inner_->Invoke(id, r, l, f, p, v, e, a);
  }

 private:
  com::ComPtr<IDispatch> inner_;
};

// A real Keyhive control on an INI file in a fresh folder named after the current test.
class KHVAccessTest : public ::testing::Test {
 protected:
  // Registers the Keyhive library once for the whole suite, because each test creates the control
  // by its CLSID.
  static void SetUpTestSuite() {
    std::string errors;
    ASSERT_EQ(scheduler_test::runRegsvr({scheduler_test::keyhiveLibrary()}, &errors), 0) << errors;
  }

  // InitNew puts the new control in its default state before it is pointed at the test's file.
  void SetUp() override {
    file_ = testing_support::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/t.ini";
    ASSERT_EQ(com::createObject(keyhive::CLSID_Keyhive, keyhive_), S_OK);
    auto persist = keyhive_.query<IPersistStreamInit>();
    ASSERT_TRUE(persist);
    ASSERT_EQ(persist->InitNew(), S_OK);
    keyhive::KeyhiveWrapper(keyhive_.get()).SetIniFile(file_);
  }
  // KHVAccess keeps a current tag manager between calls. Releasing it here keeps later tests from
  // reaching this test's control.
  void TearDown() override { KHVAccess::ReleaseTagManager(keyhive_.get()); }

  void writeFile(const std::string& text) { scheduler_test::writeFile(file_, text); }
  std::string fileText() const { return scheduler_test::readFile(file_); }
  // Makes root.Events.name the current event. With an empty root this is Events.name.
  void select(const std::string& name, const std::string& root = {}) {
    KHVAccess::SelectEvent(keyhive_.get(), KHVAccess::EventNode(root, name));
  }

  std::string file_;
  com::ComPtr<IDispatch> keyhive_;
};

// With an empty root the events node is plain "Events". Any other root is put in front, joined
// with dots.
TEST(KHVAccessPaths, EventsNodeAndEventNode) {
  EXPECT_EQ(KHVAccess::EventsNode(""), "Events");
  EXPECT_EQ(KHVAccess::EventNode("", "Backup"), "Events.Backup");
  EXPECT_EQ(KHVAccess::EventsNode("Plant"), "Plant.Events");
  EXPECT_EQ(KHVAccess::EventNode("Plant", "Backup"), "Plant.Events.Backup");
}

// Names are the runs between two semicolons. For example, ";A;B;" gives A and B, while text before
// the first semicolon or after the last one is dropped.
TEST(KHVAccessPaths, EventNamesOfAListing) {
  struct Row {
    const char* listing;
    std::vector<std::string> names;
  };
  const Row rows[] = {
      {";A;B;", {"A", "B"}},
      {"", {}},
      {":x:;A;", {"A"}},      // a tag list in front is no name
      {";;A;;", {"A"}},       // empty runs are no names
      {"A;B;", {"B"}},        // text before the first ";" is no name
      {";A;B", {"A"}},        // nor is text after the last
      {";", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.listing);
    EXPECT_EQ(KHVAccess::EventNames(row.listing), row.names);
  }
}

// The writers put down the forms that the readers read back.
TEST_F(KHVAccessTest, WritersPutDownTheirFormsAndReadersReadThemBack) {
  // Every write below lands in this section of the file.
  select("Backup", "Plant");
  EXPECT_EQ(KHVAccess::CurrentPrefix(), "Plant.Events.Backup");
  // Each writer returns true on success. Because && stops at the first failure, a failing write
  // skips the ones after it.
  EXPECT_TRUE(KHVAccess::WriteCaption("Nightly backup") && KHVAccess::WriteCommand("backup --all") &&
              KHVAccess::WriteFrequency(3) && KHVAccess::WriteReadOnly(true) &&
              KHVAccess::WritePeriodConfigOnly(false) && KHVAccess::WriteTime("30") && KHVAccess::WritePeriod(15) &&
              KHVAccess::WriteDayOfWeek(7) && KHVAccess::WriteDayOfMonth(31) && KHVAccess::WriteOrder(2) &&
              KHVAccess::WriteEnabled(true));
  // Each line is looked for anywhere in the file, so only the written forms are checked, not their
  // order. Booleans are written as TRUE and FALSE.
  const std::string text = fileText();
  for (const char* line : {"[Plant.Events.Backup]", "Caption=Nightly backup", "Command=backup --all", "Frequency=3",
                           "ReadOnly=TRUE", "PeriodConfigOnly=FALSE", "Time=30", "Order=2", "Enabled=TRUE",
                           "Period=15", "DayOfWeek=7", "DayOfMonth=31"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

  // Each reader reads back the value its writer put down in the same section.
  EXPECT_EQ(KHVAccess::ReadCaption(), "Nightly backup");
  EXPECT_EQ(KHVAccess::ReadCommand(), "backup --all");
  EXPECT_EQ(KHVAccess::ReadFrequency(), 3);
  EXPECT_TRUE(KHVAccess::ReadReadOnly());
  EXPECT_FALSE(KHVAccess::ReadPeriodConfigOnly());
  EXPECT_EQ(KHVAccess::ReadTime(), "30");
  EXPECT_EQ(KHVAccess::ReadOrder(), 2);
  EXPECT_TRUE(KHVAccess::ReadEnabled());
  EXPECT_EQ(KHVAccess::ReadPeriod(), 15);
  EXPECT_EQ(KHVAccess::ReadDayOfWeek(), 7);
  EXPECT_EQ(KHVAccess::ReadDayOfMonth(), 31);
}

TEST_F(KHVAccessTest, MissingAndUnreadableTagsGiveTheReadDefaults) {
  // Caption is empty, Enabled and Order hold text that is not a bool or an integer, ReadOnly is 1,
  // and Command, Frequency, Time and Period are missing.
  writeFile("[Events.Backup]\nCaption=\nEnabled=yes\nOrder=first\nReadOnly=1\n");
  select("Backup");
  // A missing string reads as "ERROR", and a missing or unreadable integer reads as -1, while an
  // empty string is kept.
  EXPECT_EQ(KHVAccess::ReadCaption(), "") << "an empty caption is no missing caption";
  EXPECT_EQ(KHVAccess::ReadCommand(), "ERROR");
  EXPECT_FALSE(KHVAccess::ReadEnabled()) << "a text that is no true value";
  EXPECT_EQ(KHVAccess::ReadOrder(), -1) << "a text that is no integer";
  // 1 counts as true here, while "yes" did not count for Enabled.
  EXPECT_TRUE(KHVAccess::ReadReadOnly());
  EXPECT_EQ(KHVAccess::ReadFrequency(), -1);
  EXPECT_FALSE(KHVAccess::ReadPeriodConfigOnly());
  EXPECT_EQ(KHVAccess::ReadTime(), "ERROR");
  EXPECT_EQ(KHVAccess::ReadPeriod(), -1);
  // A node that is not in the file gives the defaults for every tag.
  select("Missing");
  EXPECT_EQ(KHVAccess::ReadCaption(), "ERROR");
  EXPECT_EQ(KHVAccess::ReadDayOfMonth(), -1);
}

// Each reader and writer is one call of the control, by its DISPID.
TEST_F(KHVAccessTest, EachFieldIsOneCall) {
  // The counting wrapper sits in front of the real control, so every call it counts also reaches
  // the file.
  auto counting = CountingKeyhive::create(keyhive_.get());
  KHVAccess::SelectEvent(counting.get(), "Events.Backup");
  EXPECT_TRUE(counting->calls.empty()) << "selecting calls nothing";
  struct Row {
    const char* name;
    std::function<void()> run;
    DISPID id;
  };
  using namespace keyhive;
  // Each row pairs one reader or writer with the one DISPID it may call. Strings use GetString,
  // integers use GetInt or SetInt, and booleans use GetBool or SetBool.
  const Row rows[] = {
      {"ReadCaption", [] { (void)KHVAccess::ReadCaption(); }, DISPID_GetString},
      {"ReadCommand", [] { (void)KHVAccess::ReadCommand(); }, DISPID_GetString},
      {"ReadFrequency", [] { (void)KHVAccess::ReadFrequency(); }, DISPID_GetInt},
      {"ReadReadOnly", [] { (void)KHVAccess::ReadReadOnly(); }, DISPID_GetBool},
      {"ReadPeriodConfigOnly", [] { (void)KHVAccess::ReadPeriodConfigOnly(); }, DISPID_GetBool},
      {"ReadTime", [] { (void)KHVAccess::ReadTime(); }, DISPID_GetString},
      {"ReadOrder", [] { (void)KHVAccess::ReadOrder(); }, DISPID_GetInt},
      {"WriteOrder", [] { (void)KHVAccess::WriteOrder(1); }, DISPID_SetInt},
      {"ReadEnabled", [] { (void)KHVAccess::ReadEnabled(); }, DISPID_GetBool},
      {"WriteEnabled", [] { (void)KHVAccess::WriteEnabled(false); }, DISPID_SetBool},
      {"ReadPeriod", [] { (void)KHVAccess::ReadPeriod(); }, DISPID_GetInt},
      {"ReadDayOfWeek", [] { (void)KHVAccess::ReadDayOfWeek(); }, DISPID_GetInt},
      {"ReadDayOfMonth", [] { (void)KHVAccess::ReadDayOfMonth(); }, DISPID_GetInt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    counting->calls.clear();
    row.run();
    // Exactly one call is expected, with the expected DISPID and no extra lookups.
    EXPECT_EQ(counting->calls, std::vector<DISPID>{row.id});
  }
  // The date: its three tags while they are there, none after a missing one.
  writeFile("[Events.Backup]\nDay=05\nMonth=03\nYear=2003\n[Events.NoMonth]\nDay=05\nYear=2003\n");
  for (const auto& [node, calls] : {std::pair{"Events.Backup", 3u}, std::pair{"Events.NoMonth", 2u}}) {
    SCOPED_TRACE(node);
    KHVAccess::SelectEvent(counting.get(), node);
    counting->calls.clear();
    (void)KHVAccess::ReadDate();
    // Backup takes three string reads. NoMonth stops at the missing tag after two.
    EXPECT_EQ(counting->calls, std::vector<DISPID>(calls, DISPID_GetString));
  }
  // SelectEvent made the wrapper the current tag manager, while TearDown releases only the real
  // control.
  KHVAccess::ReleaseTagManager(counting.get());
}

// A named set of regional settings for the parameterised date tests. PrintTo lets gtest show the
// name in test output.
struct Settings {
  const char* name;
  rtl::RegionalSettings value;
};
void PrintTo(const Settings& settings, std::ostream* out) { *out << settings.name; }

class KHVAccessDates : public KHVAccessTest, public ::testing::WithParamInterface<Settings> {};

// 5 March 2003: year 2003, month 03, day 05, read back in the short date format.
TEST_P(KHVAccessDates, WrittenAsThreeTagsAndReadBackInTheShortFormat) {
  // Installs this parameter's settings for this test only.
  rtl::ScopedRegionalSettings settings(GetParam().value);
  // The same date written in each setting's short form: dd.mm.yyyy where the separator is '.', and
  // mm/dd/yyyy otherwise.
  const std::string date = GetParam().value.dateSeparator == "." ? "05.03.2003" : "03/05/2003";
  select("Once");
  EXPECT_TRUE(KHVAccess::WriteDate(date));
  const std::string text = fileText();
  const std::size_t year = text.find("Year=2003"), month = text.find("Month=03"), day = text.find("Day=05");
  ASSERT_NE(year, std::string::npos) << text;
  ASSERT_NE(month, std::string::npos) << text;
  ASSERT_NE(day, std::string::npos) << text;
  // Their places in the file show the tags were written Year, then Month, then Day.
  EXPECT_TRUE(year < month && month < day) << "written Year, Month, Day";
  // Reading back rebuilds the short date under the current settings, so it equals the text that
  // was written.
  EXPECT_EQ(KHVAccess::ReadDate(), date);
}

TEST_P(KHVAccessDates, IncompleteAndBrokenDateTags) {
  rtl::ScopedRegionalSettings settings(GetParam().value);
  // Four broken dates: no Year, a Year of ERROR, letters in Day, and a 31st of April.
  writeFile(
      "[Events.NoYear]\nDay=05\nMonth=03\n"
      "[Events.ErrorYear]\nDay=05\nMonth=03\nYear=ERROR\n"
      "[Events.Letters]\nDay=xy\nMonth=03\nYear=2003\n"
      "[Events.April31]\nDay=31\nMonth=04\nYear=2003\n");
  select("NoYear");
  // A missing year, or one read as ERROR, gives an empty date rather than an error.
  EXPECT_EQ(KHVAccess::ReadDate(), "");
  select("ErrorYear");
  EXPECT_EQ(KHVAccess::ReadDate(), "");
  select("Letters");
  // Letters in a tag, and a day that the month does not have, throw ConversionError instead of
  // returning an empty date.
  try {
    (void)KHVAccess::ReadDate();
    ADD_FAILURE() << "no error";
  } catch (const rtl::ConversionError& e) {
    EXPECT_EQ(e.message(), "'xy' is not a valid integer value");
  }
  select("April31");
  try {
    (void)KHVAccess::ReadDate();
    ADD_FAILURE() << "no error";
  } catch (const rtl::ConversionError& e) {
    EXPECT_EQ(e.message(), "Invalid argument to date encode");
  }
  // A text that is no date is refused before anything is written.
  const std::string before = fileText();
  select("Fresh");
  try {
    (void)KHVAccess::WriteDate("31.31.31x");
    ADD_FAILURE() << "no error";
  } catch (const rtl::ConversionError& e) {
    EXPECT_EQ(e.message(), "'31.31.31x' is not a valid date");
  }
  // The file is unchanged, so the text was parsed before any tag was written.
  EXPECT_EQ(fileText(), before);
}

// The two settings share the time format and separator. They differ in date order, date separator
// and AM/PM strings. The lambda names each instance after its parameter.
INSTANTIATE_TEST_SUITE_P(TwoRegionalSettings, KHVAccessDates,
                         ::testing::Values(Settings{"DayMonthYear", {"dd/mm/yyyy", ".", ":", "hh:nn:ss", "", ""}},
                                           Settings{"MonthDayYear", {"mm/dd/yyyy", "/", ":", "hh:nn:ss", "AM", "PM"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KHVAccessTest, ListingAndExistence) {
  keyhive::KeyhiveWrapper control(keyhive_.get());
  // With no file yet, the listing is empty rather than an error.
  EXPECT_TRUE(KHVAccess::ListEventNames(control).empty()) << "no file yet";
  ASSERT_TRUE(control.AddNode("Events.Backup"));
  ASSERT_TRUE(control.AddNode("Events.Daily"));
  ASSERT_TRUE(control.AddNode("Plant.Events.Other"));
  // Only nodes under the current root's Events node are listed, so Plant.Events.Other is left out
  // here.
  EXPECT_EQ(KHVAccess::ListEventNames(control), (std::vector<std::string>{"Backup", "Daily"}));
  // Existence ignores case, while CaptionInUse compares exactly.
  for (const char* name : {"Backup", "backup", "BACKUP"}) EXPECT_TRUE(KHVAccess::EventExists(control, name)) << name;
  EXPECT_FALSE(KHVAccess::EventExists(control, "Other"));
  // After SetRoot, the listing and the existence test both look under Plant.Events.
  control.SetRoot("Plant");
  EXPECT_EQ(KHVAccess::ListEventNames(control), std::vector<std::string>{"Other"});
  EXPECT_TRUE(KHVAccess::EventExists(control, "other"));
}

// A store that cannot answer fails the question instead of answering no:
// first without a control (Root fails), then with the listing, the
// existence test, a tag's read or write and a node's creation or removal
// failing in turn on a working control.
TEST_F(KHVAccessTest, AFailedCallOfTheStoreThrows) {
  using Question = std::function<void(keyhive::KeyhiveWrapper&)>;
  const Question list = [](keyhive::KeyhiveWrapper& k) { (void)KHVAccess::ListEventNames(k); };
  const Question exists = [](keyhive::KeyhiveWrapper& k) { (void)KHVAccess::EventExists(k, "Backup"); };
  const Question caption = [](keyhive::KeyhiveWrapper& k) { (void)KHVAccess::CaptionInUse(k, "Backup", ""); };
  // Wraps one tag access in a scoped selection of Events.Backup on the row's control. The call
  // that fails is then the tag read or write, not the selection.
  const auto onTag = [](std::function<void()> use) {
    return [use](keyhive::KeyhiveWrapper& k) {
      const KHVAccess::SelectedEvent selected(k.control(), "Events.Backup");
      use();
    };
  };
  const Question add = [](keyhive::KeyhiveWrapper& k) { (void)KHVAccess::AddEventNode(k, "Events.New"); };
  const Question remove = [](keyhive::KeyhiveWrapper& k) { (void)KHVAccess::DeleteEventNode(k, "Events.Backup"); };
  const struct {
    const char* what;
    std::optional<DISPID> failing;  // none: no control at all
    Question ask;
    const char* description;
  } rows[] = {
      {"no control, listing", std::nullopt, list, "The Keyhive control failed reading Root"},
      {"no control, existence", std::nullopt, exists, "The Keyhive control failed reading Root"},
      {"no control, caption", std::nullopt, caption, "The Keyhive control failed reading Root"},
      {"Browse failing, listing", keyhive::DISPID_Browse, list, "The Keyhive control failed reading the events"},
      {"Browse failing, caption", keyhive::DISPID_Browse, caption, "The Keyhive control failed reading the events"},
      {"Exists failing, existence", keyhive::DISPID_Exists, exists, "The Keyhive control failed testing an event"},
      {"GetString failing, caption", keyhive::DISPID_GetString, onTag([] { (void)KHVAccess::ReadCaption(); }),
       "The Keyhive control failed reading a tag"},
      {"GetInt failing, order", keyhive::DISPID_GetInt, onTag([] { (void)KHVAccess::ReadOrder(); }),
       "The Keyhive control failed reading a tag"},
      {"GetBool failing, enabled", keyhive::DISPID_GetBool, onTag([] { (void)KHVAccess::ReadEnabled(); }),
       "The Keyhive control failed reading a tag"},
      {"SetInt failing, order", keyhive::DISPID_SetInt, onTag([] { (void)KHVAccess::WriteOrder(1); }),
       "The Keyhive control failed writing a tag"},
      {"SetBool failing, enabled", keyhive::DISPID_SetBool, onTag([] { (void)KHVAccess::WriteEnabled(true); }),
       "The Keyhive control failed writing a tag"},
      {"AddNode failing", keyhive::DISPID_AddNode, add, "The Keyhive control failed adding an event"},
      {"DeleteNode failing", keyhive::DISPID_DeleteNode, remove, "The Keyhive control failed deleting an event"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row gets a fresh wrapper over the real control. Its fails predicate picks the single
    // DISPID to refuse.
    auto refusing = member_test::RefusingKeyhive::create();
    refusing->real = keyhive_;
    if (row.failing) refusing->fails = [m = *row.failing](DISPID member, const std::string&) { return member == m; };
    // Rows with no DISPID pass a null control, so the first step, reading Root, fails.
    keyhive::KeyhiveWrapper control(row.failing ? static_cast<IDispatch*>(refusing.get()) : nullptr);
    try {
      row.ask(control);
      ADD_FAILURE() << "no error";
    } catch (const com::ComError& e) {
      // The description names which step of the store failed, so a caller can tell a failed
      // listing from a failed tag read.
      EXPECT_EQ(e.description(), row.description);
    }
    // Releases the wrapper in case a selection in this row left it as the current tag manager.
    KHVAccess::ReleaseTagManager(refusing.get());
  }
}

TEST_F(KHVAccessTest, AReleasedControlIsNoLongerCalled) {
  select("Backup");
  ASSERT_TRUE(KHVAccess::WriteOrder(1));
  // After release, readers give their defaults and writers return false until something is
  // selected again.
  KHVAccess::ReleaseTagManager(keyhive_.get());
  EXPECT_EQ(KHVAccess::CurrentTagManager(), nullptr);
  EXPECT_EQ(KHVAccess::ReadCaption(), "ERROR");
  EXPECT_EQ(KHVAccess::ReadOrder(), -1);
  EXPECT_FALSE(KHVAccess::WriteOrder(2));
  select("Backup");
  // The Order written before the release is still in the file and reads back as 1.
  EXPECT_EQ(KHVAccess::ReadOrder(), 1);
}

// A scoped selection holds while it lives, inner ones included, and then
// gives back the one it found, but never a control released meanwhile.
TEST_F(KHVAccessTest, AScopedSelectionPutsBackTheOneItFound) {
  // The file uses CRLF line ends, and the captions still read back without them.
  writeFile("[Events.A]\r\nCaption=a\r\n[Events.B]\r\nCaption=b\r\n");
  select("A");
  {
    // A scoped selection makes its event current and restores the one it found when it ends.
    const KHVAccess::SelectedEvent b(keyhive_.get(), "Events.B");
    EXPECT_EQ(b.node(), "Events.B");
    {
      const KHVAccess::SelectedEvent a(keyhive_.get(), "Events.A");
      EXPECT_EQ(KHVAccess::ReadCaption(), "a");
    }
    EXPECT_EQ(KHVAccess::ReadCaption(), "b");
  }
  EXPECT_EQ(KHVAccess::CurrentPrefix(), "Events.A");
  EXPECT_EQ(KHVAccess::ReadCaption(), "a");

  // A second wrapper over the same control, to test a release during nested selections.
  auto other = CountingKeyhive::create(keyhive_.get());
  {
    const KHVAccess::SelectedEvent outer(other.get(), "Events.A");
    {
      const KHVAccess::SelectedEvent inner(keyhive_.get(), "Events.B");
      // The outer selection's control is released while the inner selection is still alive. When
      // the inner one ends, it must not restore a released control.
      KHVAccess::ReleaseTagManager(other.get());
    }
    // With nothing current, readers fall back to their defaults.
    EXPECT_EQ(KHVAccess::CurrentTagManager(), nullptr);
    EXPECT_EQ(KHVAccess::ReadCaption(), "ERROR");
  }
  // When the outer selection ends, it restores what select("A") set up before it: the real
  // control.
  EXPECT_EQ(KHVAccess::CurrentTagManager(), keyhive_.get());
  // The released wrapper got no call, not even when the inner selection ended.
  EXPECT_TRUE(other->calls.empty());
}

// The caption test reads the listed events' captions and leaves the
// selection as it found it.
TEST_F(KHVAccessTest, CaptionInUse) {
  writeFile("[Events.A]\r\nCaption=Same\r\n[Events.B]\r\nCaption=b\r\n");
  select("B");
  keyhive::KeyhiveWrapper control(keyhive_.get());
  // A holds the caption "Same", so with B excepted the caption is in use.
  EXPECT_TRUE(KHVAccess::CaptionInUse(control, "Same", "B"));
  EXPECT_FALSE(KHVAccess::CaptionInUse(control, "Same", "A")) << "the excepted event";
  EXPECT_FALSE(KHVAccess::CaptionInUse(control, "same", "")) << "exact comparison";
  // Reading the other events' captions leaves the earlier selection in place.
  EXPECT_EQ(KHVAccess::CurrentPrefix(), "Events.B");
}

}  // namespace

namespace schedule_table {

using EventSchedule::Input;
using EventSchedule::Meaning;
using EventSchedule::Repeat;

// The schedule of every frequency: its tags in the order they are written
// (the date row first when there are two), how the due time repeats, and
// which schedule tag each input of SetScheduledEvent carries.
TEST(EventScheduleTable, EveryFrequency) {
  using namespace timekeep2;
  // One row for each frequency. Date has no single tag name, so its entry in tagNames is null. The
  // last three fields say which meaning each SetScheduledEvent input carries, or none.
  struct Row {
    LONG frequency;
    std::vector<Meaning> tags;
    std::vector<const char*> tagNames;  // null for the date tags
    Repeat repeat;
    int step;
    std::optional<Meaning> byDate, byTime, byPeriod;
  };
  const std::optional<Meaning> none;
  const Row rows[] = {
      {fqOnce, {Meaning::Date, Meaning::TimeOfDay}, {nullptr, "Time"}, Repeat::Never, 0, Meaning::Date,
       Meaning::TimeOfDay, none},
      {fqMilliSec, {Meaning::Period}, {"Period"}, Repeat::Now, 0, none, none, Meaning::Period},
      {fqSecond, {Meaning::Period}, {"Period"}, Repeat::PeriodUnits, 86400, none, none, Meaning::Period},
      {fqMinute, {Meaning::Period, Meaning::SecondOfMinute}, {"Period", "Time"}, Repeat::PeriodUnits, 1440, none,
       Meaning::SecondOfMinute, Meaning::Period},
      {fqHour, {Meaning::Period, Meaning::MinuteOfHour}, {"Period", "Time"}, Repeat::PeriodUnits, 24, none,
       Meaning::MinuteOfHour, Meaning::Period},
      {fqDay, {Meaning::TimeOfDay}, {"Time"}, Repeat::Days, 1, none, Meaning::TimeOfDay, none},
      {fqWeek, {Meaning::DayOfWeek, Meaning::TimeOfDay}, {"DayOfWeek", "Time"}, Repeat::Days, 7, Meaning::DayOfWeek,
       Meaning::TimeOfDay, none},
      {fqMonth, {Meaning::DayOfMonth, Meaning::TimeOfDay}, {"DayOfMonth", "Time"}, Repeat::Months, 1,
       Meaning::DayOfMonth, Meaning::TimeOfDay, none},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.frequency);
    const EventSchedule::Frequency* schedule = EventSchedule::Find(row.frequency);
    ASSERT_NE(schedule, nullptr);
    EXPECT_EQ(schedule->frequency, row.frequency);
    const std::span<const Meaning> tags = schedule->schedule();
    EXPECT_EQ(std::vector<Meaning>(tags.begin(), tags.end()), row.tags);
    for (std::size_t i = 0; i < row.tags.size(); ++i) {
      const char* tag = EventSchedule::Describe(row.tags[i]).tag;
      if (row.tagNames[i]) {
        EXPECT_STREQ(tag, row.tagNames[i]);
      } else {
        EXPECT_EQ(tag, nullptr);
      }
      EXPECT_TRUE(schedule->holds(row.tags[i]));
    }
    // Only two-tag schedules have a date row, and it is their first tag. The time row is always
    // the last tag, so a one-tag schedule uses its only tag.
    EXPECT_EQ(schedule->dateRow, row.tags.size() == 2 ? std::optional<Meaning>(row.tags.front()) : std::nullopt);
    EXPECT_EQ(schedule->timeRow, row.tags.back());
    EXPECT_EQ(schedule->repeat, row.repeat);
    // The step is not checked when repeat is Now, so the 0 given for fqMilliSec is never compared.
    if (row.repeat != Repeat::Now) {
      EXPECT_EQ(schedule->step, row.step);
    }
    EXPECT_EQ(schedule->carriedBy(Input::Date), row.byDate);
    EXPECT_EQ(schedule->carriedBy(Input::Time), row.byTime);
    EXPECT_EQ(schedule->carriedBy(Input::Period), row.byPeriod);
  }
  // Frequencies that are not in the table give null.
  for (LONG unknown : {-1, 8, 1000}) EXPECT_EQ(EventSchedule::Find(unknown), nullptr) << unknown;
  // Each Meaning up to DayOfMonth describes itself, so Describe's entries line up with the enum.
  for (int m = 0; m <= static_cast<int>(Meaning::DayOfMonth); ++m)
    EXPECT_EQ(EventSchedule::Describe(static_cast<Meaning>(m)).meaning, static_cast<Meaning>(m));
}

}  // namespace schedule_table
