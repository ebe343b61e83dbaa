// CNewTagDlg: the modal New tag dialog (template 206). The browser sets
// m_nodePath (the node the tag goes into); the user types the tag's name and
// value, and the caption shows the full tag path and the value as they are
// typed ("New tag : Plant.Line1.Speed = 1500"). OK stays disabled while the
// name has a blank at either end (the store would refuse it); nothing else is
// checked.
#pragma once
#include <string>

#include "platform/ui/dialog.h"

class CNewTagDlg final : public ui::Dialog {
 public:
  CNewTagDlg();

  // Runs the dialog modally (no owner: the platform's default); IDOK or IDCANCEL.
  int DoModal();

  std::string m_tagName;
  std::string m_nodePath;
  std::string m_value;

 protected:
  void doDataExchange(ui::DataExchange& exchange) override;
  bool onInitDialog() override;

 private:
  void OnChangeTag();
  void OnChangeValue() { OnChangeTag(); }
};
