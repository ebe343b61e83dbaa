/*
 * Implements the connection point for IPropertyNotifySink. Advise accepts only sinks that answer
 * that interface and returns a connection cookie. changed calls OnChanged on each connected sink
 * and ignores what it returns.
 */
#include "platform/control/active_form/property_notify.h"

#include <utility>

namespace control {

HRESULT PropertyNotifyPoint::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = IID_IPropertyNotifySink;
  return S_OK;
}

HRESULT PropertyNotifyPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (!cookie) return E_POINTER;
  *cookie = 0;
  // The cookie is already 0 here, so a refused Advise never leaves a stale cookie.
  if (!sink) return E_POINTER;
  auto notify = com::queryInterface<IPropertyNotifySink>(sink);
  if (!notify) return CONNECT_E_CANNOTCONNECT;
  *cookie = connect(std::move(notify));
  return S_OK;
}

void PropertyNotifyPoint::changed(DISPID id) {
  callEach([&](IPropertyNotifySink& sink) {
    sink.OnChanged(id);
    return true;
  });
}

}  // namespace control
