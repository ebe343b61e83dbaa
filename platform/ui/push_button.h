// A push button: a click (mouse, Space, or click()) sends BN_CLICKED. The
// default style marks the button that Enter presses in its dialog.
#pragma once
#include <string>
#include <string_view>

#include <QRect>

#include "platform/ui/control.h"

class QPushButton;

namespace ui {

class PushButton : public Control {
 public:
  explicit PushButton(QWidget* parent = nullptr);

  [[nodiscard]] std::string windowText() const override;
  void setWindowText(std::string_view text) override;

  // The default button style (BS_DEFPUSHBUTTON, a form's Default button).
  void setDefault(bool isDefault);
  [[nodiscard]] bool isDefault() const;

  // Presses the button as a click does (BM_CLICK): BN_CLICKED when enabled.
  void click();

  // Where the dotted focus rectangle is drawn while the button has the
  // focus, in the button's coordinates.
  [[nodiscard]] QRect focusRect() const;

  [[nodiscard]] QPushButton* button() const;
};

}  // namespace ui
