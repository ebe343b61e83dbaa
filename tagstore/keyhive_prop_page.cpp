#include "tagstore/keyhive_prop_page.h"

#include "interfaces/keyhive/keyhive_guids.h"
#include "platform/control/check_state.h"
#include "platform/ui/check_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/file_dialog.h"
#include "tagstore/keyhive_dialog_resources.h"

namespace res = keyhive_resources;

namespace {

// Show mode 0 and 1, the combo box's items in index order.
const char* const kShowModes[] = {"Editor", "Browser"};

constexpr LONG kRootImageMin = 0;
constexpr LONG kRootImageMax = 6;

}  // namespace

CKeyhivePropPage::CKeyhivePropPage() : OlePropertyPage(res::PropPageTemplate(), res::PropPageCaption()) {}

const CLSID& CKeyhivePropPage::classId() { return keyhive::CLSID_KeyhivePropPage; }

bool CKeyhivePropPage::OnInitDialog() {
  m_showModeCombo = item<ui::ComboBox>(res::IDC_SHOWMODE);
  m_allowEditTagCheck = item<ui::CheckBox>(res::IDC_ALLOW_EDITTAG);
  m_addTagCheck = item<ui::CheckBox>(res::IDC_ENABLE_ADDTAG);
  m_deleteTagCheck = item<ui::CheckBox>(res::IDC_ENABLE_DELETETAG);
  m_iniFileEdit = item<ui::Edit>(res::IDC_INIFILE);
  if (m_showModeCombo)
    for (const char* mode : kShowModes) (void)m_showModeCombo->addItem(mode);
  bindCommand(res::IDC_SHOWMODE, CBN_SELCHANGE, [this] { OnSelchangeShowMode(); });
  bindCommand(res::IDC_BROWSE_INIFILE, BN_CLICKED, [this] { OnBrowseIniFile(); });

  OlePropertyPage::OnInitDialog();
  OnSelchangeShowMode();
  return false;
}

void CKeyhivePropPage::DoDataExchange(control::PageExchange& exchange) {
  exchange.text(res::IDC_INIFILE, m_iniFile, "IniFile");
  exchange.text(res::IDC_ROOT, m_root, "Root");
  exchange.comboIndex(res::IDC_SHOWMODE, m_showMode, "ShowMode");
  exchange.check(res::IDC_ALLOW_EDITTAG, m_allowEditTag, "AllowEditTag");
  exchange.check(res::IDC_ENABLE_ADDNODE, m_enableAddNode, "EnableAddNode");
  exchange.check(res::IDC_ENABLE_DELETENODE, m_enableDeleteNode, "EnableDeleteNode");
  exchange.check(res::IDC_ENABLE_ADDTAG, m_enableAddTag, "EnableAddTag");
  exchange.check(res::IDC_ENABLE_DELETETAG, m_enableDeleteTag, "EnableDeleteTag");
  exchange.number(res::IDC_ROOTIMAGE, m_rootImage, "RootImage");
  exchange.minMax(res::IDC_ROOTIMAGE, m_rootImage, kRootImageMin, kRootImageMax);
}

void CKeyhivePropPage::OnSelchangeShowMode() {
  if (!m_showModeCombo) return;
  const int selection = m_showModeCombo->currentIndex();
  if (selection != 0 && selection != 1) return;
  // Editor: the three tag boxes enabled and ticked; Browser: disabled and
  // cleared. Set from code, they do not count as changed: the control's own
  // ShowMode handling sets its flags when ShowMode is applied.
  const bool editor = selection == 0;
  const int state = editor ? BST_CHECKED : BST_UNCHECKED;
  for (ui::CheckBox* box : {m_allowEditTagCheck.data(), m_addTagCheck.data(), m_deleteTagCheck.data()}) {
    if (!box) continue;
    box->setEnabled(editor);
    control::setCheckState(*box, state);
  }
  m_allowEditTag = state;
  m_enableAddTag = state;
  m_enableDeleteTag = state;
}

void CKeyhivePropPage::OnBrowseIniFile() {
  // What the user changed so far goes to the controls now (unless a check
  // refuses); the page stays modified, so Apply writes it again.
  (void)UpdateData(true);

  ui::OpenFileRequest request;
  request.owner = pageDialog() ? pageDialog()->hwnd() : 0;
  request.filter = kIniFileFilter;
  request.defaultExtension = std::string(kIniFileExtension).substr(1);  // the platform takes it without the dot
  request.initialFile = m_iniFile;
  request.fileMustExist = false;
  const std::optional<std::string> chosen = ui::GetOpenFileName(request);
  if (chosen && m_iniFileEdit) m_iniFileEdit->setWindowText(*chosen);
}
