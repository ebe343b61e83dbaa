#include "scheduler/tests/scheduler_test_support.h"

#include "interfaces/timekeep2/timekeep2_guids.h"
#include "interfaces/timekeep2/timekeep2_type_library.h"
#include "platform/com/connection_point.h"
#include "platform/testing/test_support.h"

namespace scheduler_test {

std::string keyhiveLibrary() { return testing_support::buildDir() + "/lib/libKeyhive.so"; }
std::string schedulerLibrary() { return testing_support::buildDir() + "/lib/libTmkp_2.so"; }

HRESULT EventSink::GetTypeInfoCount(UINT* count) {
  *count = 0;
  return S_OK;
}
HRESULT EventSink::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT EventSink::GetIDsOfNames(const IID&, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT EventSink::Invoke(DISPID member, const IID&, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                          UINT*) {
  const com::MemberDescription* event = timekeep2::eventInterface().anyWithId(member);
  std::string line = event ? event->name : "Unknown" + std::to_string(member);
  if (flags != DISPATCH_METHOD) line += "!flags";
  line += "(";
  for (UINT i = params ? params->cArgs : 0; i > 0; --i) {
    VARIANT& arg = params->rgvarg[i - 1];
    if (arg.vt == (VT_BYREF | VT_I2)) {
      if (keyPress) keyPress(*arg.piVal);
      line += "&" + std::to_string(*arg.piVal);
    } else {
      std::string text;
      line += com::Variant::copyOf(arg).toString(text) ? text : "?";
    }
    if (i > 1) line += ", ";
  }
  log.push_back(line + ")");
  return answer;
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
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{argument.ptr(), &named, 1, 1};
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                        nullptr);
}

}  // namespace scheduler_test
