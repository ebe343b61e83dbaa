// The sink autocall connects to an object's default event interface: it
// answers that interface's IID and IDispatch, and prints every event it is
// given as `event NAME(VALUE, ...)`, in the event's parameter order, at the
// moment the object raises it. It never changes in-out arguments.
#pragma once
#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/com/type_library.h"
#include "tools/autocall/output.h"

namespace autocall {

class EventSink final : public com::ComObject<EventSink, IDispatch> {
 public:
  // `events` must outlive the sink (descriptions live as long as their
  // library, which is never unloaded); so must `output`.
  EventSink(const com::InterfaceDescription& events, Output& output);

  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(const IID& riid, LPOLESTR* names, UINT count, LCID locale,
                        DISPID* ids) override;
  HRESULT Invoke(DISPID member, const IID& riid, LCID locale, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

  // The event interface itself is answered with the IDispatch.
  [[nodiscard]] void* queryOtherInterface(const IID& iid);

 private:
  const com::InterfaceDescription& events_;
  Output& output_;
};

}  // namespace autocall
