/*
 * Implements the exchange steps: each looks up the control by id in the dialog, then writes the
 * member into it or reads it back, depending on the direction fixed at construction. Once any step
 * fails, every later step returns at once. A missing control, or one of the wrong type, fails
 * silently; a number that does not parse shows a message box and moves to the control.
 */
#include "platform/ui/data_exchange.h"

#include "platform/text/ascii.h"
#include "platform/ui/check_box.h"
#include "platform/ui/dialog.h"
#include "platform/ui/edit.h"
#include "platform/ui/message_box.h"

namespace ui {
namespace {

// A decimal 32-bit integer with optional sign and blanks around it.
bool parseInt(const std::string& text, int& out) {
  // The member is written only when parsing succeeds, so on failure out keeps what it held.
  const auto value = platform::text::parseDecimalInteger(platform::text::trimmed(text));
  if (value) out = *value;
  return value.has_value();
}

}  // namespace

Control* DataExchange::find(int id) { return dialog_.item(id); }

void DataExchange::fail(Control* control, const char* message) {
  failed_ = true;
  // Without a control (no such id) the failure is only recorded: no message box, no focus change.
  if (!control) return;
  MessageBox(dialog_.hwnd(), message, fromQString(dialog_.windowTitle()),
             MB_OK | MB_ICONEXCLAMATION);
  dialog_.gotoControl(control);
}

void DataExchange::text(int id, std::string& value) {
  if (failed_) return;
  Control* control = find(id);
  if (!control) return fail(nullptr, "");
  if (saving_)
    value = control->windowText();
  else
    control->setWindowText(value);
}

void DataExchange::number(int id, int& value) {
  if (failed_) return;
  Control* control = find(id);
  if (!control) return fail(nullptr, "");
  if (!saving_) {
    control->setWindowText(std::to_string(value));
    return;
  }
  int read = 0;
  // A text parseInt rejects, such as "4x", leaves value as it was and stops the exchange.
  if (!parseInt(control->windowText(), read))
    return fail(control, "Enter a whole number from -2147483648 to 2147483647.");
  value = read;
}

void DataExchange::check(int id, bool& value) {
  if (failed_) return;
  // dynamic_cast gives null for a control that is not a CheckBox, so a wrong type fails like a
  // missing id.
  auto* box = dynamic_cast<CheckBox*>(find(id));
  if (!box) return fail(nullptr, "");
  if (saving_)
    value = box->isChecked();
  else
    box->setChecked(value);
}

}  // namespace ui
