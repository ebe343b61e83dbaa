/*
 * Does the page work behind IPropertyPage. activate builds a PageDialog from the page's child
 * template and loads it; setObjects keeps each object's IDispatch; apply runs the exchange in the
 * save direction. PageDialog forwards its initialisation and every control notification to the
 * page. noteCommand turns change notifications into the changed set and the modified flag, which
 * SetModifiedFlag reports to the site. UpdateData builds a PageExchange over the dialog, the
 * objects and the changed set, runs DoDataExchange, and keeps commit's result for apply to return
 * when saving fails.
 */
#include "platform/control/property_page_base.h"

#include <utility>

#include "platform/control/check_state.h"
#include "platform/ui/check_box.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/scoped_flag.h"

namespace control {

// The page's window: a child dialog that reports its initialisation and its
// controls' notifications to the page. It never ends itself (no OK or Cancel
// of its own); Enter and Escape go on to the frame.
class PageDialog final : public ui::Dialog {
 public:
  explicit PageDialog(PropertyPageBase& page) : page_(&page) { setDialogKeysEnabled(false); }
  // Cleared by deactivate and after a failed create, so a dialog still waiting to be deleted makes
  // no more calls into its page.
  void detach() { page_ = nullptr; }

 protected:
  bool onInitDialog() override { return page_ ? page_->OnInitDialog() : false; }
  bool onCommand(int id, UINT code, HWND control) override {
    if (page_) page_->noteCommand(id, code);
    return ui::Dialog::onCommand(id, code, control);
  }
  void onOK() override {}
  void onCancel() override {}

 private:
  PropertyPageBase* page_;
};

namespace {

constexpr UINT kButtonDoubleClicked = 5;  // BN_DOUBLECLICKED

bool isChangeNotification(UINT code) {
  return code == BN_CLICKED || code == kButtonDoubleClicked || code == EN_CHANGE || code == CBN_SELCHANGE ||
         code == CBN_EDITCHANGE;
}

}  // namespace

PropertyPageBase::PropertyPageBase(ui::DialogTemplate pageTemplate, std::string caption)
    : template_(std::move(pageTemplate)), caption_(std::move(caption)) {
  // The page lives inside the frame's tab, hidden until the frame shows it.
  template_.style = (template_.style | ui::WS_CHILD) & ~(ui::WS_POPUP | ui::WS_VISIBLE | ui::WS_CAPTION);
}

PropertyPageBase::~PropertyPageBase() { (void)deactivate(); }

ui::Dialog* PropertyPageBase::pageDialog() const { return dialog_.data(); }

HRESULT PropertyPageBase::setPageSite(IPropertyPageSite* site) {
  site_ = com::ComPtr<IPropertyPageSite>(site);
  return S_OK;
}

HRESULT PropertyPageBase::setObjects(ULONG count, IUnknown* const* objects) {
  if (count > 0 && !objects) return E_POINTER;
  if (dialog_) return E_UNEXPECTED;
  objects_.clear();
  for (ULONG i = 0; i < count; ++i) {
    // Objects without IDispatch are dropped, so objects_ can hold fewer entries than count.
    if (auto dispatch = com::queryInterface<IDispatch>(objects[i])) objects_.push_back(std::move(dispatch));
  }
  return S_OK;
}

HRESULT PropertyPageBase::pageInfo(PropertyPageInfo* info) const {
  if (!info) return E_POINTER;
  const ui::DialogBaseUnits base = ui::dialogBaseUnits(template_.fontName, template_.pointSize);
  info->title = caption_;
  info->width = ui::dialogXToPixels(template_.cx, base);
  info->height = ui::dialogYToPixels(template_.cy, base);
  return S_OK;
}

HRESULT PropertyPageBase::activate(QWidget* parent, const Rect* rect) {
  if (!parent || !rect) return E_INVALIDARG;
  if (dialog_) return E_UNEXPECTED;
  // Reset before creating, because create runs OnInitDialog, which already loads the controls.
  changed_.clear();
  modified_ = false;
  auto* dialog = new PageDialog(*this);
  dialog_ = dialog;
  // dialog_ is a QPointer, so it is also null when the dialog was destroyed or the page
  // deactivated during creation. In that case nothing is left to delete.
  if (!dialog->create(template_, parent) || !dialog_) {
    if (dialog_) {
      dialog_->detach();
      delete dialog_.data();
    }
    return E_FAIL;
  }
  dialog->setGeometry(rect->left, rect->top, rect->width(), rect->height());
  // The controls show the objects' values, whatever the initialisation set.
  UpdateData(false);
  // Cleared again because a derived OnInitDialog's own set-up runs outside the loading flag and
  // may have marked controls as changed.
  changed_.clear();
  modified_ = false;
  return S_OK;
}

HRESULT PropertyPageBase::deactivate() {
  if (!dialog_) return S_OK;
  // A QPointer copy is kept because dialog_ is cleared first, so the page counts as inactive
  // before the window goes.
  QPointer<PageDialog> dialog = dialog_;
  dialog_.clear();
  dialog->detach();
  dialog->hide();
  dialog->destroyWindow();  // deleted from the loop, also when called from one of its handlers
  return S_OK;
}

HRESULT PropertyPageBase::show(UINT command) {
  if (!dialog_) return E_UNEXPECTED;
  dialog_->setVisible(command != SW_HIDE);
  return S_OK;
}

HRESULT PropertyPageBase::move(const Rect* rect) {
  if (!rect) return E_INVALIDARG;
  if (!dialog_) return E_UNEXPECTED;
  dialog_->setGeometry(rect->left, rect->top, rect->width(), rect->height());
  return S_OK;
}

HRESULT PropertyPageBase::apply() {
  // An unmodified page returns S_OK even without a window.
  if (!modified_) return S_OK;
  if (!dialog_) return E_UNEXPECTED;
  // A refused row leaves the page modified and changed_ intact, so the next Apply tries the same
  // properties again.
  if (!UpdateData(true)) return FAILED(lastExchange_) ? lastExchange_ : E_FAIL;
  changed_.clear();
  SetModifiedFlag(false);
  return S_OK;
}

bool PropertyPageBase::OnInitDialog() {
  UpdateData(false);
  return false;
}

bool PropertyPageBase::UpdateData(bool saveAndValidate) {
  ui::Dialog* dialog = pageDialog();
  if (!dialog) {
    lastExchange_ = E_UNEXPECTED;
    return false;
  }
  PageExchange exchange(*dialog, objects_, changed_, saveAndValidate);
  if (saveAndValidate) {
    DoDataExchange(exchange);
  } else {
    // loading_ stays set for the whole load, so noteCommand ignores the notifications the controls
    // raise while they are being filled.
    ui::ScopedFlag loading(loading_);
    DoDataExchange(exchange);
  }
  lastExchange_ = exchange.commit();
  return SUCCEEDED(lastExchange_);
}

void PropertyPageBase::SetModifiedFlag(bool modified) {
  modified_ = modified;
  if (site_) (void)site_->OnStatusChange(modified ? PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE
                                                  : PROPPAGESTATUS_CLEAN);
}

void PropertyPageBase::bindCommand(int id, UINT code, std::function<void()> handler) {
  if (dialog_) dialog_->bindCommand(id, code, std::move(handler));
}

void PropertyPageBase::noteCommand(int id, UINT code) {
  // For a check box, settleAfterClick runs on the box before its id is marked changed.
  if (loading_ || !isChangeNotification(code)) return;
  if (code == BN_CLICKED) {
    if (auto* box = item<ui::CheckBox>(id)) settleAfterClick(*box);
  }
  changed_.insert(id);
  SetModifiedFlag(true);
}

}  // namespace control
