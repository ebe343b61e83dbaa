// The property page interfaces of this layer, a page and its page site: a
// property frame (property_frame.h) creates
// each page by its CLSID, gives it a site and the objects to edit, activates
// it inside one of the frame's tabs, asks it to apply and releases it.
//
// A page reads and writes its objects' properties by name through their
// IDispatch (dispatch_property.h); it never calls an object directly. It
// tells its site when the user changed something (PROPPAGESTATUS_DIRTY), so
// the frame can offer Apply.
//
// Order of calls from a frame: SetPageSite, SetObjects, GetPageInfo, then
// Activate (the page's window is made and loaded from the objects), Show,
// Apply any number of times, Deactivate (the window goes), SetObjects(0),
// SetPageSite(null), Release. Single-threaded: UI thread only.
#pragma once
#include <string>

#include "platform/com/unknown.h"
#include "platform/control/geometry.h"

class QWidget;

// {710851AD-191C-48E2-83C9-FF805E938E08}
inline constexpr IID IID_IPropertyPage{0x710851AD, 0x191C, 0x48E2, {0x83, 0xC9, 0xFF, 0x80, 0x5E, 0x93, 0x8E, 0x08}};
// {17760E29-A5FD-4925-8267-2246A793740D}
inline constexpr IID IID_IPropertyPageSite{0x17760E29, 0xA5FD, 0x4925,
                                           {0x82, 0x67, 0x22, 0x46, 0xA7, 0x93, 0x74, 0x0D}};

// Status bits a page reports to its site (published values).
inline constexpr DWORD PROPPAGESTATUS_DIRTY = 0x1;
inline constexpr DWORD PROPPAGESTATUS_VALIDATE = 0x2;
inline constexpr DWORD PROPPAGESTATUS_CLEAN = 0x4;

// Show commands for IPropertyPage::Show.
inline constexpr UINT SW_HIDE = 0;
inline constexpr UINT SW_SHOW = 5;

namespace control {

// What a frame needs to know of a page before activating it.
struct PropertyPageInfo {
  std::string title;  // the tab's caption
  LONG width = 0;     // the page's size in pixels
  LONG height = 0;
};

}  // namespace control

class IPropertyPageSite : public IUnknown {
 public:
  using BaseInterface = IUnknown;
  static const IID& interfaceId() { return IID_IPropertyPageSite; }

  // The page's state changed: PROPPAGESTATUS_DIRTY when the user changed a
  // value, PROPPAGESTATUS_CLEAN after a successful apply.
  virtual HRESULT OnStatusChange(DWORD flags) = 0;

 protected:
  ~IPropertyPageSite() = default;
};

class IPropertyPage : public IUnknown {
 public:
  using BaseInterface = IUnknown;
  static const IID& interfaceId() { return IID_IPropertyPage; }

  // The page keeps a reference to the site; null drops it.
  virtual HRESULT SetPageSite(IPropertyPageSite* site) = 0;
  // Makes the page's window as a child of parent at rect (hidden until Show)
  // and loads it from the objects. E_INVALIDARG for a null parent or rect,
  // E_UNEXPECTED when already active.
  virtual HRESULT Activate(QWidget* parent, const control::Rect* rect, BOOL modal) = 0;
  // Destroys the window; S_OK also when it had none.
  virtual HRESULT Deactivate() = 0;
  virtual HRESULT GetPageInfo(control::PropertyPageInfo* info) = 0;
  // The objects to edit (each asked for IDispatch; objects without it are
  // ignored). Count 0 releases them. E_UNEXPECTED while active.
  virtual HRESULT SetObjects(ULONG count, IUnknown* const* objects) = 0;
  // SW_SHOW or SW_HIDE; E_UNEXPECTED when not active.
  virtual HRESULT Show(UINT command) = 0;
  virtual HRESULT Move(const control::Rect* rect) = 0;
  // S_OK when the user changed something not yet applied, else S_FALSE.
  virtual HRESULT IsPageDirty() = 0;
  // Writes the changed values to the objects. S_OK when written (or nothing
  // to write); E_FAIL when the page refused a value (it told the user and
  // wrote nothing), or the first failure of an object's property put.
  virtual HRESULT Apply() = 0;

 protected:
  ~IPropertyPage() = default;
};
