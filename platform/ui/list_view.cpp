/*
 * Shows a flat, columned list with optional check boxes on a QTreeWidget, and turns Qt's changes
 * into one notification per row whose state changed. states_ holds the last reported state of each
 * row, and reportChanges compares it with currentState. Changes made by code run with quiet_ set,
 * so Qt's signals report nothing midway; the caller then reports once. The Widget's user input
 * runs through asUserInput, which sets userInput_ so that a row the user newly selects becomes the
 * selection mark. reporting_ and pending_ stop a handler that changes the list from starting a
 * nested report.
 */
#include "platform/ui/list_view.h"

#include <algorithm>

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

#include "platform/ui/item_painting.h"
#include "platform/ui/scoped_flag.h"
#include "platform/ui/virtual_keys.h"

namespace ui {
namespace {

// Any alignment other than Center or Right is shown on the left; every case is centred vertically.
Qt::Alignment qtAlignment(ListView::Alignment alignment) {
  switch (alignment) {
    case ListView::Alignment::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case ListView::Alignment::Right: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

}  // namespace

// The Qt view, with the input that the notifications depend on.
class ListView::Widget : public QTreeWidget {
 public:
  explicit Widget(ListView* owner) : owner_(owner) {}

  // Builds the option for column 0 the way the delegate does, with a check indicator and text, so
  // the style gives the check box's rectangle in viewport coordinates.
  QRect checkRect(QTreeWidgetItem* item) {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex index = indexFromItem(item, 0);
    option.index = index;
    option.rect = visualRect(index);
    option.text = item->text(0);
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.checkState = item->checkState(0);
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
  }

 protected:
  // pressed_ remembers the button so that a release can tell that it ends a left press in this
  // view. self is checked because the base handling reports changes, and a handler may destroy the
  // list.
  void mousePressEvent(QMouseEvent* event) override {
    QPointer<Widget> self(this);
    pressed_ = event->button();
    asUserInput([&] { QTreeWidget::mousePressEvent(event); });
    if (self && event->button() == Qt::RightButton)
      owner_->sendActivate(NM_RCLICK, event->position().toPoint());
  }

  // A left double click makes the next left release send NM_DBLCLK instead of NM_CLICK.
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    QPointer<Widget> self(this);
    pressed_ = event->button();
    asUserInput([&] { QTreeWidget::mouseDoubleClickEvent(event); });
    if (self) doubleClick_ = event->button() == Qt::LeftButton;
  }

  // A left release sends a click only after a left press here. The flags are cleared before the
  // notification, so the next press starts from no press whatever the handler does.
  void mouseReleaseEvent(QMouseEvent* event) override {
    QPointer<Widget> self(this);
    asUserInput([&] { QTreeWidget::mouseReleaseEvent(event); });
    if (!self || event->button() != Qt::LeftButton || pressed_ != Qt::LeftButton) return;
    const UINT code = doubleClick_ ? NM_DBLCLK : NM_CLICK;
    pressed_ = Qt::NoButton;
    doubleClick_ = false;
    owner_->sendActivate(code, event->position().toPoint());
  }

  // Every key is first sent as LVN_KEYDOWN with its virtual-key code. Its handler may destroy the
  // list, which self detects.
  void keyPressEvent(QKeyEvent* event) override {
    QPointer<Widget> self(this);
    owner_->sendNotify(std::make_unique<KeyDownNotify>(owner_->hwnd(), owner_->id(), LVN_KEYDOWN,
                                                       virtualKeyFromQt(event->key())));
    if (!self) return;
    // Escape is no search text: it goes on to the window around the list
    // (its cancel button).
    if (event->key() == Qt::Key_Escape) {
      // An ignored key event goes on to the parent widget in Qt.
      event->ignore();
      return;
    }
    // The space bar toggles the focused row's check box, whichever column
    // the row was clicked in.
    QTreeWidgetItem* current = currentItem();
    // Only an unmodified space, on a list with check boxes and a current row, toggles the box.
    // Other keys go to Qt's handling.
    if (event->key() == Qt::Key_Space && owner_->checkBoxes_ && current && event->modifiers() == Qt::NoModifier) {
      asUserInput([&] {
        current->setCheckState(0, current->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
      });
      event->accept();
      return;
    }
    // Qt moves the current row and the selection here; asUserInput then reports every row that
    // changed.
    asUserInput([&] { QTreeWidget::keyPressEvent(event); });
  }

  // While the list has the focus, the dotted focus rectangle goes round the
  // whole focused row, else round the first row, else round the inside of
  // the empty view, so that the focus always shows.
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QTreeWidget::drawRow(painter, option, index);
    // With no current row, row 0 gets the rectangle. It starts at section 0's viewport position
    // and runs the header's whole length, so a scrolled row is still outlined across every column.
    const int focusRow = currentIndex().isValid() ? currentIndex().row() : 0;
    if (!hasFocus() || index.row() != focusRow) return;
    const QRect row(header()->sectionViewportPosition(0), option.rect.top(), header()->length(), option.rect.height());
    drawFocusRectangle(*painter, row, ItemPainter::focusColour(*this, selectionModel()->isSelected(index)));
  }

  void paintEvent(QPaintEvent* event) override {
    QTreeWidget::paintEvent(event);
    // Only an empty view with the focus draws this rectangle; rows draw theirs in drawRow.
    if (!hasFocus() || topLevelItemCount() > 0) return;
    QPainter painter(viewport());
    drawFocusRectangle(painter, viewport()->rect(), ItemPainter::focusColour(*this, false));
  }

  void focusInEvent(QFocusEvent* event) override {
    QTreeWidget::focusInEvent(event);
    viewport()->update();  // the focus rectangle
    // The notification goes out after Qt's handling and the repaint request.
    owner_->sendNotify(NM_SETFOCUS);
  }

  void focusOutEvent(QFocusEvent* event) override {
    QTreeWidget::focusOutEvent(event);
    viewport()->update();
    owner_->sendNotify(NM_KILLFOCUS);
  }

 private:
  // Runs Qt's handling of the user's input and then reports the state
  // changes it made, once they are all done.
  template <class F>
  void asUserInput(F&& run) {
    // The previous flags are restored afterwards, so nested input keeps the outer values. If run
    // destroyed the list, nothing more is touched. quiet_ is restored before reportChanges so that
    // the report can run. userInput_ is restored only after the report, so a row newly selected
    // during it still sets the mark.
    QPointer<ListView> owner(owner_);
    const bool previousInput = owner_->userInput_;
    const bool previousQuiet = owner_->quiet_;
    owner_->userInput_ = true;
    owner_->quiet_ = true;
    run();
    if (!owner) return;
    owner_->quiet_ = previousQuiet;
    owner_->reportChanges();
    if (owner) owner_->userInput_ = previousInput;
  }

  ListView* owner_;
  Qt::MouseButton pressed_ = Qt::NoButton;
  bool doubleClick_ = false;
};

// A flat list with single, whole-row selection and no editing. Users can resize the header's
// sections but can neither click nor move them. A minimum section size of 0 keeps widths down to 0
// as given.
ListView::ListView(QWidget* parent) : Control(parent, new Widget(this)) {
  QTreeWidget* view = treeWidget();
  view->setRootIsDecorated(false);
  view->setItemsExpandable(false);
  view->setUniformRowHeights(true);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setFocusPolicy(Qt::StrongFocus);
  // alignments_ counts the columns; insertColumn adds them one by one.
  view->setColumnCount(0);
  QHeaderView* header = view->header();
  header->setSectionsClickable(false);
  header->setSectionsMovable(false);
  header->setStretchLastSection(false);
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setMinimumSectionSize(0);
  // The selection stays visible when the list loses the focus, in the
  // colours of a view without it.
  view->setItemDelegate(new ItemPainter(view, ItemPainter::Covers::Cell));
  watchContextMenus(view->viewport());

  // Every Qt change signal leads to a report. While quiet_ is set the report does nothing, and
  // inside a running report it only sets pending_.
  auto report = [this] { reportChanges(); };
  QObject::connect(view, &QTreeWidget::currentItemChanged, this, report);
  QObject::connect(view, &QTreeWidget::itemChanged, this, report);
  QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, report);
  // Starts with no current row, without reporting.
  resetCurrent();
}

// quiet_ and the disconnects keep signals that the view sends while it is torn down from reaching
// this object.
ListView::~ListView() {
  quiet_ = true;
  QObject::disconnect(treeWidget(), nullptr, this, nullptr);
  QObject::disconnect(treeWidget()->selectionModel(), nullptr, this, nullptr);
}

QTreeWidget* ListView::treeWidget() const { return static_cast<QTreeWidget*>(widget()); }

// Null for any row outside 0 to rowCount() - 1; callers use this as their range check.
QTreeWidgetItem* ListView::rowItem(int row) const {
  if (row < 0 || row >= rowCount()) return nullptr;
  return treeWidget()->topLevelItem(row);
}

void ListView::resetCurrent() {
  // Also keeps Qt from making the first row current when the list gets the
  // focus.
  ScopedFlag quiet(quiet_);
  treeWidget()->setCurrentIndex(QModelIndex());
}

// Columns -------------------------------------------------------------------

int ListView::columnCount() const { return static_cast<int>(alignments_.size()); }

// A negative index, or one past the count, appends. Qt's setColumnCount adds only at the end, so
// texts and alignments are shifted right by hand and all widths are applied again. With columns A
// and B and index 1, column 2 takes B, column 1 gets the caption and empty cells, and widths [wA,
// wB] become [wA, width, wB]. A negative width becomes 0.
int ListView::insertColumn(int index, std::string_view caption, int width, Alignment alignment) {
  QTreeWidget* view = treeWidget();
  const int count = columnCount();
  const int at = index < 0 || index > count ? count : index;
  ScopedFlag quiet(quiet_);
  std::vector<int> widths;
  for (int c = 0; c < count; ++c) widths.push_back(view->columnWidth(c));
  view->setColumnCount(count + 1);
  QTreeWidgetItem* header = view->headerItem();
  for (int c = count; c > at; --c) {
    header->setText(c, header->text(c - 1));
    header->setTextAlignment(c, Qt::Alignment(header->textAlignment(c - 1)));
    for (int r = 0; r < rowCount(); ++r) {
      QTreeWidgetItem* item = rowItem(r);
      item->setText(c, item->text(c - 1));
      item->setTextAlignment(c, Qt::Alignment(item->textAlignment(c - 1)));
    }
  }
  header->setText(at, toQString(caption));
  header->setTextAlignment(at, qtAlignment(alignment));
  for (int r = 0; r < rowCount(); ++r) {
    rowItem(r)->setText(at, QString());
    rowItem(r)->setTextAlignment(at, qtAlignment(alignment));
  }
  widths.insert(widths.begin() + at, std::max(0, width));
  for (int c = 0; c <= count; ++c) view->setColumnWidth(c, widths[static_cast<size_t>(c)]);
  alignments_.insert(alignments_.begin() + at, alignment);
  return at;
}

// Mirrors insertColumn: each later column's text and alignment move one left, setColumnCount drops
// the last column, and the saved widths without the deleted one are applied again. Widths [10, 20,
// 30] with index 0 leave [20, 30].
bool ListView::deleteColumn(int index) {
  const int count = columnCount();
  if (index < 0 || index >= count) return false;
  QTreeWidget* view = treeWidget();
  ScopedFlag quiet(quiet_);
  std::vector<int> widths;
  for (int c = 0; c < count; ++c) widths.push_back(view->columnWidth(c));
  QTreeWidgetItem* header = view->headerItem();
  for (int c = index; c + 1 < count; ++c) {
    header->setText(c, header->text(c + 1));
    header->setTextAlignment(c, Qt::Alignment(header->textAlignment(c + 1)));
    for (int r = 0; r < rowCount(); ++r) {
      QTreeWidgetItem* item = rowItem(r);
      item->setText(c, item->text(c + 1));
      item->setTextAlignment(c, Qt::Alignment(item->textAlignment(c + 1)));
    }
  }
  view->setColumnCount(count - 1);
  widths.erase(widths.begin() + index);
  for (int c = 0; c + 1 < count; ++c) view->setColumnWidth(c, widths[static_cast<size_t>(c)]);
  alignments_.erase(alignments_.begin() + index);
  return true;
}

// Out-of-range indexes change nothing and return false; a negative width becomes 0.
bool ListView::setColumnWidth(int index, int width) {
  if (index < 0 || index >= columnCount()) return false;
  treeWidget()->setColumnWidth(index, std::max(0, width));
  return true;
}

int ListView::columnWidth(int index) const {
  if (index < 0 || index >= columnCount()) return 0;
  return treeWidget()->columnWidth(index);
}

std::string ListView::columnCaption(int index) const {
  if (index < 0 || index >= columnCount()) return {};
  return fromQString(treeWidget()->headerItem()->text(index));
}

// Rows ----------------------------------------------------------------------

int ListView::rowCount() const { return treeWidget()->topLevelItemCount(); }

// The row gets a check box, unchecked, only when the list has them, and every existing column's
// alignment. states_ records the row as it now stands, so adding it sends no notification. A mark
// at or after the row moves down with it: mark 3 with an insert at 2 gives 4.
int ListView::insertRow(int index, std::string_view text) {
  const int count = rowCount();
  const int at = index < 0 || index > count ? count : index;
  auto* item = new QTreeWidgetItem;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  if (checkBoxes_) flags |= Qt::ItemIsUserCheckable;
  item->setFlags(flags);
  item->setText(0, toQString(text));
  for (int c = 0; c < columnCount(); ++c)
    item->setTextAlignment(c, qtAlignment(alignments_[static_cast<size_t>(c)]));
  if (checkBoxes_) item->setCheckState(0, Qt::Unchecked);
  {
    ScopedFlag quiet(quiet_);
    treeWidget()->insertTopLevelItem(at, item);
  }
  states_.insert(states_.begin() + at, currentState(at));
  if (selectionMark_ >= at) ++selectionMark_;
  return at;
}

// A row that does not exist returns false.
bool ListView::deleteRow(int row) {
  QTreeWidgetItem* item = rowItem(row);
  if (!item) return false;
  {
    ScopedFlag quiet(quiet_);
    const bool wasCurrent = item == treeWidget()->currentItem();
    const bool wasSelected = item->isSelected();
    delete item;
    // Qt hands the selection and the focus to a neighbour; a removed row
    // gives them to no other row.
    if (wasSelected) treeWidget()->clearSelection();
    if (wasCurrent)
      treeWidget()->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
  // Every remaining entry is set to its current state, so the selection and focus cleared above
  // are not reported. A mark on this row is dropped and a later one moves up: mark 5 with row 2
  // deleted gives 4.
  states_.erase(states_.begin() + row);
  for (int r = 0; r < rowCount(); ++r) states_[static_cast<size_t>(r)] = currentState(r);
  if (selectionMark_ == row)
    selectionMark_ = -1;
  else if (selectionMark_ > row)
    --selectionMark_;
  return true;
}

// Clears without notifications and leaves no mark and no current row.
void ListView::deleteAllRows() {
  {
    ScopedFlag quiet(quiet_);
    treeWidget()->clear();
  }
  states_.clear();
  selectionMark_ = -1;
  resetCurrent();
}

// Column 0 is accepted even with no columns, because insertRow always sets a row's text there.
bool ListView::setItemText(int row, int column, std::string_view text) {
  QTreeWidgetItem* item = rowItem(row);
  if (!item || column < 0 || column >= std::max(1, columnCount())) return false;
  ScopedFlag quiet(quiet_);
  item->setText(column, toQString(text));
  return true;
}

// Only negative columns are refused here; larger ones are left to the item.
std::string ListView::itemText(int row, int column) const {
  QTreeWidgetItem* item = rowItem(row);
  if (!item || column < 0) return {};
  return fromQString(item->text(column));
}

// Check boxes ---------------------------------------------------------------

void ListView::setCheckBoxes(bool enabled) {
  // Turning check boxes on makes every row checkable and unchecked. Turning them off removes the
  // check-state data, so the delegate draws no indicator. The states are then stored without
  // notifications, so the changed image bits are not reported.
  if (enabled == checkBoxes_) return;
  checkBoxes_ = enabled;
  {
    ScopedFlag quiet(quiet_);
    for (int r = 0; r < rowCount(); ++r) {
      QTreeWidgetItem* item = rowItem(r);
      if (enabled) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
      } else {
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        item->setData(0, Qt::CheckStateRole, QVariant());
      }
    }
  }
  for (int r = 0; r < rowCount(); ++r) states_[static_cast<size_t>(r)] = currentState(r);
}

bool ListView::setChecked(int row, bool checked) {
  QTreeWidgetItem* item = rowItem(row);
  if (!item || !checkBoxes_) return false;
  // Inside a report, the running report picks the change up by its row-by-row comparison.
  if (quiet_ || reporting_) {
    // Reported (if at all) by the report that is running.
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    return true;
  }
  // Only this row's state can change: it alone is compared, so that filling
  // a long list costs the same for each row.
  {
    ScopedFlag quiet(quiet_);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
  }
  // reportRow compares this one row with its stored state.
  reportRow(row);
  return true;
}

bool ListView::isChecked(int row) const {
  QTreeWidgetItem* item = rowItem(row);
  return item && checkBoxes_ && item->checkState(0) == Qt::Checked;
}

// Selection -----------------------------------------------------------------

UINT ListView::currentState(int row) const {
  QTreeWidgetItem* item = rowItem(row);
  if (!item) return 0;
  UINT state = 0;
  if (item->isSelected()) state |= LVIS_SELECTED;
  if (item == treeWidget()->currentItem()) state |= LVIS_FOCUSED;
  if (checkBoxes_) state |= INDEXTOSTATEIMAGEMASK(item->checkState(0) == Qt::Checked ? 2 : 1);
  return state;
}

// The lowest selected row, or -1 when there is none.
int ListView::selectedRow() const {
  for (int r = 0; r < rowCount(); ++r)
    if (rowItem(r)->isSelected()) return r;
  return -1;
}

// -1 clears the selection; any other row outside the list returns false. Making the row current in
// single selection also selects it. The change is made quietly, then reported once.
bool ListView::selectRow(int row) {
  QTreeWidgetItem* item = nullptr;
  if (row != -1 && !(item = rowItem(row))) return false;
  {
    ScopedFlag quiet(quiet_);
    if (item)
      treeWidget()->setCurrentItem(item);
    else
      treeWidget()->clearSelection();
  }
  reportChanges();
  return true;
}

int ListView::focusedRow() const {
  QTreeWidgetItem* current = treeWidget()->currentItem();
  return current ? treeWidget()->indexOfTopLevelItem(current) : -1;
}

// NoUpdate moves the current row without touching the selection; -1 leaves no current row.
bool ListView::setFocusedRow(int row) {
  QTreeWidgetItem* item = nullptr;
  if (row != -1 && !(item = rowItem(row))) return false;
  {
    ScopedFlag quiet(quiet_);
    const QModelIndex index = item ? treeWidget()->model()->index(row, 0) : QModelIndex();
    treeWidget()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  }
  reportChanges();
  return true;
}

void ListView::setSelectionMark(int row) {
  // A row outside the list stores -1.
  selectionMark_ = row >= 0 && row < rowCount() ? row : -1;
}

void ListView::ensureVisible(int row) {
  if (QTreeWidgetItem* item = rowItem(row)) treeWidget()->scrollToItem(item);
}

// A row that the stored states do not cover falls back to a full comparison.
void ListView::reportRow(int row) {
  if (row < 0 || row >= rowCount() || static_cast<size_t>(row) >= states_.size()) {
    reportChanges();
    return;
  }
  const UINT before = states_[static_cast<size_t>(row)];
  const UINT now = currentState(row);
  if (before == now) return;
  states_[static_cast<size_t>(row)] = now;
  // A row that user input newly selects becomes the selection mark.
  if (userInput_ && (now & LVIS_SELECTED) && !(before & LVIS_SELECTED)) selectionMark_ = row;
  QPointer<ListView> self(this);
  // While the handler runs, reports it triggers only set pending_; they run after it returns.
  reporting_ = true;
  pending_ = false;
  sendNotify(std::make_unique<ListViewNotify>(hwnd(), id(), row, before, now));
  if (!self) return;
  reporting_ = false;
  // What the handler changed meanwhile is reported as any other change.
  if (pending_) reportChanges();
}

// Under quiet_ nothing is reported, because the caller reports later.
void ListView::reportChanges() {
  if (quiet_) return;
  if (reporting_) {
    pending_ = true;
    return;
  }
  QPointer<ListView> self(this);
  reporting_ = true;
  // One row at a time, from the states as they are after each handler: a
  // handler may change the rows again.
  for (;;) {
    const int rows = rowCount();
    // Rows added without a stored state start at 0, so any state they have is reported; rows
    // beyond the count are cut from the end.
    states_.resize(static_cast<size_t>(rows), 0);
    int pick = -1;
    // Lost selections are sent before any other change, so a handler sees the old row deselected
    // before the new one is selected. When the selection moves from row 4 to row 1, row 4 is sent
    // first although row 1 is lower.
    for (int r = 0; r < rows && pick < 0; ++r)
      if ((states_[static_cast<size_t>(r)] & LVIS_SELECTED) && !(currentState(r) & LVIS_SELECTED)) pick = r;
    for (int r = 0; r < rows && pick < 0; ++r)
      if (states_[static_cast<size_t>(r)] != currentState(r)) pick = r;
    if (pick < 0) break;
    const UINT before = states_[static_cast<size_t>(pick)];
    const UINT now = currentState(pick);
    // The stored state is updated before sending, so changes the handler makes are compared
    // against the state it was told of.
    states_[static_cast<size_t>(pick)] = now;
    if (userInput_ && (now & LVIS_SELECTED) && !(before & LVIS_SELECTED)) selectionMark_ = pick;
    sendNotify(std::make_unique<ListViewNotify>(hwnd(), id(), pick, before, now));
    if (!self) return;
  }
  reporting_ = false;
  pending_ = false;
}

// Updates and geometry ------------------------------------------------------

void ListView::beginUpdate() {
  // Begin and end calls nest. Painting resumes only at the outermost endUpdate, and an unmatched
  // endUpdate is ignored.
  if (updateDepth_++ == 0) treeWidget()->setUpdatesEnabled(false);
}

void ListView::endUpdate() {
  if (updateDepth_ == 0) return;
  if (--updateDepth_ == 0) treeWidget()->setUpdatesEnabled(true);
}

// The rectangle is in viewport coordinates; a missing row gives an empty one.
QRect ListView::rowRect(int row) const {
  QTreeWidgetItem* item = rowItem(row);
  return item ? treeWidget()->visualItemRect(item) : QRect();
}

QRect ListView::checkBoxRect(int row) const {
  QTreeWidgetItem* item = rowItem(row);
  if (!item || !checkBoxes_) return {};
  // The view was created as a Widget in the constructor, so the cast holds.
  return static_cast<Widget*>(treeWidget())->checkRect(item);
}

// position is in viewport coordinates; a point over no row gives -1.
int ListView::rowAt(QPoint position) const {
  QTreeWidgetItem* item = treeWidget()->itemAt(position);
  return item ? treeWidget()->indexOfTopLevelItem(item) : -1;
}

// The row is found from the viewport position. The coordinates sent are that point mapped into
// this control.
void ListView::sendActivate(UINT code, QPoint position) {
  const QPoint client = treeWidget()->viewport()->mapTo(this, position);
  sendNotify(std::make_unique<ItemActivateNotify>(hwnd(), id(), code, rowAt(position), client.x(),
                                                  client.y()));
}

}  // namespace ui
