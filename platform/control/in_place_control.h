// IInPlaceControl: how a container shows a control inside one of its windows.
// This layer's own interface for a control's object, its in-place
// activation and its verbs: the container activates the control
// in a parent widget with a position rectangle, moves and resizes it, runs
// verbs, asks for the misc status and the extent, and deactivates it.
//
// Activation gives the control its own window (a ui::Window child of the
// parent); deactivation destroys it. A control that was never activated has
// no window: it works through its automation interface alone.
// Single-threaded: UI thread only.
#pragma once
#include "platform/com/unknown.h"
#include "platform/control/geometry.h"
#include "platform/ui/message_vocabulary.h"

class QWidget;

// {654DE8EE-BAF2-42FB-BCA7-63C4B47B3032}
inline constexpr IID IID_IInPlaceControl{0x654DE8EE, 0xBAF2, 0x42FB,
                                         {0xBC, 0xA7, 0x63, 0xC4, 0xB4, 0x7B, 0x30, 0x32}};

// The standard verbs (published numbers).
inline constexpr LONG OLEIVERB_PRIMARY = 0;
inline constexpr LONG OLEIVERB_SHOW = -1;
inline constexpr LONG OLEIVERB_OPEN = -2;
inline constexpr LONG OLEIVERB_HIDE = -3;
inline constexpr LONG OLEIVERB_UIACTIVATE = -4;
inline constexpr LONG OLEIVERB_INPLACEACTIVATE = -5;
inline constexpr LONG OLEIVERB_DISCARDUNDOSTATE = -6;
inline constexpr LONG OLEIVERB_PROPERTIES = -7;

// Misc status bits (published values).
inline constexpr DWORD OLEMISC_RECOMPOSEONRESIZE = 0x1;
inline constexpr DWORD OLEMISC_CANTLINKINSIDE = 0x10;
inline constexpr DWORD OLEMISC_INSIDEOUT = 0x80;
inline constexpr DWORD OLEMISC_ACTIVATEWHENVISIBLE = 0x100;
inline constexpr DWORD OLEMISC_SIMPLEFRAME = 0x10000;
inline constexpr DWORD OLEMISC_SETCLIENTSITEFIRST = 0x20000;
inline constexpr DWORD OLEMISC_ACTSLIKELABEL = 0x2000;

inline constexpr DWORD DVASPECT_CONTENT = 1;

// A verb number or name the control does not know.
inline constexpr HRESULT OLEOBJ_E_INVALIDVERB = hresultFromBits(0x80040181);

class IInPlaceControl : public IUnknown {
 public:
  using BaseInterface = IUnknown;
  static const IID& interfaceId() { return IID_IInPlaceControl; }

  // Creates the control's window as a child of `parent` at `position`
  // (pixels of the parent) and shows it; an active control moves to the new
  // parent and position. E_INVALIDARG for a null parent or position; E_FAIL
  // when the control refuses its window's creation.
  virtual HRESULT InPlaceActivate(QWidget* parent, const control::Rect* position) = 0;
  // Moves and sizes the window; `clip` may be null. E_UNEXPECTED when not active.
  virtual HRESULT SetObjectRects(const control::Rect* position, const control::Rect* clip) = 0;
  // Destroys the control's window; S_OK also when it had none.
  virtual HRESULT InPlaceDeactivate() = 0;
  // Runs a verb: the primary, show, UI-activate and in-place-activate verbs
  // activate (parent and position as for InPlaceActivate, or null to keep the
  // current ones of an active control); hide hides the window; properties
  // shows the property pages (E_NOTIMPL where a control has none yet);
  // discard-undo-state does nothing; open gives E_NOTIMPL (controls are
  // edited in place only). OLEOBJ_E_INVALIDVERB for any other number.
  virtual HRESULT DoVerb(LONG verb, QWidget* parent, const control::Rect* position) = 0;
  // The same by name: "Primary", "Show", "Open", "Hide", "UIActivate",
  // "InPlaceActivate", "DiscardUndoState", "Properties" (ASCII case ignored);
  // OLEOBJ_E_INVALIDVERB for any other name.
  virtual HRESULT DoVerbByName(LPCOLESTR name, QWidget* parent, const control::Rect* position) = 0;
  virtual HRESULT GetMiscStatus(DWORD aspect, DWORD* status) = 0;
  // The control's size in HIMETRIC units.
  virtual HRESULT GetExtent(DWORD aspect, control::SIZEL* size) = 0;
  virtual HRESULT SetExtent(DWORD aspect, const control::SIZEL* size) = 0;
  // The control's own window handle; 0 (and S_FALSE) when it has none.
  virtual HRESULT GetWindow(HWND* hwnd) = 0;

 protected:
  ~IInPlaceControl() = default;
};
