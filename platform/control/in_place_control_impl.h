// InPlaceControlImpl: the argument checks and forwarding of IInPlaceControl
// that every control base shares, listed among an object's interfaces in
// place of IInPlaceControl. Derived (the control class) provides the frame
// calls activate, setObjectRects, deactivate, extent, setExtent and
// windowHandle; the control base still implements DoVerb and GetMiscStatus,
// which differ between the frames.
#pragma once
#include "platform/control/control_frame.h"
#include "platform/control/in_place_control.h"

namespace control {

template <class Derived>
class InPlaceControlImpl : public IInPlaceControl {
 public:
  HRESULT InPlaceActivate(QWidget* parent, const Rect* position) override { return self().activate(parent, position); }
  HRESULT SetObjectRects(const Rect* position, const Rect* clip) override {
    return self().setObjectRects(position, clip);
  }
  HRESULT InPlaceDeactivate() override { return self().deactivate(); }
  HRESULT DoVerbByName(LPCOLESTR name, QWidget* parent, const Rect* position) override {
    if (!name) return E_POINTER;
    LONG verb = 0;
    if (!ControlFrame::verbOfName(name, verb)) return OLEOBJ_E_INVALIDVERB;
    return DoVerb(verb, parent, position);
  }
  HRESULT GetExtent(DWORD, SIZEL* size) override {
    if (!size) return E_POINTER;
    *size = self().extent();
    return S_OK;
  }
  HRESULT SetExtent(DWORD, const SIZEL* size) override {
    if (!size) return E_POINTER;
    return self().setExtent(*size);
  }
  HRESULT GetWindow(HWND* hwnd) override {
    if (!hwnd) return E_POINTER;
    *hwnd = self().windowHandle();
    return *hwnd ? S_OK : S_FALSE;
  }

 protected:
  ~InPlaceControlImpl() = default;

 private:
  Derived& self() { return static_cast<Derived&>(*this); }
};

}  // namespace control
