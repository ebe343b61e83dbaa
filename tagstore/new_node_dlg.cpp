/*
 * Keeps the typed name and the full path in step. On open, the proposed path is split into Root
 * and the part below it. Each edit of the name rebuilds the path as Root, a dot and the name,
 * writes it back to the controls and checks OK again.
 */
#include "tagstore/new_node_dlg.h"

#include "platform/ui/push_button.h"
#include "tagstore/browser_resources.h"
#include "tagstore/tag_browser_dlg.h"
#include "tagstore/tag_store.h"

namespace res = browser_resources;

CNewNodeDlg::CNewNodeDlg() {
  bindCommand(res::IDC_NODENAME, EN_CHANGE, [this] { OnChangeNodeName(); });
}

int CNewNodeDlg::DoModal() { return doModal(res::NewNodeTemplate()); }

void CNewNodeDlg::doDataExchange(ui::DataExchange& exchange) {
  exchange.control(IDOK, m_btnOK);
  exchange.text(res::IDC_NODENAME, m_nodeName);
  exchange.text(res::IDC_NODEPATH, m_nodePath);
}

bool CNewNodeDlg::onInitDialog() {
  ui::Dialog::onInitDialog();
  if (!m_root.empty()) {
    const std::string prefix = m_root + ".";
    // With Root "Plant" and a proposed "Plant.Line1.", the name becomes "Line1." and OK starts
    // disabled because of the trailing dot. A proposed path outside Root is replaced by "Plant.",
    // and the name keeps its value.
    if (m_nodePath.compare(0, prefix.size(), prefix) == 0)
      m_nodeName = m_nodePath.substr(prefix.size());
    else
      m_nodePath = prefix;
  } else {
    m_nodeName = m_nodePath;
  }
  updateData(false);
  UpdateOK();
  return true;
}

void CNewNodeDlg::OnChangeNodeName() {
  updateData(true);
  m_nodePath = m_root.empty() ? m_nodeName : m_root + "." + m_nodeName;
  updateData(false);
  UpdateOK();
}

void CNewNodeDlg::UpdateOK() {
  // An empty name would add Root itself (or nothing at all); the store
  // refuses a name with a blank at either end.
  if (m_btnOK)
    m_btnOK->setEnabled(!m_nodeName.empty() && CTagBrowserDlg::IsValidNodePath(m_nodeName) &&
                        !CTagStore::HasBlankAtAnEnd(m_nodeName));
}
