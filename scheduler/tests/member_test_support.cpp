#include "scheduler/tests/member_test_support.h"

#include <sstream>

#include "platform/ui/list_view.h"
#include "scheduler/LibraryResources.h"

namespace member_test {
namespace {

std::string trimmed(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

// A description string id of an OnError id.
const char* errorText(int id) {
  static const unsigned ids[] = {65302, 65306, 65305, 65307, 65309, 65310, 65303, 65304};
  return id >= 0 && id < 8 ? timekeep_resources::LoadString(ids[id]) : "";
}

}  // namespace

std::string errorLine(int id, const std::string& eventName) {
  return "OnError(" + std::to_string(id) + ", " + eventName + ", " + errorText(id) + ")";
}

std::vector<std::string> sectionKeys(const std::string& iniText, const std::string& section) {
  std::istringstream in(iniText);
  std::string line;
  std::vector<std::string> keys;
  bool inside = false;
  while (std::getline(in, line)) {
    line = trimmed(line);
    if (!line.empty() && line.front() == '[') {
      inside = line == "[" + section + "]";
      continue;
    }
    if (inside && !line.empty()) keys.push_back(line);
  }
  return keys;
}

std::vector<std::string> sectionNames(const std::string& iniText) {
  std::istringstream in(iniText);
  std::string line;
  std::vector<std::string> names;
  while (std::getline(in, line)) {
    line = trimmed(line);
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') names.push_back(line.substr(1, line.size() - 2));
  }
  return names;
}

rtl::RegionalSettings testSettings() {
  rtl::RegionalSettings settings;
  settings.shortDateFormat = "mm/dd/yyyy";
  settings.dateSeparator = "/";
  settings.timeSeparator = ":";
  settings.longTimeFormat = "hh:nn:ss";
  settings.amString.clear();
  settings.pmString.clear();
  return settings;
}

// Monday 4 March 2024, 10:00.
MemberTest::MemberTest()
    : clock_(ui::LocalDateTime{2024, 3, 4, 10, 0, 0, 0}), settings_(testSettings()) {
  scheduler_test::registerKeyhiveOnce();
  folder_ = scheduler_test::freshTestDir();
  iniPath_ = folder_ + "/Timekeep.ini";
  control_ = newControl(&sink_);
}

MemberTest::~MemberTest() = default;

com::ComPtr<TTimekeep2X> MemberTest::newControl(com::ComPtr<Sink>* sink) {
  com::ComPtr<TTimekeep2X> control;
  EXPECT_EQ(TTimekeep2X::make(control), S_OK);
  if (!control) return control;
  TimekeepMembersAccess::stopRealTimers(*control);
  if (sink) {
    *sink = Sink::create();
    DWORD cookie = 0;
    EXPECT_EQ(scheduler_test::connect(control->identity(), sink->get(), cookie), S_OK);
  }
  return control;
}

void MemberTest::setIniFile(const std::string& path) {
  com::Bstr value(path);
  ASSERT_EQ(control_->put_IniFile(value.get()), S_OK);
}

void MemberTest::load(const std::string& iniText) {
  writeIni(iniText);
  setIniFile(iniPath_);
}

HRESULT MemberTest::add(const std::string& name, const std::string& command, LONG frequency,
                        const com::Variant& date, const com::Variant& time, LONG period, bool enabled,
                        VARIANT_BOOL* result) {
  com::Bstr n(name), c(command);
  VARIANT_BOOL ignored = VARIANT_FALSE;
  return control_->SetScheduledEvent(n.get(), c.get(), static_cast<timekeep2::FrequencyEnum>(frequency), date.get(),
                                     time.get(), period, enabled ? VARIANT_TRUE : VARIANT_FALSE,
                                     result ? result : &ignored);
}

bool MemberTest::add(const std::string& name, LONG frequency, const std::string& date, const std::string& time,
                     LONG period, bool enabled) {
  VARIANT_BOOL result = VARIANT_FALSE;
  const com::Variant d = date.empty() ? com::Variant() : com::Variant::fromString(date);
  const com::Variant t = time.empty() ? com::Variant() : com::Variant::fromString(time);
  EXPECT_EQ(add(name, "run " + name, frequency, d, t, period, enabled, &result), S_OK) << name;
  return result == VARIANT_TRUE;
}

ui::ListView& MemberTest::list() { return TimekeepMembersAccess::list(*control_); }

std::vector<std::string> MemberTest::rows() {
  std::vector<std::string> captions;
  for (int r = 0; r < list().rowCount(); ++r) captions.push_back(list().itemText(r, 0));
  return captions;
}

const EventRec* MemberTest::record(const std::string& name) {
  const EventRec* found = nullptr;
  for (const EventRec* r : TimekeepMembersAccess::records(*control_))
    if (r->Name == name) found = r;
  return found;
}

}  // namespace member_test
