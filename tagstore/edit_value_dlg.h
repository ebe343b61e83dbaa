// CEditValueDlg: the modal Edit value dialog (template 205), a numeric keypad
// under a one-line value field. The browser sets m_tagPath and m_value (the
// tag's stored value); the keys replace the field's selection with their
// text (undoably), Backspace removes the selection or the character before
// the caret, and the caption follows every change ("Edit tag : path = value").
// After OK m_value is the edited text. Any typing is accepted.
#pragma once
#include <string>
#include <string_view>

#include "platform/ui/dialog.h"

namespace ui {
class Edit;
class PushButton;
}  // namespace ui

class CEditValueDlg final : public ui::Dialog {
 public:
  CEditValueDlg();

  // Runs the dialog modally (no owner: the platform's default); IDOK or IDCANCEL.
  int DoModal();

  std::string m_tagPath;
  ui::PushButton* m_btnPoint = nullptr;
  ui::Edit* m_editValue = nullptr;
  std::string m_value;
  // The text the decimal-point key inserts and shows (at most three characters).
  std::string m_decimalPoint;

 protected:
  void doDataExchange(ui::DataExchange& exchange) override;
  bool onInitDialog() override;

 private:
  void InsertText(std::string_view text);
  void OnButtonDigit(int digit);
  void OnButtonPoint();
  void OnButtonMinus() { InsertText("-"); }
  void OnButtonBackspace();
  void OnChangeValue();
};
