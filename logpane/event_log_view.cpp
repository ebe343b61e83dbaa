/*
 * Mirrors an EventLog into a three-column list of time, sender and text. create builds the list
 * over the parent's whole area. showAll refills it from the log, and append and dropOldest follow
 * the drop counts that EventLog::append and setCapacity return. Every other method first checks
 * list_, so calls made before create or after destroy do nothing. Each row's time cell carries a
 * round coloured mark for its kind class, drawn on first use and cached in marks_.
 */
#include "logpane/event_log_view.h"

#include <QFont>
#include <QHeaderView>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QTreeWidget>

#include "platform/ui/list_view.h"

namespace logpane {
namespace {

constexpr int kTimeColumn = 0;
constexpr int kSenderColumn = 1;
constexpr int kTextColumn = 2;
constexpr int kTimeWidth = 110;
constexpr int kSenderWidth = 130;
constexpr int kTextWidth = 150;  // at least; the column takes the rest
constexpr int kMarkSize = 10;

QColor markColor(KindClass value) {
  switch (value) {
    case KindClass::Error: return QColor(200, 30, 30);
    case KindClass::Information: return QColor(30, 100, 210);
    case KindClass::Event: return QColor(20, 150, 40);
    case KindClass::Warning: return QColor(230, 160, 0);
  }
  return Qt::gray;
}

QIcon drawMark(const QColor& color) {
  // A transparent 10 by 10 pixmap; the ellipse is inset by half a pixel so the antialiased outline
  // stays inside it.
  QPixmap pixmap(kMarkSize, kMarkSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(color.darker(140));
  painter.setBrush(color);
  painter.drawEllipse(QRectF(0.5, 0.5, kMarkSize - 1.0, kMarkSize - 1.0));
  painter.end();
  return QIcon(pixmap);
}

}  // namespace

void EventLogView::create(QWidget* parent) {
  // Parented to the window's widget; destroy deletes it explicitly.
  auto* list = new ui::ListView(parent);
  list->insertColumn(kTimeColumn, "", kTimeWidth);
  list->insertColumn(kSenderColumn, "", kSenderWidth);
  list->insertColumn(kTextColumn, "", kTextWidth);
  list->treeWidget()->setIconSize(QSize(kMarkSize, kMarkSize));
  // The text column stretches to fill whatever width the first two leave.
  list->treeWidget()->header()->setStretchLastSection(true);
  list->setGeometry(0, 0, parent->width(), parent->height());
  list->show();
  list_ = list;
}

void EventLogView::destroy() {
  // Deleted here rather than with the window: the window's destruction then
  // finds no widgets of the list among its children.
  delete list_.data();
  list_.clear();
  marks_ = {};  // pictures go with the window, never after the application
}

void EventLogView::resize(int width, int height) {
  if (list_) list_->setGeometry(0, 0, width, height);
}

void EventLogView::setCaptions(const std::string& time, const std::string& sender, const std::string& text) {
  if (!list_) return;
  QTreeWidgetItem* header = list_->treeWidget()->headerItem();
  header->setText(kTimeColumn, ui::toQString(time));
  header->setText(kSenderColumn, ui::toQString(sender));
  header->setText(kTextColumn, ui::toQString(text));
}

void EventLogView::setLook(const LogLook& look) {
  if (!list_) return;
  QTreeWidget* tree = list_->treeWidget();
  QPalette palette = tree->palette();
  if (look.background.isValid()) palette.setColor(QPalette::Base, look.background);
  if (look.text.isValid()) palette.setColor(QPalette::Text, look.text);
  tree->setPalette(palette);
  QFont font = tree->font();
  if (!look.fontName.empty()) font.setFamily(ui::toQString(look.fontName));
  if (look.fontSize > 0) font.setPointSize(look.fontSize);
  tree->setFont(font);
}

void EventLogView::showAll(const EventLog& log) {
  if (!list_) return;
  list_->beginUpdate();
  list_->deleteAllRows();
  for (const LogRow& row : log.rows()) addRow(row);
  list_->endUpdate();
  // After a refill, scrolls to the newest row, which is the last one.
  if (list_->rowCount() > 0) list_->ensureVisible(list_->rowCount() - 1);
}

void EventLogView::dropOldest(std::size_t count) {
  if (!list_) return;
  // Stops early once the list is empty, so a count larger than the row count is harmless.
  for (std::size_t i = 0; i < count && list_->rowCount() > 0; ++i) list_->deleteRow(0);
}

void EventLogView::append(const LogRow& row) {
  if (!list_) return;
  addRow(row);
  // addRow has just added a row, so rowCount() - 1 is at least 0.
  list_->ensureVisible(list_->rowCount() - 1);
}

void EventLogView::addRow(const LogRow& row) {
  // appendRow puts the time in column 0 and returns the new row's index.
  const int index = list_->appendRow(row.time);
  list_->setItemText(index, kSenderColumn, row.sender);
  list_->setItemText(index, kTextColumn, row.text);
  // If no item exists at that index, the icon and tooltip are skipped.
  if (QTreeWidgetItem* item = list_->treeWidget()->topLevelItem(index)) {
    item->setIcon(kTimeColumn, markOf(row.kind));
    // For example kind 7 shows "Warning (7)", giving both the class and the raw kind.
    item->setToolTip(kTimeColumn, QString::fromLatin1(kindClassName(kindClass(row.kind))) + " (" +
                                      QString::number(row.kind) + ")");
  }
}

const QIcon& EventLogView::markOf(LONG kind) {
  const KindClass value = kindClass(kind);
  // Indexed by the class's position, from 0 for Error to 3 for Warning, so kinds in the same class
  // share one mark.
  QIcon& mark = marks_[static_cast<std::size_t>(value)];
  if (mark.isNull()) mark = drawMark(markColor(value));
  return mark;
}

}  // namespace logpane
