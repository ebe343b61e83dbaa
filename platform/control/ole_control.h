// OleControl: the base of a control class. It puts the COM interfaces on top
// of ControlFrame:
//   IDispatch            served by the control's dispatch table (the
//                        control's dispinterface IID answers too);
//   IConnectionPointContainer with one point for the control's event
//                        interface (no connection limit unless given);
//   IPersistStreamInit   the property exchange through a stream;
//   IInPlaceControl      activation in a container's window;
//   IProvideClassInfo    the coclass's type information.
//
// Derived provides, besides ControlFrame's overridables:
//   static const com::DispatchTable<Derived>& dispatchTable();
//   static const com::TypeLibrary& typeLibrary();
//   static const CLSID& classId();
// and raises its events with FireEvent(DISPID, arguments in parameter order).
// Every call arrives on the UI thread; nothing is locked.
#pragma once
#include <string>
#include <utility>

#include "platform/com/connection_point.h"
#include "platform/com/dispatch_table.h"
#include "platform/com/object.h"
#include "platform/com/type_info.h"
#include "platform/control/control_frame.h"
#include "platform/control/in_place_control_impl.h"
#include "platform/control/persist_stream.h"

namespace control {

template <class Derived>
class OleControl : public com::ComObject<Derived, com::DispatchImpl<Derived>, IPersistStreamInit,
                                         InPlaceControlImpl<Derived>, com::ConnectionPointContainerImpl,
                                         com::ProvideClassInfoImpl<Derived>>,
                   public ControlFrame {
 public:
  // --- IPersistStreamInit
  HRESULT GetClassID(CLSID* clsid) override {
    if (!clsid) return E_POINTER;
    *clsid = Derived::classId();
    return S_OK;
  }
  HRESULT IsDirty() override { return IsModified() ? S_OK : S_FALSE; }
  HRESULT Load(IStream* stream) override {
    if (!stream) return E_POINTER;
    StreamByteSource source(*stream);
    return load(source);
  }
  HRESULT Save(IStream* stream, BOOL clearDirty) override {
    if (!stream) return E_POINTER;
    StreamByteSink sink(*stream);
    return save(sink, clearDirty != FALSE);
  }
  HRESULT GetSizeMax(ULONGLONG* size) override {
    if (!size) return E_POINTER;
    *size = saveSize();
    return S_OK;
  }
  HRESULT InitNew() override { return initNew(); }

  // --- IInPlaceControl (the rest in InPlaceControlImpl)
  HRESULT DoVerb(LONG verb, QWidget* parent, const Rect* position) override { return doVerb(verb, parent, position); }
  HRESULT GetMiscStatus(DWORD, DWORD* status) override {
    if (!status) return E_POINTER;
    const ControlFrame& frame = *this;  // the control's own override
    *status = frame.GetMiscStatus();
    return S_OK;
  }

  // The class identifier, as the frame asks for it.
  [[nodiscard]] CLSID GetClassID() const override { return Derived::classId(); }

 protected:
  // `events`: the control's event interface in its type library.
  explicit OleControl(const IID& events, unsigned connectionLimit = 0)
      : events_(&this->addConnectionPoint(Derived::typeLibrary(), events, connectionLimit)) {}

  // Raises an event to every connected sink, synchronously.
  template <class... A>
  HRESULT FireEvent(DISPID id, A&&... args) {
    return events_->fire(id, std::forward<A>(args)...);
  }
  [[nodiscard]] com::ConnectionPoint& eventPoint() const { return *events_; }

  void holdSelf() override { this->AddRef(); }
  void releaseSelf() override { this->Release(); }
  // The property pages edit this control.
  IUnknown* propertyObject() override { return this->identity(); }

 private:
  com::ConnectionPoint* events_;
};

}  // namespace control
