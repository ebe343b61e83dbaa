#include "scheduler/tests/engine_test_support.h"

#include <fstream>
#include <sstream>

#include "interfaces/timekeep2/timekeep2_type_library.h"
#include "platform/com/variant.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/date_time.h"
#include "platform/testing/test_support.h"
#include "platform/ui/list_view.h"
#include "scheduler/tests/scheduler_test_support.h"

namespace engine_test {
namespace {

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

std::string currentTestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

}  // namespace

std::vector<std::string> Sink::scheduled() const {
  std::vector<std::string> names;
  const std::string prefix = "OnScheduledEvent(";
  for (const std::string& line : log)
    if (line.rfind(prefix, 0) == 0) names.push_back(line.substr(prefix.size(), line.find(',') - prefix.size()));
  return names;
}

HRESULT Sink::GetTypeInfoCount(UINT* count) {
  *count = 0;
  return S_OK;
}
HRESULT Sink::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT Sink::GetIDsOfNames(const IID&, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT Sink::Invoke(DISPID member, const IID&, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  const com::MemberDescription* event = timekeep2::eventInterface().anyWithId(member);
  const std::string name = event ? event->name : "Unknown" + std::to_string(member);
  std::vector<std::string> arguments;
  for (UINT i = params ? params->cArgs : 0; i > 0; --i) {
    std::string value;
    arguments.push_back(com::Variant::copyOf(params->rgvarg[i - 1]).toString(value) ? value : "?");
  }
  std::string line = name + "(";
  for (std::size_t i = 0; i < arguments.size(); ++i) line += (i ? ", " : "") + arguments[i];
  log.push_back(line + ")");
  if (name == "OnScheduledEvent" && onScheduled && !arguments.empty()) onScheduled(arguments[0]);
  if (name == "OnDestroy" && onDestroy) onDestroy();
  return S_OK;
}

std::string eventSection(const std::string& name, const std::vector<std::pair<std::string, std::string>>& tags) {
  std::string section = "[Events." + name + "]\n";
  for (const auto& [key, value] : tags) section += key + "=" + value + "\n";
  return section;
}

std::string text(DATE value) {
  rtl::RegionalSettings settings = testSettings();
  return rtl::formatDateTime("yyyy-mm-dd hh:nn:ss.zzz", value, settings);
}

DATE moment(const ui::LocalDateTime& at) {
  return rtl::combineDateAndTime(rtl::encodeDate(at.year, at.month, at.day),
                                 rtl::encodeTime(at.hour, at.minute, at.second, at.millisecond));
}

void registerKeyhiveOnce() {
  static const bool registered = [] {
    std::string errors;
    const int code = scheduler_test::runRegsvr({scheduler_test::keyhiveLibrary()}, &errors);
    EXPECT_EQ(code, 0) << errors;
    return code == 0;
  }();
  ASSERT_TRUE(registered);
}

EngineTest::EngineTest() : settings_(testSettings()) {
  registerKeyhiveOnce();
  EXPECT_EQ(TTimekeep2X::make(control_), S_OK);
  TimekeepEngineAccess::stopRealTimers(*control_);
  sink_ = Sink::create();
  DWORD cookie = 0;
  EXPECT_EQ(scheduler_test::connect(control_->identity(), sink_.get(), cookie), S_OK);
  iniPath_ = testing_support::freshDir(currentTestName()) + "/Timekeep.ini";
}

EngineTest::~EngineTest() = default;

void EngineTest::writeIni(const std::string& iniText) { std::ofstream(iniPath_, std::ios::binary) << iniText; }

std::string EngineTest::readIni() const {
  std::ifstream in(iniPath_, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void EngineTest::load(const std::string& iniText) {
  writeIni(iniText);
  control_->Keyhive.SetIniFile(iniPath_);
  TimekeepEngineAccess::refresh(*control_, "Init", "");
}

void EngineTest::setNow(const ui::LocalDateTime& at) { ASSERT_TRUE(clock_.set(at)); }

void EngineTest::advanceMs(int ms) { clock_.advance(std::chrono::milliseconds(ms)); }

ui::ListView& EngineTest::list() { return *control_->form()->componentAs<ui::ListView>("EventsListView"); }

std::vector<std::string> EngineTest::rows() {
  std::vector<std::string> captions;
  for (int row = 0; row < list().rowCount(); ++row) captions.push_back(list().itemText(row, 0));
  return captions;
}

const EventRec& EngineTest::record(const std::string& name) {
  const auto& records = TimekeepEngineAccess::records(*control_);
  for (auto it = records.rbegin(); it != records.rend(); ++it)
    if ((*it)->Name == name) return **it;
  ADD_FAILURE() << "no record named " << name;
  static const EventRec none;
  return none;
}

}  // namespace engine_test
