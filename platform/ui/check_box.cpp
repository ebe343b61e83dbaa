/*
 * Wraps Qt's check box as a Control. A subclass paints a dotted focus rectangle round the text,
 * and the click signal becomes BN_CLICKED sent through the Control base. Text and state pass
 * straight to the wrapped QCheckBox, with text converted by toQString and fromQString.
 */
#include "platform/ui/check_box.h"

#include <QCheckBox>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace ui {
namespace {

// Qt's check box, with the classic focus rectangle round its text while it
// has the focus.
class FocusedCheckBox : public QCheckBox {
 protected:
  void paintEvent(QPaintEvent* event) override {
    QCheckBox::paintEvent(event);
    // The box is painted first so that the rectangle lies on top; there is nothing to frame
    // without focus or text.
    if (!hasFocus() || text().isEmpty()) return;
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    const QRect text = style()->itemTextRect(fontMetrics(), contents, Qt::AlignLeft | Qt::AlignVCenter,
                                             isEnabled(), this->text());
    QPainter painter(this);
    // The rectangle is grown one pixel on each side, then clipped to the widget so that no dotted
    // line falls outside it.
    drawFocusRectangle(painter, text.adjusted(-1, -1, 1, 1).intersected(rect()),
                       palette().color(QPalette::WindowText));
  }
};

}  // namespace

CheckBox::CheckBox(QWidget* parent) : Control(parent, new FocusedCheckBox) {
  // Qt emits clicked for user clicks and click(), not for setChecked, so only those send
  // BN_CLICKED.
  QObject::connect(checkBox(), &QCheckBox::clicked, this, [this] { sendCommand(BN_CLICKED); });
}

QCheckBox* CheckBox::checkBox() const { return static_cast<QCheckBox*>(widget()); }

std::string CheckBox::windowText() const { return fromQString(checkBox()->text()); }

void CheckBox::setWindowText(std::string_view text) { checkBox()->setText(toQString(text)); }

bool CheckBox::isChecked() const { return checkBox()->isChecked(); }

void CheckBox::setChecked(bool checked) { checkBox()->setChecked(checked); }

void CheckBox::click() { checkBox()->click(); }

}  // namespace ui
