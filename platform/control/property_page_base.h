// PropertyPageBase: the behaviour every property page of this layer shares,
// apart from its COM interface (ole_property_page.h puts IPropertyPage on
// top): the page's dialog, made from a child template when the frame
// activates the page, the objects it edits, change tracking, the modified
// flag and the apply.
//
// A derived page overrides:
//   DoDataExchange  its rows, in order (page_exchange.h), with any checks;
//   OnInitDialog    call PropertyPageBase::OnInitDialog (which loads the
//                   members and controls from the objects), then its own
//                   set-up; return false;
// and binds its control handlers with bindCommand (in OnInitDialog).
//
// Change tracking: while the page is not loading, an edit's change of text,
// a check box's or push button's click, and a combo box's selection or edit
// change mark that control changed and the page modified (the site hears
// PROPPAGESTATUS_DIRTY). A control's bound handler runs after the marking.
// Apply, when the page is modified, runs the exchange in the save
// direction: the changed controls' properties are written when every row
// passed, then the page is clean and no control counts as changed; a
// refused value leaves the page modified and writes nothing.
//
// Activation makes the dialog (WM_INITDIALOG runs OnInitDialog) and then
// loads once more, so the controls show the objects' values whatever
// OnInitDialog did to them. Single-threaded: UI thread only.
#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QPointer>

#include "platform/com/dispatch.h"
#include "platform/control/page_exchange.h"
#include "platform/control/property_page.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"

namespace control {

class PageDialog;

class PropertyPageBase {
 public:
  virtual ~PropertyPageBase();
  PropertyPageBase(const PropertyPageBase&) = delete;
  PropertyPageBase& operator=(const PropertyPageBase&) = delete;

  // --- The work of IPropertyPage (see property_page.h for the contract).
  HRESULT setPageSite(IPropertyPageSite* site);
  HRESULT activate(QWidget* parent, const Rect* rect);
  HRESULT deactivate();
  HRESULT pageInfo(PropertyPageInfo* info) const;
  HRESULT setObjects(ULONG count, IUnknown* const* objects);
  HRESULT show(UINT command);
  HRESULT move(const Rect* rect);
  [[nodiscard]] HRESULT isPageDirty() const { return modified_ ? S_OK : S_FALSE; }
  HRESULT apply();

  // --- State.
  // The page's dialog while active, else null.
  [[nodiscard]] ui::Dialog* pageDialog() const;
  [[nodiscard]] bool IsModified() const { return modified_; }
  [[nodiscard]] const std::vector<com::ComPtr<IDispatch>>& objects() const { return objects_; }

 protected:
  // The page's dialog template (a child dialog) and its tab caption.
  PropertyPageBase(ui::DialogTemplate pageTemplate, std::string caption);

  virtual bool OnInitDialog();
  virtual void DoDataExchange(PageExchange& exchange) = 0;

  // Runs the exchange: false loads the members and controls from the
  // objects (changes it causes are not tracked); true reads the controls and
  // writes the changed properties. False when a row refused its value or a
  // write failed.
  bool UpdateData(bool saveAndValidate);

  // Marks the page modified (telling the site) or clean.
  void SetModifiedFlag(bool modified = true);

  // The dialog's control with that id as T, or null.
  template <class T>
  [[nodiscard]] T* item(int id) const {
    ui::Dialog* dialog = pageDialog();
    return dialog ? dialog->itemAs<T>(id) : nullptr;
  }
  // A handler for a control's notification; bind in OnInitDialog.
  void bindCommand(int id, UINT code, std::function<void()> handler);

 private:
  friend class PageDialog;
  // A control's notification reached the dialog (before its handler).
  void noteCommand(int id, UINT code);

  ui::DialogTemplate template_;
  std::string caption_;
  QPointer<PageDialog> dialog_;
  com::ComPtr<IPropertyPageSite> site_;
  std::vector<com::ComPtr<IDispatch>> objects_;
  std::set<int> changed_;
  bool modified_ = false;
  bool loading_ = false;
  HRESULT lastExchange_ = S_OK;
};

}  // namespace control
