// CNewNodeDlg: the modal New node dialog (template 210). The browser sets
// m_root (the control's Root) and m_nodePath (the proposed path: the
// selected node's path and ".", or ""); the user types the new node's path
// below Root and sees the full path at once; after OK m_nodePath is the full
// path of the node to add. OK is enabled only while the typed name is not
// empty, passes the node-path rule and has no blank at either end, from the
// moment the dialog opens.
#pragma once
#include <string>

#include "platform/ui/dialog.h"

namespace ui {
class PushButton;
}

class CNewNodeDlg final : public ui::Dialog {
 public:
  CNewNodeDlg();

  // Runs the dialog modally (no owner: the platform's default); IDOK or IDCANCEL.
  int DoModal();

  std::string m_root;
  ui::PushButton* m_btnOK = nullptr;
  std::string m_nodeName;
  std::string m_nodePath;

 protected:
  void doDataExchange(ui::DataExchange& exchange) override;
  bool onInitDialog() override;

 private:
  void OnChangeNodeName();
  void UpdateOK();
};
