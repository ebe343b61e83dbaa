#include "platform/ui/data_exchange.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "platform/ui/check_box.h"
#include "platform/ui/dialog.h"
#include "platform/ui/edit.h"
#include "platform/ui/message_box.h"

namespace ui {
namespace {

bool parseInt(const std::string& text, int& out) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  const size_t last = text.find_last_not_of(" \t");
  const std::string digits = text.substr(first, last - first + 1);
  size_t at = (digits[0] == '-' || digits[0] == '+') ? 1 : 0;
  if (at == digits.size()) return false;
  for (size_t i = at; i < digits.size(); ++i)
    if (digits[i] < '0' || digits[i] > '9') return false;
  errno = 0;
  const long long value = std::strtoll(digits.c_str(), nullptr, 10);
  if (errno == ERANGE || value < std::numeric_limits<int>::min() ||
      value > std::numeric_limits<int>::max())
    return false;
  out = static_cast<int>(value);
  return true;
}

}  // namespace

Control* DataExchange::find(int id) { return dialog_.item(id); }

void DataExchange::fail(int id, Control* control, const char* message) {
  failed_ = true;
  failedId_ = id;
  if (!control) return;
  MessageBox(dialog_.hwnd(), message, fromQString(dialog_.windowTitle()),
             MB_OK | MB_ICONEXCLAMATION);
  dialog_.gotoControl(control);
}

void DataExchange::text(int id, std::string& value) {
  if (failed_) return;
  Control* control = find(id);
  if (!control) return fail(id, nullptr, "");
  if (saving_)
    value = control->windowText();
  else
    control->setWindowText(value);
}

void DataExchange::number(int id, int& value) {
  if (failed_) return;
  Control* control = find(id);
  if (!control) return fail(id, nullptr, "");
  if (!saving_) {
    control->setWindowText(std::to_string(value));
    return;
  }
  int read = 0;
  if (!parseInt(control->windowText(), read))
    return fail(id, control, "Enter a whole number from -2147483648 to 2147483647.");
  value = read;
}

void DataExchange::check(int id, bool& value) {
  if (failed_) return;
  auto* box = dynamic_cast<CheckBox*>(find(id));
  if (!box) return fail(id, nullptr, "");
  if (saving_)
    value = box->isChecked();
  else
    box->setChecked(value);
}

}  // namespace ui
