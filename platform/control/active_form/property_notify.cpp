#include "platform/control/active_form/property_notify.h"

namespace control {

HRESULT PropertyNotifyPoint::QueryInterface(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid != IID_IUnknown && iid != IID_IConnectionPoint) return E_NOINTERFACE;
  *object = static_cast<IConnectionPoint*>(this);
  AddRef();
  return S_OK;
}

HRESULT PropertyNotifyPoint::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = IID_IPropertyNotifySink;
  return S_OK;
}

HRESULT PropertyNotifyPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (!container) return E_POINTER;
  *container = &owner_;
  owner_.AddRef();
  return S_OK;
}

HRESULT PropertyNotifyPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (!cookie) return E_POINTER;
  *cookie = 0;
  if (!sink) return E_POINTER;
  auto notify = com::queryInterface<IPropertyNotifySink>(sink);
  if (!notify) return CONNECT_E_CANNOTCONNECT;
  DWORD given = nextCookie_;
  while (given == 0 || isConnected(given)) ++given;
  nextCookie_ = given + 1;
  connections_.push_back({given, std::move(notify)});
  *cookie = given;
  return S_OK;
}

HRESULT PropertyNotifyPoint::Unadvise(DWORD cookie) {
  for (auto it = connections_.begin(); it != connections_.end(); ++it) {
    if (it->cookie == cookie) {
      com::ComPtr<IPropertyNotifySink> leaving = std::move(it->sink);
      connections_.erase(it);
      return S_OK;
    }
  }
  return CONNECT_E_NOCONNECTION;
}

HRESULT PropertyNotifyPoint::EnumConnections(IEnumConnections** connections) {
  if (connections) *connections = nullptr;
  return E_NOTIMPL;
}

bool PropertyNotifyPoint::isConnected(DWORD cookie) const {
  for (const Connection& c : connections_)
    if (c.cookie == cookie) return true;
  return false;
}

void PropertyNotifyPoint::changed(DISPID id) {
  if (connections_.empty()) return;
  com::ComPtr<IConnectionPointContainer> keepAlive(&owner_);
  const std::vector<Connection> snapshot = connections_;
  for (const Connection& c : snapshot)
    if (isConnected(c.cookie)) c.sink->OnChanged(id);
}

bool PropertyNotifyPoint::requestEdit(DISPID id) {
  if (connections_.empty()) return true;
  com::ComPtr<IConnectionPointContainer> keepAlive(&owner_);
  const std::vector<Connection> snapshot = connections_;
  for (const Connection& c : snapshot)
    if (isConnected(c.cookie) && c.sink->OnRequestEdit(id) == S_FALSE) return false;
  return true;
}

}  // namespace control
