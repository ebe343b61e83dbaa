// Property-change notification: IPropertyNotifySink (OnChanged after a
// property changed, OnRequestEdit before one changes, in the original slot
// order) and PropertyNotifyPoint, the connection point through which a
// control tells its containers' sinks. Any number of sinks may connect; each
// is called in the order of connection, from a snapshot, so a sink may
// disconnect during its call. The point is part of its object: its AddRef and
// Release are the object's.
#pragma once
#include <vector>

#include "platform/com/connection_point.h"
#include "platform/com/unknown.h"

inline constexpr IID IID_IPropertyNotifySink{0x9BFBBC02, 0xEFF1, 0x101A,
                                             {0x84, 0xED, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

class IPropertyNotifySink : public IUnknown {
 public:
  using BaseInterface = IUnknown;
  static const IID& interfaceId() { return IID_IPropertyNotifySink; }

  virtual HRESULT OnChanged(DISPID id) = 0;
  // S_OK allows the change, S_FALSE refuses it.
  virtual HRESULT OnRequestEdit(DISPID id) = 0;

 protected:
  ~IPropertyNotifySink() = default;
};

namespace control {

class PropertyNotifyPoint final : public IConnectionPoint {
 public:
  explicit PropertyNotifyPoint(IConnectionPointContainer& owner) : owner_(owner) {}
  PropertyNotifyPoint(const PropertyNotifyPoint&) = delete;
  PropertyNotifyPoint& operator=(const PropertyNotifyPoint&) = delete;
  ~PropertyNotifyPoint() = default;

  HRESULT QueryInterface(const IID& iid, void** object) override;
  ULONG AddRef() override { return owner_.AddRef(); }
  ULONG Release() override { return owner_.Release(); }
  HRESULT GetConnectionInterface(IID* iid) override;
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
  // CONNECT_E_CANNOTCONNECT for a sink without IPropertyNotifySink.
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT Unadvise(DWORD cookie) override;
  HRESULT EnumConnections(IEnumConnections** connections) override;

  [[nodiscard]] std::size_t connectionCount() const { return connections_.size(); }
  // Tells every sink that property `id` changed.
  void changed(DISPID id);
  // Asks every sink; false when one refuses (S_FALSE) the change.
  [[nodiscard]] bool requestEdit(DISPID id);

 private:
  struct Connection {
    DWORD cookie;
    com::ComPtr<IPropertyNotifySink> sink;
  };
  [[nodiscard]] bool isConnected(DWORD cookie) const;

  IConnectionPointContainer& owner_;
  DWORD nextCookie_ = 1;
  std::vector<Connection> connections_;
};

}  // namespace control
