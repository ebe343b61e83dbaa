/*
 * Wraps a QLabel in a Control that shows plain, top-aligned text, wrapped by default, and takes
 * neither mouse clicks nor focus. When auto-size is on, each text change and each switch of the
 * setting resize the control to the label's size hint.
 */
#include "platform/ui/static_text.h"

#include <QLabel>

namespace ui {

StaticText::StaticText(QWidget* parent) : Control(parent, new QLabel) {
  label()->setTextFormat(Qt::PlainText);
  label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label()->setWordWrap(true);
  // Both the control and its label must let clicks through, since the label is a child widget and
  // would otherwise still catch them.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  label()->setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

QLabel* StaticText::label() const { return static_cast<QLabel*>(widget()); }

std::string StaticText::windowText() const { return fromQString(label()->text()); }

void StaticText::setWindowText(std::string_view text) {
  label()->setText(toQString(text));
  fitText();
}

void StaticText::setAlignment(Alignment alignment) {
  // Only the horizontal part is chosen; top alignment is kept in every case.
  Qt::Alignment horizontal = alignment == Alignment::Center  ? Qt::AlignHCenter
                             : alignment == Alignment::Right ? Qt::AlignRight
                                                             : Qt::AlignLeft;
  label()->setAlignment(horizontal | Qt::AlignTop);
}

void StaticText::setWordWrap(bool wrap) { label()->setWordWrap(wrap); }

void StaticText::setAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  fitText();
}

void StaticText::fitText() {
  if (autoSize_) resize(label()->sizeHint());
}

}  // namespace ui
