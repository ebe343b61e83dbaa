// The main form's sink on the scheduler's events connection point
// (ITimekeep2XEvents): it dispatches the five events the program handles by
// DISPID to the form's handlers and ignores every other event. A handler that
// throws is shown by the application's default handler (RunGuarded); the sink
// always answers S_OK. SchedulerEventConnection advises the sink and
// unadvises it when it goes, after which the handlers are never called.
// Single-threaded: UI thread only.
#pragma once
#include <functional>
#include <string>

#include "platform/com/connection_point.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"

namespace timekeep_test {

struct SchedulerEventHandlers {
  std::function<void(const std::string& eventName, const std::string& command)> OnScheduledEvent;
  std::function<void(LONG id, const std::string& eventName, const std::string& description)> OnError;
  std::function<void(const std::string& eventName)> OnChangeEvent;
  std::function<void(const std::string& eventName)> OnAddedEvent;
  std::function<void(const std::string& eventName)> OnDeletedEvent;
};

class SchedulerEventSink final : public com::ComObject<SchedulerEventSink, IDispatch> {
 public:
  explicit SchedulerEventSink(SchedulerEventHandlers handlers) : FHandlers(std::move(handlers)) {}

  // Drops the handlers: later events are ignored.
  void Detach() { FHandlers = {}; }

  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(const IID& riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
  HRESULT Invoke(DISPID member, const IID& riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argumentError) override;

  // The event interface is answered with the IDispatch.
  [[nodiscard]] void* queryOtherInterface(const IID& iid);

 private:
  SchedulerEventHandlers FHandlers;
};

class SchedulerEventConnection {
 public:
  SchedulerEventConnection() = default;
  ~SchedulerEventConnection() { Disconnect(); }
  SchedulerEventConnection(const SchedulerEventConnection&) = delete;
  SchedulerEventConnection& operator=(const SchedulerEventConnection&) = delete;

  // Advises a new sink with these handlers; false with the reason.
  [[nodiscard]] bool Connect(IUnknown* scheduler, SchedulerEventHandlers handlers, std::string& failure);
  void Disconnect();

 private:
  com::ComPtr<IConnectionPoint> FPoint;
  com::ComPtr<SchedulerEventSink> FSink;
  DWORD FCookie = 0;
};

}  // namespace timekeep_test
