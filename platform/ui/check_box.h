// A check box that ticks itself when clicked and then sends BN_CLICKED.
// Setting the state from code sends nothing.
#pragma once
#include <string>
#include <string_view>

#include "platform/ui/control.h"

class QCheckBox;

namespace ui {

class CheckBox : public Control {
 public:
  explicit CheckBox(QWidget* parent = nullptr);

  [[nodiscard]] std::string windowText() const override;
  void setWindowText(std::string_view text) override;

  [[nodiscard]] bool isChecked() const;
  void setChecked(bool checked);
  // BST_CHECKED or BST_UNCHECKED.
  [[nodiscard]] int checkState() const { return isChecked() ? BST_CHECKED : BST_UNCHECKED; }

  // Clicks the box as the user does: toggles it and sends BN_CLICKED.
  void click();

  [[nodiscard]] QCheckBox* checkBox() const;
};

}  // namespace ui
