#include "platform/ui/item_painting.h"

#include <QAbstractItemView>
#include <QPainter>

#include "platform/ui/control.h"

namespace ui {

ItemPainter::ItemPainter(QAbstractItemView* view, Covers covers)
    : QStyledItemDelegate(view), view_(view), covers_(covers) {}

QColor ItemPainter::focusColour(const QWidget& view, bool selected) {
  // Over the focused view's selection the rectangle takes the selection's
  // text colour, so it shows on the highlight.
  return view.palette().color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text);
}

void ItemPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem item(option);
  const bool focused = view_->hasFocus();
  const bool hasFocusRectangle = focused && (item.state & QStyle::State_HasFocus);
  // The focus rectangle is ours alone; the style draws none of its own.
  item.state &= ~QStyle::State_HasFocus;
  if (covers_ == Covers::Text) item.showDecorationSelected = false;
  // The colours come from the view's palette whatever the window's
  // activation: the focus alone decides.
  const QPalette& colours = view_->palette();
  QColor fill = colours.color(QPalette::Active, QPalette::Highlight);
  QColor ink = colours.color(QPalette::Active, QPalette::HighlightedText);
  if (!focused) {
    fill = colours.color(QPalette::Active, showSelectionAlways_ ? QPalette::Button : QPalette::Base);
    ink = colours.color(QPalette::Active, showSelectionAlways_ ? QPalette::ButtonText : QPalette::Text);
  }
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    item.palette.setColor(group, QPalette::Highlight, fill);
    item.palette.setColor(group, QPalette::HighlightedText, ink);
  }
  QStyledItemDelegate::paint(painter, item, index);
  if (!hasFocusRectangle || covers_ != Covers::Text) return;
  initStyleOption(&item, index);
  const QWidget* widget = item.widget ? item.widget : view_;
  const QRect text = widget->style()->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
  drawFocusRectangle(*painter, text, focusColour(*view_, (item.state & QStyle::State_Selected) != 0));
}

}  // namespace ui
