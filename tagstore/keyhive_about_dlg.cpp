/*
 * The About box. It loads its template in the user's language, puts the bitmap into the first
 * control and attaches the web link control.
 */
#include "tagstore/keyhive_about_dlg.h"

#include <QLabel>
#include <QPixmap>

#include "tagstore/keyhive_dialog_resources.h"

CAboutDlg::CAboutDlg() = default;

CAboutDlg::~CAboutDlg() = default;  // m_link goes first, then the dialog

int CAboutDlg::DoModal() {
  return doModal(keyhive_resources::AboutTemplate(keyhive_resources::UserLanguage()), nullptr);
}

bool CAboutDlg::onInitDialog() {
  // The template's first control is the picture.
  if (!controls().empty()) {
    if (auto* picture = dynamic_cast<ui::StaticText*>(controls().front())) {
      picture->label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      picture->label()->setPixmap(QPixmap(keyhive_resources::AboutBitmapXpm()));
    }
  }
  return ui::Dialog::onInitDialog();
}

void CAboutDlg::doDataExchange(ui::DataExchange&) {
  const int link = keyhive_resources::IDC_WEB_LINK;
  // Attaches only when control 211 is not already m_link, so a repeated data exchange does not
  // attach it twice.
  if (item(link) != &m_link) (void)m_link.SubclassDlgItem(link, *this);
}
