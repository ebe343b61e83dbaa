// CAboutDlg: the Keyhive library's About box, on dialog template 1 in the
// user's language (keyhive_dialog_resources.h): the picture, the product,
// version and legal lines, OK, and the web link (control 211, taken over by
// m_link). OK, Enter, Escape and the close box end it through the
// platform's defaults. The control's AboutBox makes one for the call, runs
// it modally and destroys it. Single-threaded: UI thread only.
#pragma once
#include "platform/ui/dialog.h"
#include "tagstore/keyhive_link_static.h"

class CAboutDlg final : public ui::Dialog {
 public:
  CAboutDlg();
  ~CAboutDlg() override;

  // Shows the dialog modally, with no owner; returns IDOK or IDCANCEL when
  // it closed (-1 when the application quit meanwhile).
  int DoModal();

  CLinkStatic m_link;

 protected:
  bool onInitDialog() override;
  // Attaches control 211 to m_link; nothing else is exchanged.
  void doDataExchange(ui::DataExchange& exchange) override;
};
