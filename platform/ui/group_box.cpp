#include "platform/ui/group_box.h"

#include <QGroupBox>

namespace ui {

GroupBox::GroupBox(QWidget* parent) : Control(parent, new QGroupBox) {
  setFocusPolicy(Qt::NoFocus);
  groupBox()->setFocusPolicy(Qt::NoFocus);
}

QGroupBox* GroupBox::groupBox() const { return static_cast<QGroupBox*>(widget()); }

QWidget* GroupBox::childContainer() { return groupBox(); }

std::string GroupBox::windowText() const { return fromQString(groupBox()->title()); }

void GroupBox::setWindowText(std::string_view text) { groupBox()->setTitle(toQString(text)); }

}  // namespace ui
