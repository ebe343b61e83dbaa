/*
 * Implements the scheduler test helpers: locating the built libraries, registering Keyhive once
 * per process, per-test folders, whole-file reads and writes, attaching a sink to the control's
 * ITimekeep2XEvents connection point, and property get and put through IDispatch::Invoke.
 * EventSink::Invoke turns each event into a log line, then passes the event's name and argument
 * texts to onEvent. scheduled() parses those log lines back. connect and disconnect each look up
 * the point again, so disconnect needs only the cookie that connect returned.
 */
#include "scheduler/tests/scheduler_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "interfaces/timekeep2/timekeep2_guids.h"
#include "interfaces/timekeep2/timekeep2_type_library.h"
#include "platform/com/connection_point.h"
#include "platform/testing/test_support.h"

namespace scheduler_test {

std::string keyhiveLibrary() { return testing_support::builtLibrary("Keyhive"); }
std::string schedulerLibrary() { return testing_support::builtLibrary("Tmkp_2"); }

HRESULT EventSink::Invoke(DISPID member, const IID&, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                          UINT*) {
  // OnKeyPress's in-out key goes through keyPress and shows as "&key".
  std::vector<std::string> arguments;
  const auto describe = [this, &arguments](const VARIANT& arg) {
    if (arg.vt != (VT_BYREF | VT_I2)) return arguments.emplace_back(testing_support::argumentText(arg));
    // keyPress may change the key before it is read again below, so the log shows the value after
    // the handler ran.
    if (keyPress) keyPress(*arg.piVal);
    return arguments.emplace_back("&" + std::to_string(*arg.piVal));
  };
  log.push_back(testing_support::eventLine(timekeep2::eventInterface(), member, flags, params, describe));
  if (onEvent) {
    const com::MemberDescription* event = timekeep2::eventInterface().anyWithId(member);
    // An id missing from the interface description is named from its number, e.g. 7 becomes
    // "Unknown7".
    onEvent(event ? event->name : "Unknown" + std::to_string(member), arguments);
  }
  return answer;
}

// Takes the text between the prefix and the first comma, so "OnScheduledEvent(B, cmdB)" yields
// "B".
std::vector<std::string> EventSink::scheduled() const {
  std::vector<std::string> names;
  const std::string prefix = "OnScheduledEvent(";
  for (const std::string& line : log)
    if (line.rfind(prefix, 0) == 0) names.push_back(line.substr(prefix.size(), line.find(',') - prefix.size()));
  return names;
}

void registerKeyhiveOnce() {
  // The static runs the lambda only on the first call, so EXPECT_EQ reports the regsvr errors in
  // the first test only. Later calls just assert the cached result.
  static const bool registered = [] {
    std::string errors;
    const int code = runRegsvr({keyhiveLibrary()}, &errors);
    EXPECT_EQ(code, 0) << errors;
    return code == 0;
  }();
  ASSERT_TRUE(registered);
}

std::string freshTestDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
  // Keeps a parameterized test's name as a single path component.
  for (char& c : name)
    if (c == '/') c = '_';
  return testing_support::freshDir(name);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

namespace {

com::ComPtr<IConnectionPoint> eventPoint(IUnknown* control) {
  auto container = com::queryInterface<IConnectionPointContainer>(control);
  com::ComPtr<IConnectionPoint> point;
  if (container) (void)container->FindConnectionPoint(timekeep2::DIID_ITimekeep2XEvents, point.put());
  return point;
}

}  // namespace

HRESULT connect(IUnknown* control, IUnknown* sink, DWORD& cookie) {
  // Zeroed first so a failed lookup or Advise leaves no stale cookie.
  cookie = 0;
  auto point = eventPoint(control);
  return point ? point->Advise(sink, &cookie) : E_NOINTERFACE;
}

HRESULT disconnect(IUnknown* control, DWORD cookie) {
  auto point = eventPoint(control);
  return point ? point->Unadvise(cookie) : E_NOINTERFACE;
}

HRESULT getProperty(IDispatch* object, DISPID id, com::Variant& value) {
  value.clear();
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, value.ptr(), nullptr,
                        nullptr);
}

HRESULT putProperty(IDispatch* object, DISPID id, const com::Variant& value) {
  com::Variant argument(value);
  // Property puts pass their value as the named DISPID_PROPERTYPUT argument.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{argument.ptr(), &named, 1, 1};
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                        nullptr);
}

}  // namespace scheduler_test
