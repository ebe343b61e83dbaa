#include "platform/ui/push_button.h"

#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/ui/scoped_flag.h"

namespace ui {
namespace {

// Qt's button, with the classic focus rectangle inside its edge while it
// has the focus. The rectangle never crosses the text: it comes nearer to
// the edge when the text needs the room, and a text too wide even for that
// has its letters set a little closer.
class FocusedPushButton : public QPushButton {
 public:
  // Four pixels inside the edge, or as near to it as the text needs.
  [[nodiscard]] QRect focusRect() const {
    const QRect ink = textInk(fontMetrics());
    int inset = kFocusInset;
    while (inset > kLeastFocusInset && !holds(inset, ink)) --inset;
    return rect().adjusted(inset, inset, -inset, -inset);
  }

  // Chooses the letter spacing (none when the text fits) for the present
  // text, font and size.
  void fitText() {
    if (fitting_) return;
    ScopedFlag fitting(fitting_);
    // Only the spacing is set here: the family and size follow the parent.
    setFont(QFont());
    for (qreal spacing = 0; spacing >= kTightestSpacing; spacing -= kSpacingStep) {
      QFont spaced;
      spaced.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
      if (holds(kLeastFocusInset, textInk(QFontMetrics(spaced.resolve(font()))))) {
        if (spacing < 0) setFont(spaced);
        return;
      }
    }
    QFont tightest;
    tightest.setLetterSpacing(QFont::AbsoluteSpacing, kTightestSpacing);
    setFont(tightest);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPushButton::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    drawFocusRectangle(painter, focusRect(), palette().color(QPalette::ButtonText));
  }

  void resizeEvent(QResizeEvent* event) override {
    QPushButton::resizeEvent(event);
    fitText();
  }

  void changeEvent(QEvent* event) override {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitText();
  }

 private:
  // Whether the text's ink lies inside the dotted outline of the rectangle
  // inset pixels inside the edge.
  [[nodiscard]] bool holds(int inset, const QRect& ink) const {
    return rect().adjusted(inset + 1, inset + 1, -inset - 1, -inset - 1).contains(ink);
  }

  // Where the style draws the text's ink: centred in the contents.
  [[nodiscard]] QRect textInk(const QFontMetrics& metrics) const {
    if (text().isEmpty()) return {};
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    const QRect line = style()->itemTextRect(metrics, contents, flags, isEnabled(), text());
    QString shown = text();
    static const QRegularExpression mnemonicMark(QStringLiteral("&(?!&)"));
    shown.remove(mnemonicMark);
    return metrics.tightBoundingRect(shown).translated(line.left(), line.top() + metrics.ascent());
  }

  static constexpr int kFocusInset = 4;
  static constexpr int kLeastFocusInset = 2;
  static constexpr qreal kSpacingStep = 0.25;
  static constexpr qreal kTightestSpacing = -1.0;
  bool fitting_ = false;
};

}  // namespace

PushButton::PushButton(QWidget* parent) : Control(parent, new FocusedPushButton) {
  // Enter is the dialog's business, not the button's own.
  button()->setAutoDefault(false);
  QObject::connect(button(), &QPushButton::clicked, this, [this] { sendCommand(BN_CLICKED); });
}

QPushButton* PushButton::button() const { return static_cast<QPushButton*>(widget()); }

std::string PushButton::windowText() const { return fromQString(button()->text()); }

void PushButton::setWindowText(std::string_view text) {
  button()->setText(toQString(text));
  static_cast<FocusedPushButton*>(button())->fitText();
}

void PushButton::setDefault(bool isDefault) { button()->setDefault(isDefault); }

bool PushButton::isDefault() const { return button()->isDefault(); }

void PushButton::click() { button()->click(); }

QRect PushButton::focusRect() const { return static_cast<const FocusedPushButton*>(button())->focusRect(); }

}  // namespace ui
