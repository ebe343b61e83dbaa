/*
 * Converts a check box's Qt state to and from the three BST_ values, and ends tri-state mode once
 * a click has moved the box out of indeterminate.
 */
#include "platform/control/check_state.h"

#include <QCheckBox>

#include "platform/ui/check_box.h"

namespace control {

// Qt::Checked and Qt::PartiallyChecked map to their own values, and any other state reads as
// unchecked.
int checkState(const ui::CheckBox& box) {
  switch (box.checkBox()->checkState()) {
    case Qt::Checked: return BST_CHECKED;
    case Qt::PartiallyChecked: return BST_INDETERMINATE;
    default: return BST_UNCHECKED;
  }
}

// Any state other than unchecked and indeterminate, such as 5, sets checked with tri-state off.
void setCheckState(ui::CheckBox& box, int state) {
  QCheckBox* check = box.checkBox();
  if (state == BST_INDETERMINATE) {
    // A click from here goes on to checked (Qt's tri-state order).
    check->setTristate(true);
    check->setCheckState(Qt::PartiallyChecked);
    return;
  }
  check->setTristate(false);
  check->setCheckState(state != BST_UNCHECKED ? Qt::Checked : Qt::Unchecked);
}

// Tri-state stays on only while the box still shows the partial state.
void settleAfterClick(ui::CheckBox& box) {
  QCheckBox* check = box.checkBox();
  if (check->isTristate() && check->checkState() != Qt::PartiallyChecked) check->setTristate(false);
}

}  // namespace control
