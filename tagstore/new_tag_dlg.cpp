/*
 * Rebuilds the caption and the OK state from the dialog's fields on every edit of the name or the
 * value, and once when the dialog opens. Each time it first reads the controls with
 * updateData(true).
 */
#include "tagstore/new_tag_dlg.h"

#include "platform/ui/control.h"
#include "tagstore/browser_resources.h"
#include "tagstore/tag_store.h"

namespace res = browser_resources;

CNewTagDlg::CNewTagDlg() {
  bindCommand(res::IDC_TAGNAME, EN_CHANGE, [this] { OnChangeTag(); });
  bindCommand(res::IDC_TAGVALUE, EN_CHANGE, [this] { OnChangeValue(); });
}

int CNewTagDlg::DoModal() { return doModal(res::NewTagTemplate()); }

void CNewTagDlg::doDataExchange(ui::DataExchange& exchange) {
  exchange.text(res::IDC_TAGNAME, m_tagName);
  exchange.text(res::IDC_TAGNODEPATH, m_nodePath);
  exchange.text(res::IDC_TAGVALUE, m_value);
}

bool CNewTagDlg::onInitDialog() {
  ui::Dialog::onInitDialog();
  OnChangeTag();
  return true;
}

void CNewTagDlg::OnChangeTag() {
  updateData(true);
  std::string caption = "New tag : " + m_nodePath;
  // With no name yet only the node path shows, as "New tag : Plant.Line1".
  if (!m_tagName.empty()) caption += "." + m_tagName + " = " + m_value;
  setWindowTitle(ui::toQString(caption));
  // The store refuses a tag name with a blank at either end.
  if (ui::Control* ok = item(IDOK)) ok->setEnabled(!CTagStore::HasBlankAtAnEnd(m_tagName));
}
