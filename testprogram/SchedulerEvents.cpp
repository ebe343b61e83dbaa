/*
 * Turns the scheduler's dispatch event calls into calls on the stored handlers, and advises and
 * unadvises that sink. Invoke reads positional arguments by converting copies of the VARIANTs, and
 * falls back to an empty string or zero when an argument is missing or will not convert. Connect
 * makes the sink only after the connection point is found. It stores the point, sink and cookie
 * together only when Advise succeeds, so a failed Connect leaves the connection empty.
 */
#include "testprogram/SchedulerEvents.h"

#include "interfaces/timekeep2/timekeep2_dispids.h"
#include "interfaces/timekeep2/timekeep2_guids.h"
#include "platform/com/error_info.h"
#include "testprogram/HostCalls.h"

namespace timekeep_test {

namespace {

// The positional argument `index` (0 = first parameter); arguments arrive
// last-first in rgvarg.
std::string textArgument(const DISPPARAMS* params, UINT index) {
  // Example: with cArgs 3, index 0 reads rgvarg[2] and index 2 reads rgvarg[0]; a null params or
  // an index at or past cArgs gives an empty string.
  if (!params || index >= params->cArgs) return {};
  std::string text;
  if (!com::Variant::copyOf(params->rgvarg[params->cArgs - 1 - index]).toString(text)) return {};
  return text;
}

LONG longArgument(const DISPPARAMS* params, UINT index) {
  if (!params || index >= params->cArgs) return 0;
  LONG value = 0;
  // A missing or non-numeric argument gives 0, which looks the same to the handler as a real 0.
  if (!com::Variant::copyOf(params->rgvarg[params->cArgs - 1 - index]).toLong(value)) return 0;
  return value;
}

}  // namespace

HRESULT SchedulerEventSink::GetTypeInfoCount(UINT* count) {
  // No type information is offered, so callers must dispatch by DISPIDs they already know.
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT SchedulerEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT SchedulerEventSink::GetIDsOfNames(const IID&, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT SchedulerEventSink::Invoke(DISPID member, const IID&, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                   EXCEPINFO*, UINT*) {
  // Copies: a handler may detach the sink while it runs.
  const SchedulerEventHandlers handlers = FHandlers;
  // Empty handlers and unknown DISPIDs are skipped; an exception from a handler stays inside
  // RunGuarded and never leaves the COM call.
  RunGuarded([&] {
    switch (member) {
      case timekeep2::DISPID_OnScheduledEvent:
        if (handlers.OnScheduledEvent) handlers.OnScheduledEvent(textArgument(params, 0), textArgument(params, 1));
        break;
      case timekeep2::DISPID_OnError:
        if (handlers.OnError)
          handlers.OnError(longArgument(params, 0), textArgument(params, 1), textArgument(params, 2));
        break;
      case timekeep2::DISPID_OnChangeEvent:
        if (handlers.OnChangeEvent) handlers.OnChangeEvent(textArgument(params, 0));
        break;
      case timekeep2::DISPID_OnAddedEvent:
        if (handlers.OnAddedEvent) handlers.OnAddedEvent(textArgument(params, 0));
        break;
      case timekeep2::DISPID_OnDeletedEvent:
        if (handlers.OnDeletedEvent) handlers.OnDeletedEvent(textArgument(params, 0));
        break;
      default:
        break;
    }
  });
  // S_OK is returned for unknown members too, and after a handler threw.
  return S_OK;
}

void* SchedulerEventSink::queryOtherInterface(const IID& iid) {
  // Gives the IDispatch only for the event interface's IID, and null for every other IID passed
  // here.
  return iid == timekeep2::DIID_ITimekeep2XEvents ? static_cast<IDispatch*>(this) : nullptr;
}

bool SchedulerEventConnection::Connect(IUnknown* scheduler, SchedulerEventHandlers handlers,
                                       std::string& failure) {
  // Any earlier sink is detached and unadvised first, so every failing return below leaves nothing
  // connected.
  Disconnect();
  auto container = com::queryInterface<IConnectionPointContainer>(scheduler);
  if (!container) {
    failure = "the scheduler has no connection points";
    return false;
  }
  com::ComPtr<IConnectionPoint> point;
  HRESULT hr = container->FindConnectionPoint(timekeep2::DIID_ITimekeep2XEvents, point.put());
  if (FAILED(hr) || !point) {
    // A success code with a null point is reported as E_FAIL.
    failure = "the scheduler has no events connection point: " + com::describeHresult(FAILED(hr) ? hr : E_FAIL);
    return false;
  }
  auto sink = SchedulerEventSink::create(std::move(handlers));
  if (!sink) {
    failure = com::describeHresult(E_OUTOFMEMORY);
    return false;
  }
  DWORD cookie = 0;
  hr = point->Advise(sink->identity(), &cookie);
  if (FAILED(hr)) {
    failure = "cannot connect to the scheduler's events: " +
              com::describeHresult(hr, com::HresultContext::ConnectionPoint);
    return false;
  }
  // The members are set only here, after Advise succeeded; on an earlier return the local point
  // and sink are released as they leave scope.
  FPoint = std::move(point);
  FSink = std::move(sink);
  FCookie = cookie;
  return true;
}

void SchedulerEventConnection::Disconnect() {
  // Detaching before Unadvise means an event that still arrives during or after unadvising finds
  // no handlers.
  if (FSink) FSink->Detach();
  // A zero cookie means nothing was advised. The Unadvise result is ignored, and any error info it
  // left is cleared on the next line.
  if (FPoint && FCookie != 0) (void)FPoint->Unadvise(FCookie);
  com::clearErrorInfo();
  FCookie = 0;
  FPoint.reset();
  FSink.reset();
}

}  // namespace timekeep_test
