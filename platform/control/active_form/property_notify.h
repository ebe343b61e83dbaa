// Property-change notification: IPropertyNotifySink (OnChanged after a
// property changed, OnRequestEdit before one changes, in the slot order
// callers compiled against this interface expect) and PropertyNotifyPoint, the connection point through which a
// control tells its containers' sinks. Any number of sinks may connect; each
// is called in the order of connection, from a snapshot, so a sink may
// disconnect during its call. The point is part of its object: its AddRef and
// Release are the object's.
#pragma once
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

class PropertyNotifyPoint final : public com::ConnectionPointBase<IPropertyNotifySink> {
 public:
  explicit PropertyNotifyPoint(IConnectionPointContainer& owner) : ConnectionPointBase(owner) {}
  ~PropertyNotifyPoint() = default;

  HRESULT GetConnectionInterface(IID* iid) override;
  // CONNECT_E_CANNOTCONNECT for a sink without IPropertyNotifySink.
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override;

  // Tells every sink that property `id` changed.
  void changed(DISPID id);
};

}  // namespace control
