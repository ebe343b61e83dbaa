// The container's event sink as an active form holds it: EventSinkWrapper
// calls the container's sink and reports success whatever the container's
// handler returns, so a failing handler never reaches the control. It
// answers the event interface's IID with its IDispatch. raiseEvent calls one
// event of a sink synchronously, with the arguments in the event's parameter
// order (in-out arguments as by-reference VARIANTs).
#pragma once
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/com/variant.h"

namespace control {

class EventSinkWrapper final : public com::ComObject<EventSinkWrapper, IDispatch> {
 public:
  EventSinkWrapper(com::ComPtr<IDispatch> sink, const IID& events) : sink_(std::move(sink)), events_(events) {}

  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(const IID& riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
  // Calls the sink's Invoke and answers S_OK, whatever it gave.
  HRESULT Invoke(DISPID member, const IID& riid, LCID locale, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

  [[nodiscard]] void* queryOtherInterface(const IID& iid) {
    return iid == events_ ? static_cast<IDispatch*>(this) : nullptr;
  }
  [[nodiscard]] IDispatch* wrapped() const { return sink_.get(); }

 private:
  com::ComPtr<IDispatch> sink_;
  IID events_;
};

// Calls event `id` of `sink` (nothing when `sink` is null); the sink's
// result is not looked at.
void raiseEvent(IDispatch* sink, DISPID id, std::vector<com::Variant> arguments = {});

}  // namespace control
