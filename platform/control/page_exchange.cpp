/*
 * Runs a property page's rows against the page's dialog and its objects in one direction. Loading
 * takes each property's common value from the objects through readProperty and shows it in the
 * control; saving reads the control back and, through note, queues a write only for changed
 * controls. A missing or mismatched control, a bad number or a range refusal sets failed_, which
 * turns every later row into a no-op. commit is the last call of a pass and either drops the queue
 * or sends it to the objects.
 */
#include "platform/control/page_exchange.h"

#include <cstdio>
#include <utility>

#include "platform/control/check_state.h"
#include "platform/control/dispatch_property.h"
#include "platform/text/ascii.h"
#include "platform/ui/check_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"

namespace control {
namespace {

// A decimal 32-bit integer with optional sign and blanks around it, of at
// most twelve characters after the sign.
bool parseWholeNumber(const std::string& text, LONG& out) {
  const std::string_view number = platform::text::trimmed(text);
  // The cap counts characters after one leading sign, so "-123" counts 3; longer texts are refused
  // before parsing.
  const std::size_t sign = !number.empty() && (number[0] == '-' || number[0] == '+') ? 1 : 0;
  if (number.size() - sign > 12) return false;
  const auto value = platform::text::parseDecimalInteger(number);
  if (value) out = *value;
  return value.has_value();
}

// Only BSTR, BOOL and I4 values can match, so any other type counts as a disagreement. Booleans
// compare by truth, so two different nonzero boolVals are equal.
bool sameValue(const com::Variant& a, const com::Variant& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case VT_BSTR: {
      std::string x, y;
      return a.toString(x) && b.toString(y) && x == y;
    }
    case VT_BOOL: return (a.get().boolVal != 0) == (b.get().boolVal != 0);
    case VT_I4: return a.get().lVal == b.get().lVal;
    default: return false;
  }
}

}  // namespace

PageExchange::PageExchange(ui::Dialog& dialog, const std::vector<com::ComPtr<IDispatch>>& objects,
                           const std::set<int>& changed, bool saving)
    : dialog_(dialog), objects_(objects), changed_(changed), saving_(saving) {}

bool PageExchange::readProperty(std::string_view property, VARTYPE vt, com::Variant& value, bool& agree) const {
  bool found = false;
  agree = true;
  for (const com::ComPtr<IDispatch>& object : objects_) {
    com::Variant raw;
    // Objects that lack the property, or whose value will not convert to vt, are skipped rather
    // than counted as disagreeing. For example, Caption "A" on one object and "B" on another gives
    // found true and agree false.
    if (FAILED(getPropertyByName(*object, property, raw))) continue;
    com::Variant typed;
    if (FAILED(raw.changeType(vt, typed))) continue;
    if (!found) {
      value = std::move(typed);
      found = true;
    } else if (!sameValue(value, typed)) {
      agree = false;
    }
  }
  return found;
}

ui::Control* PageExchange::find(int id) {
  ui::Control* control = dialog_.item(id);
  if (!control) failed_ = true;  // a row for a control the template lacks
  return control;
}

void PageExchange::refuse(ui::Control* control, const std::string& message) {
  failed_ = true;
  ui::MessageBox(dialog_.hwnd(), message, ui::fromQString(dialog_.window()->windowTitle()),
                 MB_OK | MB_ICONEXCLAMATION);
  dialog_.gotoControl(control);
}

void PageExchange::note(int id, std::string_view property, com::Variant value) {
  // Nothing is queued for an unchanged control, so a save pass writes no property the user did not
  // touch.
  if (changed_.count(id) != 0) pending_.push_back({std::string(property), std::move(value)});
}

void PageExchange::text(int id, std::string& member, std::string_view property) {
  if (failed_) return;
  ui::Control* control = find(id);
  if (!control) return;
  if (saving_) {
    member = control->windowText();
    note(id, property, com::Variant::fromString(member));
    return;
  }
  com::Variant value;
  bool agree = true;
  if (readProperty(property, VT_BSTR, value, agree)) {
    std::string read;
    // On disagreement, or a value that will not read back as text, the member becomes empty. When
    // no object knows the property, the member keeps its value.
    member = agree && value.toString(read) ? read : std::string();
  }
  control->setWindowText(member);
}

void PageExchange::comboIndex(int id, int& member, std::string_view property) {
  if (failed_) return;
  // A missing item gives null from find, and a control of another kind fails the cast; both stop
  // the pass.
  auto* combo = dynamic_cast<ui::ComboBox*>(find(id));
  if (!combo) {
    failed_ = true;
    return;
  }
  if (saving_) {
    member = combo->currentIndex();
    note(id, property, com::Variant::fromLong(member));
    return;
  }
  com::Variant value;
  bool agree = true;
  if (readProperty(property, VT_I4, value, agree)) member = agree ? value.get().lVal : 0;
  // An index the combo box rejects leaves it with no selection.
  if (!combo->setCurrentIndex(member)) combo->setCurrentIndex(-1);
}

void PageExchange::check(int id, int& member, std::string_view property) {
  if (failed_) return;
  auto* box = dynamic_cast<ui::CheckBox*>(find(id));
  if (!box) {
    failed_ = true;
    return;
  }
  if (saving_) {
    member = checkState(*box);
    // Only a box the user clicked is written, and a click leaves it ticked or not.
    note(id, property, com::Variant::fromBool(member != BST_UNCHECKED));
    return;
  }
  com::Variant value;
  bool agree = true;
  if (readProperty(property, VT_BOOL, value, agree))
    member = !agree ? BST_INDETERMINATE : (value.get().boolVal != 0 ? BST_CHECKED : BST_UNCHECKED);
  setCheckState(*box, member);
}

void PageExchange::number(int id, LONG& member, std::string_view property) {
  if (failed_) return;
  ui::Control* control = find(id);
  if (!control) return;
  if (saving_) {
    LONG read = 0;
    // A text that does not parse refuses the row: the message box appears, the pass fails and the
    // member keeps its old value.
    if (!parseWholeNumber(control->windowText(), read)) return refuse(control, kWholeNumberPrompt);
    member = read;
    note(id, property, com::Variant::fromLong(member));
    return;
  }
  com::Variant value;
  bool agree = true;
  if (readProperty(property, VT_I4, value, agree)) member = agree ? value.get().lVal : 0;
  control->setWindowText(std::to_string(member));
}

void PageExchange::minMax(int id, LONG value, LONG min, LONG max) {
  // Only a save pass whose earlier rows succeeded checks ranges. For example, min 1, max 10 and
  // value 12 shows "Enter a number from 1 to 10."
  if (failed_ || !saving_) return;
  ui::Control* control = find(id);
  if (!control || (value >= min && value <= max)) return;
  char message[128];
  std::snprintf(message, sizeof message, kRangePrompt, static_cast<long>(min), static_cast<long>(max));
  refuse(control, message);
}

HRESULT PageExchange::commit() {
  // A failed pass drops every queued write, so no object receives part of a refused save.
  if (failed_) {
    pending_.clear();
    return E_FAIL;
  }
  HRESULT result = S_OK;
  for (const Pending& write : pending_) {
    for (const com::ComPtr<IDispatch>& object : objects_) {
      const HRESULT hr = putPropertyByName(*object, write.property, write.value);
      if (hr == DISP_E_UNKNOWNNAME) continue;  // this object has no such property
      // Later writes are still attempted, but only the first failing HRESULT is returned. A load
      // pass has an empty queue and returns S_OK.
      if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    }
  }
  pending_.clear();
  return result;
}

}  // namespace control
