/*
 * Test helpers for dialogs and dispatch. InsideNextModal installs a one-shot callback on the modal
 * loop that runs the given steps on the first loop serving a dialog. dialogIn searches a window's
 * descendants for a ui::Dialog. RecordingDispatch wraps another IDispatch, remembers the names it
 * resolved, and logs each later property put as Name=value before passing the call on.
 */
#include "tagstore/tests/page_test_support.h"

#include <QWidget>

#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_vocabulary.h"
#include "platform/ui/modal_loop.h"

namespace page_test {

InsideNextModal::InsideNextModal(std::function<void(ui::Dialog&)> steps) {
  // The lambda captures this, so the object must outlive any modal loop entered while the callback
  // is installed; the destructor removes it.
  ui::ModalLoop::setEnteredCallback([this, steps](ui::ModalLoop& loop) {
    auto* dialog = dynamic_cast<ui::Dialog*>(loop.window());
    // Loops serving windows that are not dialogs are skipped, and the callback stays installed for
    // the next loop.
    if (!dialog) return;
    // Uninstalled before the steps run, so a dialog opened by the steps themselves is not caught
    // again.
    ui::ModalLoop::setEnteredCallback(nullptr);
    ran_ = true;
    steps(*dialog);
    // Ending with IDCANCEL keeps the test from waiting in a loop the steps left running.
    if (!loop.hasEnded()) loop.end(IDCANCEL);
  });
}

InsideNextModal::~InsideNextModal() { ui::ModalLoop::setEnteredCallback(nullptr); }

ui::Dialog* dialogIn(QWidget& window) {
  // findChildren searches recursively, so a dialog at any depth is found; if there are several,
  // the first in Qt's order is returned.
  for (QWidget* child : window.findChildren<QWidget*>())
    if (auto* dialog = dynamic_cast<ui::Dialog*>(child)) return dialog;
  return nullptr;
}

HRESULT RecordingDispatch::GetIDsOfNames(const IID& riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) {
  const HRESULT hr = target_->GetIDsOfNames(riid, names, count, locale, ids);
  // Only the first name is recorded, since ids[0] is the member's id and any later names are
  // argument names.
  if (SUCCEEDED(hr) && count > 0) names_[ids[0]] = com::utf16ToUtf8(names[0]);
  return hr;
}

HRESULT RecordingDispatch::Invoke(DISPID member, const IID& riid, LCID locale, WORD flags, DISPPARAMS* params,
                                  VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
  // Only plain single-argument puts are logged; any other call passes through unrecorded.
  if (flags == DISPATCH_PROPERTYPUT && params && params->cArgs == 1) {
    const VARIANT& value = params->rgvarg[0];
    std::string text;
    if (value.vt == VT_BOOL)
      text = value.boolVal ? "true" : "false";
    else
      (void)com::Variant::copyOf(value).toString(text);
    // A member whose name never went through this wrapper logs as "=value", because names_[member]
    // inserts an empty name.
    puts.push_back(names_[member] + "=" + text);
  }
  return target_->Invoke(member, riid, locale, flags, params, result, exception, argumentError);
}

}  // namespace page_test
