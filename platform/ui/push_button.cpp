#include "platform/ui/push_button.h"

#include <QPushButton>

namespace ui {

PushButton::PushButton(QWidget* parent) : Control(parent, new QPushButton) {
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
