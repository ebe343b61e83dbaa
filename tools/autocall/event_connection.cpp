/*
 * Connects an object's default event interface to an EventSink that writes to output. connect
 * first drops any earlier connection. It then follows the class info to the coclass's default
 * source, that interface's description, the matching connection point and Advise. An object
 * without class info or without a default source is skipped without error, and a later failure
 * returns a Failure with an HRESULT and a message. Point and cookie are stored only after a
 * successful Advise, and disconnect uses them to Unadvise.
 */
#include "tools/autocall/event_connection.h"

#include "platform/com/type_info.h"
#include "tools/autocall/event_sink.h"

namespace autocall {

std::optional<Failure> EventConnection::connect(IUnknown& object, Output& output) {
  disconnect();
  auto provider = com::queryInterface<IProvideClassInfo>(&object);
  if (!provider) return std::nullopt;
  com::ComPtr<ITypeInfo> classInfo;
  const com::CoClassDescription* coclass = nullptr;
  if (FAILED(provider->GetClassInfo(classInfo.put())) || !classInfo ||
      FAILED(classInfo->GetCoClassDescription(&coclass)) || !coclass ||
      coclass->defaultSource == IID_NULL)
    return std::nullopt;

  const std::string what = "cannot connect to the events of " + coclass->name + ": ";
  com::ComPtr<ITypeInfo> eventInfo;
  const com::InterfaceDescription* events = nullptr;
  HRESULT hr = classInfo->GetRefTypeInfo(coclass->defaultSource, eventInfo.put());
  if (SUCCEEDED(hr)) hr = eventInfo->GetInterfaceDescription(&events);
  if (FAILED(hr) || !events)
    return Failure{FAILED(hr) ? hr : E_FAIL, what + "the event interface is not described"};

  auto container = com::queryInterface<IConnectionPointContainer>(&object);
  if (!container) return Failure{E_NOINTERFACE, what + "the object has no connection points"};
  com::ComPtr<IConnectionPoint> point;
  hr = container->FindConnectionPoint(events->iid, point.put());
  if (FAILED(hr) || !point) return Failure{FAILED(hr) ? hr : E_FAIL, what + com::describeHresult(hr)};

  auto sink = EventSink::create(*events, output);
  if (!sink) return Failure{E_OUTOFMEMORY, what + com::describeHresult(E_OUTOFMEMORY)};
  DWORD cookie = 0;
  hr = point->Advise(sink->identity(), &cookie);
  if (FAILED(hr))
    return Failure{hr, what + com::describeHresult(hr, com::HresultContext::ConnectionPoint)};
  point_ = std::move(point);
  cookie_ = cookie;
  return std::nullopt;
}

void EventConnection::disconnect() {
  // A cookie of 0 means nothing was advised. Unadvise's result is ignored, and the state is
  // cleared either way.
  if (point_ && cookie_ != 0) (void)point_->Unadvise(cookie_);
  cookie_ = 0;
  point_.reset();
}

}  // namespace autocall
