// ControlFrame: the behaviour every control of this layer shares, apart from
// its COM interfaces (ole_control.h puts those on top): persisted properties
// through one exchange routine, reset for a new control, the modified flag,
// the extent, and the control's own window with its message handler while a
// container has it activated in place.
//
// A derived control overrides:
//   DoPropExchange  call ExchangeVersion, then ControlFrame::DoPropExchange
//                   (extent and stock mask), then its PX_ calls in order;
//   OnResetState    call ControlFrame::OnResetState, then set reset values;
//   WindowProc      its message map; unhandled messages go to the base;
//   OnDraw, OnSetObjectRects, GetMiscStatus, OnProperties, GetClassID,
//   GetPropPageIDs and GetUserTypeName (the properties verb's frame).
//
// Loading is all or nothing: when the data ends early or does not parse, the
// values held before the load are put back and the load fails with
// kLoadEndOfData or kLoadBadContent (error information says where).
// Loading and reset run no property change handler and clear the modified flag.
// This frame exchanges no stock properties: it saves the mask 0 and refuses
// data that announces any.
// Single-threaded: UI thread only.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QPointer>

#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/control/geometry.h"
#include "platform/control/prop_exchange.h"
#include "platform/ui/message_vocabulary.h"

class IUnknown;
class QPainter;
class QRect;
class QWidget;

namespace ui {
class Window;
}

namespace control {

class ControlWindow;

// The extent of a new control: 100 by 50 pixels at 96 dpi.
inline constexpr SIZEL kDefaultExtent{2646, 1323};

class ControlFrame {
 public:
  ControlFrame() = default;
  virtual ~ControlFrame();
  ControlFrame(const ControlFrame&) = delete;
  ControlFrame& operator=(const ControlFrame&) = delete;

  // --- State.
  void SetModifiedFlag(bool modified = true) { modified_ = modified; }
  [[nodiscard]] bool IsModified() const { return modified_; }
  [[nodiscard]] SIZEL extent() const { return extent_; }
  // True while the control's own window exists.
  [[nodiscard]] bool hasWindow() const;
  // The window's handle, 0 without one.
  [[nodiscard]] HWND windowHandle() const;
  [[nodiscard]] ui::Window* controlWindow() const;

  // --- Persistence.
  // A new control: OnResetState, not modified.
  HRESULT initNew();
  HRESULT load(PropertyByteSource& source);
  // Saves the properties; clears the modified flag when asked and the save worked.
  HRESULT save(PropertyByteSink& sink, bool clearDirty);
  // Bytes a save would write now.
  [[nodiscard]] ULONG saveSize();

  // --- Activation (see in_place_control.h for the contract).
  HRESULT activate(QWidget* parent, const Rect* position);
  HRESULT setObjectRects(const Rect* position, const Rect* clip);
  HRESULT deactivate();
  HRESULT doVerb(LONG verb, QWidget* parent, const Rect* position);
  // The verb number of a name, false when unknown.
  [[nodiscard]] static bool verbOfName(std::u16string_view name, LONG& verb);
  HRESULT setExtent(const SIZEL& size);

  // --- Overridables.
  [[nodiscard]] virtual CLSID GetClassID() const = 0;
  [[nodiscard]] virtual DWORD GetMiscStatus() const { return 0; }
  // The property pages the properties verb shows; none by default.
  [[nodiscard]] virtual std::vector<CLSID> GetPropPageIDs() const { return {}; }
  // The control's name for people ("Keyhive Control"): the property frame's
  // caption starts with it.
  [[nodiscard]] virtual std::string GetUserTypeName() const { return {}; }

 protected:
  virtual void DoPropExchange(PropExchange& px);
  virtual void OnResetState();
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam,
                             std::unique_ptr<ui::PostedRecord> record);
  // Paints the control; `bounds` is the window's client area.
  virtual void OnDraw(QPainter& painter, const QRect& bounds);
  // Moves and sizes the window to `position`.
  virtual void OnSetObjectRects(const Rect& position, const Rect* clip);
  // The properties verb: shows the control's property pages in a modal
  // property frame owned by parent's window (else the control's), editing
  // this control, and returns when the frame closed. E_NOTIMPL when the
  // control names no page; the pages' creation failure when none could be
  // created.
  virtual HRESULT OnProperties(QWidget* parent);
  // The object the property pages edit; the COM layer gives the control's
  // identity. Null (the default) means no pages can be shown.
  [[nodiscard]] virtual IUnknown* propertyObject() { return nullptr; }

  // Saves `version`; a load accepts it and, with `convert`, older versions.
  bool ExchangeVersion(PropExchange& px, DWORD version, bool convert = true);

  // Keeps the control alive while its window calls into it (a handler may
  // drop the last reference). The COM layer maps these to AddRef and Release.
  virtual void holdSelf() {}
  virtual void releaseSelf() {}

  // Destroys the window (WM_DESTROY reaches WindowProc first). A derived
  // destructor calls this before its members go; the base destructor only
  // detaches and drops the window.
  void destroyControlWindow();

 private:
  friend class ControlWindow;
  LRESULT windowMessage(UINT message, WPARAM wParam, LPARAM lParam, std::unique_ptr<ui::PostedRecord> record);
  void paint(QPainter& painter, const QRect& bounds) { OnDraw(painter, bounds); }
  void noteWindowSize(LONG width, LONG height);

  QPointer<ControlWindow> window_;
  SIZEL extent_ = kDefaultExtent;
  bool modified_ = false;
};

}  // namespace control
