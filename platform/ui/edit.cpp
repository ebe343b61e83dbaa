/*
 * Implements Edit on a private QLineEdit subclass, translating between the code-point positions
 * callers use and the UTF-16 indices QLineEdit works in. Each accessor reads the line edit's
 * current text and converts through toIndex or toPosition. Each change goes through QLineEdit,
 * whose textChanged signal the constructor turns into EN_CHANGE. LineEdit puts the selection back
 * after a focus loss, so selection() still reports it while another control has the focus.
 */
#include "platform/ui/edit.h"

#include <algorithm>

#include <QFocusEvent>
#include <QLineEdit>

namespace ui {
namespace {

// Applied at construction and whenever setLimitText gets zero or a negative count.
constexpr int kDefaultLimit = 32767;

// Code-point position <-> UTF-16 index of a string.
int toIndex(const QString& text, int position) {
  // Steps over position code points, two units for a high surrogate followed by another unit and
  // one otherwise. It stops at the text's end, so a position past the end gives text.size().
  // Example: "a😀b" (4 units), position 2 gives 0 → 1 → 3.
  int index = 0;
  for (int n = 0; n < position && index < text.size(); ++n)
    index += (text.at(index).isHighSurrogate() && index + 1 < text.size()) ? 2 : 1;
  return index;
}

// The inverse walk counts steps until i reaches index, so an index inside a surrogate pair counts
// the whole pair. Example: in "a😀b", index 2 gives i 0 → 1 → 3 with position 2, the same as index
// 3.
int toPosition(const QString& text, int index) {
  int position = 0;
  for (int i = 0; i < index && i < text.size(); ++position)
    i += (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
  return position;
}

// Keeps selection and caret across a focus loss (Qt drops the selection).
class LineEdit : public QLineEdit {
 protected:
  // Records the anchor (the selection end away from the cursor) before the base handler drops the
  // selection. It then reselects with a signed length so the cursor ends where it was. Example:
  // selection 2..5 with the cursor at 2 gives anchor 5 and setSelection(5, -3).
  void focusOutEvent(QFocusEvent* event) override {
    const int anchor = hasSelectedText()
                           ? (cursorPosition() == selectionStart() ? selectionEnd() : selectionStart())
                           : cursorPosition();
    const int cursor = cursorPosition();
    QLineEdit::focusOutEvent(event);
    if (anchor != cursor) setSelection(anchor, cursor - anchor);
  }
};

}  // namespace

Edit::Edit(QWidget* parent) : Control(parent, new LineEdit) {
  widget()->removeEventFilter(this);  // its own context menu
  lineEdit()->setMaxLength(kDefaultLimit);
  // textChanged is emitted for setText and insert as well as typing, so code-made changes also
  // send EN_CHANGE.
  QObject::connect(lineEdit(), &QLineEdit::textChanged, this, [this] { sendCommand(EN_CHANGE); });
}

QLineEdit* Edit::lineEdit() const { return static_cast<QLineEdit*>(widget()); }

std::string Edit::windowText() const { return fromQString(lineEdit()->text()); }

void Edit::setWindowText(std::string_view text) { lineEdit()->setText(toQString(text)); }

// The code-point count, found by converting the full UTF-16 length.
int Edit::textLength() const {
  const QString text = lineEdit()->text();
  return toPosition(text, static_cast<int>(text.size()));
}

// QLineEdit reports selectionStart below selectionEnd whichever way the user selected, so start <=
// end holds here.
Edit::Selection Edit::selection() const {
  const QString text = lineEdit()->text();
  if (!lineEdit()->hasSelectedText()) {
    const int caret = toPosition(text, lineEdit()->cursorPosition());
    return {caret, caret};
  }
  const int start = lineEdit()->selectionStart();
  return {toPosition(text, start), toPosition(text, lineEdit()->selectionEnd())};
}

// start < 0 deselects before anything is converted. Both ends are clamped to the text length, and
// a negative end means that length. Equal ends only place the caret, which also drops a selection.
// from > to passes a negative length, selecting backwards with the caret at to. Example:
// setSelection(5, 2) on "hello" gives setSelection(5, -3).
void Edit::setSelection(int start, int end) {
  QLineEdit* line = lineEdit();
  const QString text = line->text();
  if (start < 0) {
    line->deselect();
    return;
  }
  const int length = static_cast<int>(text.size());
  const int from = std::min(toIndex(text, start), length);
  const int to = end < 0 ? length : std::min(toIndex(text, end), length);
  if (from == to)
    line->setCursorPosition(to);
  else
    line->setSelection(from, to - from);
}

int Edit::caret() const {
  return toPosition(lineEdit()->text(), lineEdit()->cursorPosition());
}

void Edit::replaceSelection(std::string_view text, bool undoable) {
  QLineEdit* line = lineEdit();
  // Returning here keeps an empty replacement from touching the text, so it sends no EN_CHANGE.
  if (text.empty() && !line->hasSelectedText()) return;  // nothing to replace
  if (undoable) {
    // insert() replaces the selection as one undoable step; an empty text
    // only removes it.
    if (text.empty() && line->hasSelectedText())
      line->del();
    else
      line->insert(toQString(text));
    return;
  }
  // The non-undoable path rebuilds the whole text; setText also clears QLineEdit's undo history.
  QString content = line->text();
  // from and count are UTF-16 units straight from Qt. Example: "abcdef" with 1..3 selected,
  // replaced by "XY", gives "aXYdef" with the caret at 3.
  const int from = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
  const int count = line->hasSelectedText() ? line->selectedText().size() : 0;
  const QString inserted = toQString(text);
  content.replace(from, count, inserted);
  line->setText(content);
  // setText leaves the cursor at the end of the text, so it is moved back to just after the
  // inserted text.
  line->setCursorPosition(from + static_cast<int>(inserted.size()));
}

bool Edit::canUndo() const { return lineEdit()->isUndoAvailable(); }

void Edit::undo() { lineEdit()->undo(); }

void Edit::scrollCaret() {
  // The line edit keeps its cursor in view whenever it moves; placing the
  // cursor again would drop a selection, which scrolling must keep.
  QLineEdit* line = lineEdit();
  if (!line->hasSelectedText()) line->setCursorPosition(line->cursorPosition());
}

void Edit::setReadOnly(bool readOnly) { lineEdit()->setReadOnly(readOnly); }

bool Edit::isReadOnly() const { return lineEdit()->isReadOnly(); }

void Edit::setLimitText(int characters) {
  // Zero or any negative count restores kDefaultLimit.
  lineEdit()->setMaxLength(characters <= 0 ? kDefaultLimit : characters);
}

int Edit::limitText() const { return lineEdit()->maxLength(); }

void Edit::setAlignment(Alignment alignment) {
  Qt::Alignment horizontal = alignment == Alignment::Center  ? Qt::AlignHCenter
                             : alignment == Alignment::Right ? Qt::AlignRight
                                                             : Qt::AlignLeft;
  // Vertical centring is always added, whichever horizontal alignment is chosen.
  lineEdit()->setAlignment(horizontal | Qt::AlignVCenter);
}

void Edit::setPassword(bool password) {
  lineEdit()->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
}

}  // namespace ui
