// The Logpane control driven as a container drives it: registered with the
// regsvr tool, created by ProgID through the loader, called through
// IDispatch by DISPID, activated in a parent widget, persisted through
// IPersistStreamInit.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTreeWidget>
#include <QWidget>
#include <chrono>
#include <regex>

#include "interfaces/logpane/logpane_dispids.h"
#include "interfaces/logpane/logpane_guids.h"
#include "logpane/tests/logpane_test_support.h"
#include "platform/com/object_creation.h"
#include "platform/com/registration.h"
#include "platform/com/registry.h"
#include "platform/com/stream.h"
#include "platform/control/in_place_control.h"
#include "platform/control/persist_stream.h"
#include "platform/control/prop_exchange.h"
#include "platform/ui/application.h"

using namespace std::chrono_literals;
using namespace logpane;
using logpane_test::Row;

namespace {

using Bytes = std::vector<BYTE>;

// Registry key of the class, under which the registration test reads its subkeys.
const std::string kClassKey = "CLSID\\" + com::formatGuid(CLSID_Logpane);

com::ComPtr<IDispatch> newControl() {
  com::ComPtr<IDispatch> control;
  // EXPECT rather than ASSERT, since ASSERT works only in functions returning void; callers check
  // for a null result.
  EXPECT_EQ(com::createObject(kProgId, control), S_OK);
  return control;
}

// The report list the control shows inside `parent`, or null.
QTreeWidget* listIn(QWidget& parent) { return parent.findChild<QTreeWidget*>(); }

std::vector<std::string> headers(QTreeWidget* list) {
  std::vector<std::string> out;
  // Header texts in column order.
  for (int c = 0; c < list->columnCount(); ++c) out.push_back(list->headerItem()->text(c).toStdString());
  return out;
}

// Reads one column of every top-level row, oldest first.
std::vector<std::string> rowTexts(QTreeWidget* list, int column) {
  std::vector<std::string> out;
  for (int r = 0; r < list->topLevelItemCount(); ++r) out.push_back(list->topLevelItem(r)->text(column).toStdString());
  return out;
}

Bytes save(IDispatch* control) {
  auto persist = com::queryInterface<IPersistStreamInit>(control);
  auto stream = com::MemoryStream::create();
  EXPECT_EQ(persist->Save(stream.get(), TRUE), S_OK);
  return stream->bytes();
}

HRESULT load(IDispatch* control, const Bytes& bytes) {
  auto persist = com::queryInterface<IPersistStreamInit>(control);
  auto stream = com::MemoryStream::create(bytes);
  // The HRESULT is returned so the broken-data cases can compare it with the expected load
  // failure.
  return persist->Load(stream.get());
}

class LogpaneControl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string errors;
    // Registered once for the suite, since every fixture test creates the control by ProgID.
    ASSERT_EQ(logpane_test::runRegsvr({logpane_test::libraryPath()}, &errors), 0) << errors;
  }
  void SetUp() override {
    control_ = newControl();
    ASSERT_TRUE(control_);
    // The in-place interface drives activation, deactivation and resizing in these tests.
    place_ = com::queryInterface<IInPlaceControl>(control_.get());
    ASSERT_TRUE(place_);
  }
  void activate(QWidget& parent) {
    const control::Rect position{0, 0, 400, 200};
    // A 400 by 200 activation must leave a report list as a child of the parent.
    ASSERT_EQ(place_->InPlaceActivate(&parent, &position), S_OK);
    ASSERT_NE(listIn(parent), nullptr);
  }

  com::ComPtr<IDispatch> control_;
  com::ComPtr<IInPlaceControl> place_;
};

}  // namespace

TEST(LogpaneRegistration, RegsvrRegistersTheControlAndTakesItBack) {
  // A full cycle: register, check the entries, unregister, check they are gone, then register
  // again so later tests can still create the control.
  std::string errors;
  ASSERT_EQ(logpane_test::runRegsvr({logpane_test::libraryPath()}, &errors), 0) << errors;
  const com::Registry registry = com::Registry::currentUser();
  struct Entry {
    std::string key;
    std::string name;  // "" is the default value
    std::string value;
  };
  const Entry entries[] = {
      {kClassKey, "", "Logpane Control"},
      {kClassKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {kClassKey + "\\ProgID", "", "Logpane.LogpaneCtrl.1"},
      {kClassKey + "\\TypeLib", "", com::formatGuid(LIBID_LOGPANELib)},
      {kClassKey + "\\Version", "", "1.0"},
      {"Logpane.LogpaneCtrl.1\\Clsid", "", com::formatGuid(CLSID_Logpane)},
  };
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.key + " " + entry.name);
    std::string value;
    // ASSERT stops at the first missing entry, and SCOPED_TRACE names it.
    ASSERT_TRUE(registry.getValue(entry.key, entry.name, value).ok());
    EXPECT_EQ(value, entry.value);
  }
  EXPECT_TRUE(registry.keyExists(kClassKey + "\\Control"));
  std::string typeLibraryPath;
  EXPECT_EQ(com::queryTypeLibraryPath(LIBID_LOGPANELib, 1, 0, typeLibraryPath), S_OK);

  // Late binding by name finds the members the host uses.
  com::ComPtr<IDispatch> control = newControl();
  ASSERT_TRUE(control);
  for (const auto& [name, id] : std::vector<std::pair<std::u16string, DISPID>>{
           {u"TimeCaption", 18}, {u"EventCaption", 19}, {u"SenderCaption", 26}, {u"logevent", DISPID_LogEvent}}) {
    std::u16string wide = name;
    LPOLESTR names[] = {wide.data()};
    DISPID found = DISPID_UNKNOWN;
    EXPECT_EQ(control->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &found), S_OK);
    EXPECT_EQ(found, id);
  }
  // Released before unregistering.
  control.reset();

  ASSERT_EQ(logpane_test::runRegsvr({"-u", logpane_test::libraryPath()}, &errors), 0) << errors;
  EXPECT_FALSE(registry.keyExists(kClassKey));
  EXPECT_FALSE(registry.keyExists(kProgId));
  com::ComPtr<IDispatch> gone;
  // After unregistering, creation by ProgID must fail.
  EXPECT_TRUE(FAILED(com::createObject(kProgId, gone)));
  ASSERT_EQ(logpane_test::runRegsvr({logpane_test::libraryPath()}, &errors), 0) << errors;
}

TEST_F(LogpaneControl, StartsWithResetValuesAndRefusesValuesOutsideTheLimits) {
  IDispatch* c = control_.get();
  EXPECT_EQ(logpane_test::text(c, DISPID_TimeCaption), "Time");
  EXPECT_EQ(logpane_test::text(c, DISPID_SenderCaption), "Event");
  EXPECT_EQ(logpane_test::text(c, DISPID_EventCaption), "Description");
  EXPECT_EQ(logpane_test::text(c, DISPID_FontName), "Tahoma");
  EXPECT_EQ(logpane_test::number(c, DISPID_MaxNoOfEvents), 1000);
  EXPECT_EQ(logpane_test::number(c, DISPID_FontSize), 8);
  // 0x80000005 and 0x80000008 are the window and window-text system colours.
  EXPECT_EQ(static_cast<OLE_COLOR>(logpane_test::number(c, DISPID_BackColor)), 0x80000005u);
  EXPECT_EQ(static_cast<OLE_COLOR>(logpane_test::number(c, DISPID_FontColor)), 0x80000008u);
  // A new control holds no rows.
  EXPECT_EQ(logpane_test::number(c, DISPID_EventCount), 0);

  struct Refused {
    const char* what;
    DISPID id;
    com::Variant value;
  };
  // Index 31 is one past the last accepted system colour (0x8000001E is accepted below);
  // 0x01000000 has a high byte that is neither 0 nor the system flag; a string for a number fails
  // on its type.
  const Refused refused[] = {
      {"no rows at all", DISPID_MaxNoOfEvents, com::Variant::fromLong(0)},
      {"negative cap", DISPID_MaxNoOfEvents, com::Variant::fromLong(-5)},
      {"cap above the limit", DISPID_MaxNoOfEvents, com::Variant::fromLong(100001)},
      {"font size 0", DISPID_FontSize, com::Variant::fromLong(0)},
      {"font size above the limit", DISPID_FontSize, com::Variant::fromLong(201)},
      {"empty font name", DISPID_FontName, com::Variant::fromString("")},
      {"system colour index 31", DISPID_BackColor, com::Variant::fromUnsigned(0x8000001F)},
      {"colour with a stray high byte", DISPID_FontColor, com::Variant::fromUnsigned(0x01000000)},
      {"text for a number", DISPID_MaxNoOfEvents, com::Variant::fromString("many")},
  };
  // For each case the value is read, the put must fail, and the value read again must equal the
  // first.
  for (const Refused& row : refused) {
    SCOPED_TRACE(row.what);
    com::Variant before;
    ASSERT_EQ(logpane_test::get(c, row.id, before), S_OK);
    EXPECT_TRUE(FAILED(logpane_test::put(c, row.id, row.value)));
    com::Variant after;
    ASSERT_EQ(logpane_test::get(c, row.id, after), S_OK);
    std::string a, b;
    // Variants of any type are compared through their string form.
    ASSERT_TRUE(before.toString(b) && after.toString(a));
    EXPECT_EQ(a, b);
  }

  // Accepted edges, and a caption cut at its NUL.
  logpane_test::putNumber(c, DISPID_MaxNoOfEvents, 1);
  // Both ends of the cap range, 1 and 100000, are accepted.
  logpane_test::putNumber(c, DISPID_MaxNoOfEvents, 100000);
  EXPECT_EQ(logpane_test::put(c, DISPID_BackColor, com::Variant::fromUnsigned(0x00FFFFFF)), S_OK);
  EXPECT_EQ(logpane_test::put(c, DISPID_BackColor, com::Variant::fromUnsigned(0x8000001E)), S_OK);
  // An explicit length of 7 passes the NUL and "tail" through; the getter must return only "At".
  logpane_test::putText(c, DISPID_TimeCaption, std::string("At\0tail", 7));
  EXPECT_EQ(logpane_test::text(c, DISPID_TimeCaption), "At");
  // An empty caption is accepted, unlike an empty font name.
  logpane_test::putText(c, DISPID_SenderCaption, "");
  EXPECT_EQ(logpane_test::text(c, DISPID_SenderCaption), "");
}

TEST_F(LogpaneControl, LogEventKeepsKindSenderAndTextOfEveryRow) {
  // Kinds include values other than 1, -1, 0 and 2, down to the LONG minimum, written as
  // -2147483647 - 1 because 2147483648 alone does not fit in an int. The time field is left empty,
  // since times are matched by pattern below.
  const Row logged[] = {
      {1, "Backup", "Event added", ""},
      {-1, "", "No .ini file is defined", ""},
      {0, "Nightly", "", ""},
      {2, "Größe", "Événement \xE2\x9C\x93", ""},
      {-2147483647 - 1, "low", "lowest kind", ""},
  };
  LONG expectedCount = 0;
  // Each call returns the running count, 1 to 5.
  for (const Row& row : logged) EXPECT_EQ(logpane_test::logEvent(control_.get(), row.kind, row.sender, row.text), ++expectedCount);
  EXPECT_EQ(logpane_test::number(control_.get(), DISPID_EventCount), expectedCount);

  // Hours, minutes, seconds and milliseconds, as HH:MM:SS.mmm.
  const std::regex stamp(R"(\d\d:\d\d:\d\d\.\d\d\d)");
  for (LONG i = 0; i < expectedCount; ++i) {
    SCOPED_TRACE(i);
    Row row;
    ASSERT_TRUE(logpane_test::getEvent(control_.get(), i, row));
    EXPECT_EQ(row.kind, logged[i].kind);
    EXPECT_EQ(row.sender, logged[i].sender);
    EXPECT_EQ(row.text, logged[i].text);
    EXPECT_TRUE(std::regex_match(row.time, stamp)) << row.time;
  }
  Row none;
  // -1 and one past the last row both return false.
  EXPECT_FALSE(logpane_test::getEvent(control_.get(), -1, none));
  EXPECT_FALSE(logpane_test::getEvent(control_.get(), expectedCount, none));

  // Wrong argument types fail without adding a row.
  std::string description;
  EXPECT_EQ(logpane_test::call(control_.get(), DISPID_LogEvent,
                               {com::Variant::fromString("one"), com::Variant::fromString("s"),
                                com::Variant::fromString("t")}),
            DISP_E_TYPEMISMATCH);
  // A single argument where three are declared fails on the count.
  EXPECT_EQ(logpane_test::call(control_.get(), DISPID_LogEvent, {com::Variant::fromLong(1)}), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(logpane_test::number(control_.get(), DISPID_EventCount), expectedCount);

  // Rows logged before activation are shown once activated, each with its
  // kind's mark; a row logged while active comes last.
  QWidget parent;
  activate(parent);
  QTreeWidget* list = listIn(parent);
  // All five rows logged before activation are in the new list, in logging order.
  EXPECT_EQ(list->topLevelItemCount(), expectedCount);
  EXPECT_EQ(rowTexts(list, 1), (std::vector<std::string>{"Backup", "", "Nightly", "Größe", "low"}));
  EXPECT_EQ(rowTexts(list, 2)[3], "Événement \xE2\x9C\x93");
  // Expected tooltip per row: the kind's name and its raw value; the LONG minimum is expected as
  // an error too.
  const char* marks[] = {"Event (1)", "Error (-1)", "Information (0)", "Warning (2)", "Error (-2147483648)"};
  for (int r = 0; r < expectedCount; ++r) {
    EXPECT_EQ(list->topLevelItem(r)->toolTip(0).toStdString(), marks[r]);
    EXPECT_FALSE(list->topLevelItem(r)->icon(0).isNull());
  }
  Row first;
  ASSERT_TRUE(logpane_test::getEvent(control_.get(), 0, first));
  // The first column shows the same stamp that GetEvent returns for that row.
  EXPECT_EQ(list->topLevelItem(0)->text(0).toStdString(), first.time);

  EXPECT_EQ(logpane_test::logEvent(control_.get(), 1, "Late", "while active"), expectedCount + 1);
  // A row logged while active is appended to the list at once.
  EXPECT_EQ(list->topLevelItemCount(), expectedCount + 1);
  EXPECT_EQ(rowTexts(list, 2).back(), "while active");

  // Deactivated, the control goes on keeping rows; a new window shows them all.
  ASSERT_EQ(place_->InPlaceDeactivate(), S_OK);
  // Spins the event loop briefly after deactivation, before logging with no window.
  ui::Application::runFor(5ms);
  EXPECT_EQ(logpane_test::logEvent(control_.get(), 0, "Hidden", "no window"), expectedCount + 2);
  QWidget other;
  activate(other);
  // The new list shows every kept row, the one logged without a window last.
  EXPECT_EQ(rowTexts(listIn(other), 1).back(), "Hidden");
  EXPECT_EQ(listIn(other)->topLevelItemCount(), expectedCount + 2);
}

TEST_F(LogpaneControl, CaptionsHeadTheirColumnsOnceActivated) {
  // Written before activation, in the order the test host writes them.
  logpane_test::putText(control_.get(), DISPID_EventCaption, "Beschreibung");
  logpane_test::putText(control_.get(), DISPID_SenderCaption, "Sender");
  logpane_test::putText(control_.get(), DISPID_TimeCaption, "When");
  QWidget parent;
  activate(parent);
  QTreeWidget* list = listIn(parent);
  // Headers follow column order (time, sender, text), not the order the captions were written.
  EXPECT_EQ(headers(list), (std::vector<std::string>{"When", "Sender", "Beschreibung"}));
  EXPECT_FALSE(list->isHeaderHidden());

  // And while active.
  logpane_test::putText(control_.get(), DISPID_SenderCaption, "Event");
  EXPECT_EQ(headers(list), (std::vector<std::string>{"When", "Event", "Beschreibung"}));

  // The list fills the control and follows its size.
  EXPECT_EQ(list->window(), parent.window());
  const control::Rect bigger{0, 0, 500, 300};
  ASSERT_EQ(place_->SetObjectRects(&bigger, nullptr), S_OK);
  // The list's parent, the control's window, takes the new 500 by 300 size.
  EXPECT_EQ(list->parentWidget()->size(), QSize(500, 300));
}

TEST_F(LogpaneControl, MaxNoOfEventsDropsTheOldestRows) {
  QWidget parent;
  activate(parent);
  QTreeWidget* list = listIn(parent);
  // The cap is set while the list is shown, so the list must trim in step with the log.
  logpane_test::putNumber(control_.get(), DISPID_MaxNoOfEvents, 3);
  LONG count = 0;
  // Five rows under a cap of 3: each call returns the count, which stops at 3, and rows #1 and #2
  // are dropped.
  for (int i = 1; i <= 5; ++i) count = logpane_test::logEvent(control_.get(), 1, "s", "#" + std::to_string(i));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(logpane_test::number(control_.get(), DISPID_EventCount), 3);
  Row oldest;
  ASSERT_TRUE(logpane_test::getEvent(control_.get(), 0, oldest));
  EXPECT_EQ(oldest.text, "#3");
  EXPECT_EQ(rowTexts(list, 2), (std::vector<std::string>{"#3", "#4", "#5"}));

  // Lowering the cap drops the oldest rows at once, shown or not.
  logpane_test::putNumber(control_.get(), DISPID_MaxNoOfEvents, 1);
  EXPECT_EQ(rowTexts(list, 2), (std::vector<std::string>{"#5"}));
  // With a cap of 1 each new row replaces the one before.
  EXPECT_EQ(logpane_test::logEvent(control_.get(), -1, "s", "#6"), 1);
  EXPECT_EQ(rowTexts(list, 2), (std::vector<std::string>{"#6"}));
  // Raising it keeps what is there.
  logpane_test::putNumber(control_.get(), DISPID_MaxNoOfEvents, 10);
  // With the cap raised to 10 the kept row stays and the new one makes 2.
  EXPECT_EQ(logpane_test::logEvent(control_.get(), 1, "s", "#7"), 2);
  EXPECT_EQ(list->topLevelItemCount(), 2);
}

TEST_F(LogpaneControl, PersistsItsPropertiesAndRefusesBrokenData) {
  IDispatch* c = control_.get();
  logpane_test::putText(c, DISPID_TimeCaption, "Zeit");
  logpane_test::putText(c, DISPID_EventCaption, "Text");
  logpane_test::putText(c, DISPID_SenderCaption, "Quelle");
  logpane_test::putNumber(c, DISPID_MaxNoOfEvents, 250);
  // 0x00102030 is a plain RGB value and 0x80000012 a system colour, so both colour forms are
  // stored.
  EXPECT_EQ(logpane_test::put(c, DISPID_BackColor, com::Variant::fromUnsigned(0x00102030)), S_OK);
  logpane_test::putText(c, DISPID_FontName, "DejaVu Sans");
  EXPECT_EQ(logpane_test::put(c, DISPID_FontColor, com::Variant::fromUnsigned(0x80000012)), S_OK);
  logpane_test::putNumber(c, DISPID_FontSize, 11);
  auto persist = com::queryInterface<IPersistStreamInit>(c);
  EXPECT_EQ(persist->IsDirty(), S_OK);
  const Bytes saved = save(c);
  // Saving with TRUE clears the dirty flag the puts above set.
  EXPECT_EQ(persist->IsDirty(), S_FALSE);

  com::ComPtr<IDispatch> copy = newControl();
  ASSERT_EQ(load(copy.get(), saved), S_OK);
  // A round trip through a fresh control gives the same bytes back.
  EXPECT_EQ(save(copy.get()), saved);
  EXPECT_EQ(logpane_test::text(copy.get(), DISPID_SenderCaption), "Quelle");
  EXPECT_EQ(logpane_test::number(copy.get(), DISPID_MaxNoOfEvents), 250);
  // A system colour comes back as the same flagged value, not as a resolved shade.
  EXPECT_EQ(static_cast<OLE_COLOR>(logpane_test::number(copy.get(), DISPID_FontColor)), 0x80000012u);

  // InitNew puts the reset values back.
  auto copyPersist = com::queryInterface<IPersistStreamInit>(copy.get());
  ASSERT_EQ(copyPersist->InitNew(), S_OK);
  EXPECT_EQ(logpane_test::text(copy.get(), DISPID_TimeCaption), "Time");
  EXPECT_EQ(logpane_test::number(copy.get(), DISPID_MaxNoOfEvents), 1000);

  // Version, extent and stock mask take 16 bytes; the three captions
  // "Zeit", "Text" and "Quelle" 5 + 5 + 7; then MaxNoOfEvents.
  constexpr std::size_t kMaxOffset = 16 + 5 + 5 + 7;
  // 250 fits in one byte, and the stored LONG starts with its low byte.
  ASSERT_EQ(saved[kMaxOffset], 250);
  Bytes zeroCap = saved;
  // Zeroing that byte makes the stored cap 0, which reads fine but fails CheckLoaded as bad
  // content.
  zeroCap[kMaxOffset] = 0;
  // Without its last two bytes the stream ends inside FontSize, the last field.
  Bytes truncated(saved.begin(), saved.end() - 2);
  struct Broken {
    const char* what;
    Bytes bytes;
    HRESULT expected;
  };
  // Each broken stream must fail with its own load code.
  const Broken broken[] = {
      {"MaxNoOfEvents 0", zeroCap, control::kLoadBadContent},
      {"ends inside FontSize", truncated, control::kLoadEndOfData},
      {"empty stream", Bytes{}, control::kLoadEndOfData},
  };
  for (const Broken& row : broken) {
    SCOPED_TRACE(row.what);
    com::ComPtr<IDispatch> target = newControl();
    // Values set before the failed load must survive it.
    logpane_test::putText(target.get(), DISPID_TimeCaption, "Kept");
    logpane_test::putNumber(target.get(), DISPID_MaxNoOfEvents, 7);
    EXPECT_EQ(load(target.get(), row.bytes), row.expected);
    EXPECT_EQ(logpane_test::text(target.get(), DISPID_TimeCaption), "Kept");
    EXPECT_EQ(logpane_test::number(target.get(), DISPID_MaxNoOfEvents), 7);
  }
}
