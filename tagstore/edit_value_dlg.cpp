/*
 * Runs the keypad dialog for one tag value. Each key's click is bound to a handler that edits the
 * value field through its selection. Every change of the field rebuilds the caption from the tag
 * path and the current text.
 */
#include "tagstore/edit_value_dlg.h"

#include "platform/ui/edit.h"
#include "platform/ui/push_button.h"
#include "tagstore/browser_resources.h"

namespace res = browser_resources;

namespace {

// The length in bytes of the UTF-8 character that starts at `at`.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
  // Steps past UTF-8 continuation bytes (10xxxxxx). For é, stored as C3 A9, the length at 0 is 2.
  std::size_t end = at + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return end - at;
}

}  // namespace

CEditValueDlg::CEditValueDlg() {
  // Key ids 208 to 217 map to the digits 0 to 9 by subtracting IDC_KEY0. Each lambda captures its
  // own id by value.
  for (int id = res::IDC_KEY0; id <= res::IDC_KEY9; ++id)
    bindCommand(id, BN_CLICKED, [this, id] { OnButtonDigit(id - res::IDC_KEY0); });
  bindCommand(res::IDC_KEYPOINT, BN_CLICKED, [this] { OnButtonPoint(); });
  bindCommand(res::IDC_KEYMINUS, BN_CLICKED, [this] { OnButtonMinus(); });
  bindCommand(res::IDC_KEYBACKSPACE, BN_CLICKED, [this] { OnButtonBackspace(); });
  bindCommand(res::IDC_VALUE, EN_CHANGE, [this] { OnChangeValue(); });
}

int CEditValueDlg::DoModal() { return doModal(res::EditValueTemplate()); }

void CEditValueDlg::doDataExchange(ui::DataExchange& exchange) {
  exchange.control(res::IDC_KEYPOINT, m_btnPoint);
  exchange.control(res::IDC_VALUE, m_editValue);
  exchange.text(res::IDC_VALUE, m_value);
}

bool CEditValueDlg::onInitDialog() {
  ui::Dialog::onInitDialog();
  // Sets the caption from the value the browser supplied, before the user types anything.
  OnChangeValue();
  m_decimalPoint.assign(1, '.');
  if (m_btnPoint) m_btnPoint->setWindowText(m_decimalPoint);
  return true;
}

void CEditValueDlg::OnChangeValue() {
  // Reads the field into m_value first, so the caption shows the text just typed.
  updateData(true);
  std::string caption = "Edit tag : ";
  caption.append(m_tagPath).append(" = ").append(m_value);
  setWindowTitle(ui::toQString(caption));
}

void CEditValueDlg::InsertText(std::string_view text) {
  if (m_editValue) m_editValue->replaceSelection(text, true);
}

void CEditValueDlg::OnButtonDigit(int digit) {
  const char text[2] = {static_cast<char>('0' + digit), '\0'};
  InsertText(text);
}

void CEditValueDlg::OnButtonPoint() {
  // Inserts the decimal-point text one UTF-8 character per call instead of all at once.
  for (std::size_t at = 0; at < m_decimalPoint.size();) {
    const std::size_t length = CharacterLength(m_decimalPoint, at);
    InsertText(std::string_view(m_decimalPoint).substr(at, length));
    at += length;
  }
}

void CEditValueDlg::OnButtonBackspace() {
  if (!m_editValue) return;
  const ui::Edit::Selection selection = m_editValue->selection();
  // An empty selection is widened to the one position before the caret, so the shared replace
  // below deletes it.
  if (selection.start == selection.end) {
    if (selection.end == 0) return;  // at the start: nothing before the caret
    m_editValue->setSelection(selection.end - 1, selection.end);
    m_editValue->scrollCaret();
  }
  m_editValue->replaceSelection("", true);
}
