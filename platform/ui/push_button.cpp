#include "platform/ui/push_button.h"

#include <QPainter>
#include <QPushButton>

namespace ui {
namespace {

// Qt's button, with the classic focus rectangle inside its edge while it
// has the focus.
class FocusedPushButton : public QPushButton {
 protected:
  void paintEvent(QPaintEvent* event) override {
    QPushButton::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    drawFocusRectangle(painter, rect().adjusted(kFocusInset, kFocusInset, -kFocusInset, -kFocusInset),
                       palette().color(QPalette::ButtonText));
  }

 private:
  static constexpr int kFocusInset = 4;
};

}  // namespace

PushButton::PushButton(QWidget* parent) : Control(parent, new FocusedPushButton) {
  // Enter is the dialog's business, not the button's own.
  button()->setAutoDefault(false);
  QObject::connect(button(), &QPushButton::clicked, this, [this] { sendCommand(BN_CLICKED); });
}

QPushButton* PushButton::button() const { return static_cast<QPushButton*>(widget()); }

std::string PushButton::windowText() const { return fromQString(button()->text()); }

void PushButton::setWindowText(std::string_view text) { button()->setText(toQString(text)); }

void PushButton::setDefault(bool isDefault) { button()->setDefault(isDefault); }

bool PushButton::isDefault() const { return button()->isDefault(); }

void PushButton::click() { button()->click(); }

}  // namespace ui
