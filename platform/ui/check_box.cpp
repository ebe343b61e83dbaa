#include "platform/ui/check_box.h"

#include <QCheckBox>

namespace ui {

CheckBox::CheckBox(QWidget* parent) : Control(parent, new QCheckBox) {
  QObject::connect(checkBox(), &QCheckBox::clicked, this, [this] { sendCommand(BN_CLICKED); });
}

QCheckBox* CheckBox::checkBox() const { return static_cast<QCheckBox*>(widget()); }

std::string CheckBox::windowText() const { return fromQString(checkBox()->text()); }

void CheckBox::setWindowText(std::string_view text) { checkBox()->setText(toQString(text)); }

bool CheckBox::isChecked() const { return checkBox()->isChecked(); }

void CheckBox::setChecked(bool checked) { checkBox()->setChecked(checked); }

void CheckBox::click() { checkBox()->click(); }

}  // namespace ui
