/*
 * Implements the helpers that the engine tests share: a sink hook that passes on the names of
 * scheduled events, an INI section builder, moment text and construction, and the EngineTest
 * fixture. The constructor installs the fixed regional settings, creates the control, stops its
 * real timers so that ticks come only from the test, connects the sink and picks an INI path in a
 * fresh folder. load then writes that file and reloads the control. record searches the control's
 * records from the end, so of two records with the same name the last one wins.
 */
#include "scheduler/tests/engine_test_support.h"

#include "platform/rtl/date_format.h"
#include "platform/rtl/date_time.h"
#include "platform/ui/list_view.h"

namespace engine_test {
namespace {

// The short format names '/' while the separator is '.', so short dates come out as dd.mm.yyyy, as
// the header says.
rtl::RegionalSettings testSettings() {
  rtl::RegionalSettings settings;
  settings.shortDateFormat = "dd/mm/yyyy";
  settings.dateSeparator = ".";
  settings.timeSeparator = ":";
  settings.longTimeFormat = "hh:nn:ss";
  settings.amString.clear();
  settings.pmString.clear();
  return settings;
}

}  // namespace

void onScheduled(Sink& sink, std::function<void(const std::string& name)> run) {
  // This replaces any earlier onEvent handler. Other events, and an OnScheduledEvent that has no
  // arguments, are ignored.
  sink.onEvent = [run = std::move(run)](const std::string& event, const std::vector<std::string>& arguments) {
    if (event == "OnScheduledEvent" && !arguments.empty()) run(arguments[0]);
  };
}

// Tags keep their given order and are not escaped. For example, Backup with {Frequency, 3} gives
// "[Events.Backup]\nFrequency=3\n".
std::string eventSection(const std::string& name, const std::vector<std::pair<std::string, std::string>>& tags) {
  std::string section = "[Events." + name + "]\n";
  for (const auto& [key, value] : tags) section += key + "=" + value + "\n";
  return section;
}

// The milliseconds are kept, so tests can compare moments to the millisecond.
std::string text(DATE value) {
  rtl::RegionalSettings settings = testSettings();
  return rtl::formatDateTime("yyyy-mm-dd hh:nn:ss.zzz", value, settings);
}

DATE moment(const ui::LocalDateTime& at) {
  return rtl::combineDateAndTime(rtl::encodeDate(at.year, at.month, at.day),
                                 rtl::encodeTime(at.hour, at.minute, at.second, at.millisecond));
}

// stopRealTimers leaves the timers firing only when a test calls eventTick or msTick. The
// connection cookie is not kept.
EngineTest::EngineTest() : settings_(testSettings()) {
  scheduler_test::registerKeyhiveOnce();
  EXPECT_EQ(TTimekeep2X::make(control_), S_OK);
  TimekeepEngineAccess::stopRealTimers(*control_);
  sink_ = Sink::create();
  DWORD cookie = 0;
  EXPECT_EQ(scheduler_test::connect(control_->identity(), sink_.get(), cookie), S_OK);
  iniPath_ = scheduler_test::freshTestDir() + "/Timekeep.ini";
}

EngineTest::~EngineTest() = default;

// The file must exist before the control is pointed at it and refreshed, so the order of these
// steps matters.
void EngineTest::load(const std::string& iniText) {
  writeIni(iniText);
  control_->Keyhive.SetIniFile(iniPath_);
  TimekeepEngineAccess::refresh(*control_, TimekeepEngineAccess::Mode::Init, "");
}

// A failing ASSERT returns only from this helper, while the calling test goes on.
void EngineTest::setNow(const ui::LocalDateTime& at) { ASSERT_TRUE(clock_.set(at)); }

void EngineTest::advanceMs(int ms) { clock_.advance(std::chrono::milliseconds(ms)); }

ui::ListView& EngineTest::list() { return *control_->form()->componentAs<ui::ListView>("EventsListView"); }

std::vector<std::string> EngineTest::rows() {
  std::vector<std::string> captions;
  for (int row = 0; row < list().rowCount(); ++row) captions.push_back(list().itemText(row, 0));
  return captions;
}

// On no match the test is marked failed, and a static default record is returned so that callers
// still get a valid reference.
const EventRec& EngineTest::record(const std::string& name) {
  const auto& records = TimekeepEngineAccess::records(*control_);
  for (auto it = records.rbegin(); it != records.rend(); ++it)
    if ((*it)->Name == name) return **it;
  ADD_FAILURE() << "no record named " << name;
  static const EventRec none;
  return none;
}

}  // namespace engine_test
