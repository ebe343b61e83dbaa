// Static text (a dialog's label, a form's label): plain text, never read as
// markup, that lets mouse clicks through to the window below it.
#pragma once
#include <string>
#include <string_view>

#include "platform/ui/control.h"

class QLabel;

namespace ui {

class StaticText : public Control {
 public:
  enum class Alignment { Left, Center, Right };

  explicit StaticText(QWidget* parent = nullptr);

  [[nodiscard]] std::string windowText() const override;
  void setWindowText(std::string_view text) override;

  void setAlignment(Alignment alignment);
  // Long text breaks at spaces onto further lines (template statics);
  // without it the text stays on one line (form labels).
  void setWordWrap(bool wrap);
  // Sizes the control to its text after each change (form labels).
  void setAutoSize(bool autoSize);

  [[nodiscard]] QLabel* label() const;

 private:
  void fitText();
  bool autoSize_ = false;
};

}  // namespace ui
