/*
 * Wraps QComboBox as a Control that sends CBN_SELCHANGE and CBN_EDITCHANGE only for the user's
 * actions. Each method that changes the items, the selection or the text raises fromCode_ through
 * a ScopedFlag for its duration, and the currentIndexChanged handler stays silent while it is set.
 * Inserting and deleting save and restore a DropDown box's edit text and keep an empty selection
 * empty.
 */
#include "platform/ui/combo_box.h"

#include <QComboBox>
#include <QLineEdit>

#include "platform/ui/scoped_flag.h"

namespace ui {

ComboBox::ComboBox(Kind kind, QWidget* parent) : Control(parent, new QComboBox), kind_(kind) {
  QComboBox* box = comboBox();
  // Only an editable box has a line edit, so only a DropDown box can send CBN_EDITCHANGE.
  box->setEditable(kind == Kind::DropDown);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setDuplicatesEnabled(true);
  // Duplicates are allowed, so findExact returns the first of equal items.
  box->setMaxVisibleItems(30);
  if (QLineEdit* line = box->lineEdit()) {
    // The user's text stays as typed: no completion into an item's text.
    box->setCompleter(nullptr);
    // textEdited fires for typing and not for setEditText, so text set from code sends nothing.
    QObject::connect(line, &QLineEdit::textEdited, this, [this] { sendCommand(CBN_EDITCHANGE); });
  }
  QObject::connect(box, &QComboBox::currentIndexChanged, this, [this] {
    if (!fromCode_) sendCommand(CBN_SELCHANGE);
  });
}

QComboBox* ComboBox::comboBox() const { return static_cast<QComboBox*>(widget()); }

int ComboBox::addItem(std::string_view text) { return insertItem(count(), text); }

int ComboBox::insertItem(int index, std::string_view text) {
  ScopedFlag guard(fromCode_);
  // A negative index or one past the end appends: with 3 items, insertItem(7, ...) lands at 3.
  const int at = index < 0 || index > count() ? count() : index;
  // An editable box keeps its text when items come and go.
  const QString edit = comboBox()->currentText();
  const int before = comboBox()->currentIndex();
  comboBox()->insertItem(at, toQString(text));
  if (before < 0) comboBox()->setCurrentIndex(-1);  // adding items selects none
  if (kind_ == Kind::DropDown) comboBox()->setEditText(edit);
  return at;
}

bool ComboBox::deleteItem(int index) {
  if (index < 0 || index >= count()) return false;
  ScopedFlag guard(fromCode_);
  const QString edit = comboBox()->currentText();
  const bool wasCurrent = comboBox()->currentIndex() == index;
  comboBox()->removeItem(index);
  if (wasCurrent) comboBox()->setCurrentIndex(-1);  // no other item becomes selected
  if (kind_ == Kind::DropDown) comboBox()->setEditText(edit);
  return true;
}

void ComboBox::resetContent() {
  ScopedFlag guard(fromCode_);
  comboBox()->clear();
}

int ComboBox::count() const { return comboBox()->count(); }

std::string ComboBox::itemText(int index) const {
  if (index < 0 || index >= count()) return {};
  return fromQString(comboBox()->itemText(index));
}

int ComboBox::findExact(std::string_view text) const {
  const QString wanted = toQString(text);
  for (int i = 0; i < count(); ++i)
    if (comboBox()->itemText(i) == wanted) return i;
  return -1;
}

int ComboBox::currentIndex() const { return comboBox()->currentIndex(); }

bool ComboBox::setCurrentIndex(int index) {
  // -1 is accepted and clears the selection.
  if (index < -1 || index >= count()) return false;
  ScopedFlag guard(fromCode_);
  comboBox()->setCurrentIndex(index);
  return true;
}

std::string ComboBox::windowText() const { return fromQString(comboBox()->currentText()); }

void ComboBox::setWindowText(std::string_view text) {
  ScopedFlag guard(fromCode_);
  // A list cannot hold free text: the text selects the first exact match, and findExact's -1
  // clears the selection.
  if (kind_ == Kind::DropDown)
    comboBox()->setEditText(toQString(text));
  else
    comboBox()->setCurrentIndex(findExact(text));
}

}  // namespace ui
