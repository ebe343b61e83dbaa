// A group box: a frame with a caption. In a form it holds the components
// placed in it (their positions are relative to the box); in a template it
// is only drawn around the controls that follow it.
#pragma once
#include <string>
#include <string_view>

#include "platform/ui/control.h"

class QGroupBox;

namespace ui {

class GroupBox : public Control {
 public:
  explicit GroupBox(QWidget* parent = nullptr);

  [[nodiscard]] std::string windowText() const override;
  void setWindowText(std::string_view text) override;

  [[nodiscard]] QWidget* childContainer() override;
  [[nodiscard]] QGroupBox* groupBox() const;
};

}  // namespace ui
