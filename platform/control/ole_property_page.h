// OlePropertyPage: the base of a property page class. It puts IPropertyPage
// on top of PropertyPageBase, so a page class is a COM object that a class
// factory makes and a property frame drives through the interface alone.
//
// Derived provides, besides PropertyPageBase's overridables:
//   static const CLSID& classId();
// Every call arrives on the UI thread; nothing is locked.
#pragma once
#include <string>
#include <utility>

#include "platform/com/object.h"
#include "platform/control/property_page.h"
#include "platform/control/property_page_base.h"

namespace control {

template <class Derived>
class OlePropertyPage : public com::ComObject<Derived, IPropertyPage>, public PropertyPageBase {
 public:
  HRESULT SetPageSite(IPropertyPageSite* site) override { return setPageSite(site); }
  HRESULT Activate(QWidget* parent, const Rect* rect, BOOL) override {
    // The page's handlers may release the frame's reference; stay alive.
    com::ComPtr<Derived> keep(static_cast<Derived*>(this));
    return activate(parent, rect);
  }
  HRESULT Deactivate() override { return deactivate(); }
  HRESULT GetPageInfo(PropertyPageInfo* info) override { return pageInfo(info); }
  HRESULT SetObjects(ULONG count, IUnknown* const* objects) override { return setObjects(count, objects); }
  HRESULT Show(UINT command) override { return show(command); }
  HRESULT Move(const Rect* rect) override { return move(rect); }
  HRESULT IsPageDirty() override { return isPageDirty(); }
  HRESULT Apply() override {
    com::ComPtr<Derived> keep(static_cast<Derived*>(this));
    return apply();
  }

  // The page's class identifier.
  HRESULT GetClassID(CLSID* clsid) const {
    if (!clsid) return E_POINTER;
    *clsid = Derived::classId();
    return S_OK;
  }

 protected:
  OlePropertyPage(ui::DialogTemplate pageTemplate, std::string caption)
      : PropertyPageBase(std::move(pageTemplate), std::move(caption)) {}
};

}  // namespace control
