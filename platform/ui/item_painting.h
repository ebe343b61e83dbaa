// How the tree view and the list view draw their items, in the classic way:
// the selection in the highlight colours while the view has the focus, in
// the button-face colours while it has not (when the selection shows
// always), and the dotted focus rectangle round the focused item while the
// view has the focus, so that a user sees which pane the keys go to.
#pragma once
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace ui {

class ItemPainter : public QStyledItemDelegate {
 public:
  // Whether the selection covers the item's text alone (tree items) or the
  // whole cell (list rows, whose focus rectangle the view draws round the
  // row).
  enum class Covers { Text, Cell };

  ItemPainter(QAbstractItemView* view, Covers covers);

  // Without it, the selection of a view without the focus is not shown.
  void setShowSelectionAlways(bool always) { showSelectionAlways_ = always; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The colour of the focus rectangle drawn over an item, selected or not.
  [[nodiscard]] static QColor focusColour(const QWidget& view, bool selected);

 private:
  QAbstractItemView* view_;
  Covers covers_;
  bool showSelectionAlways_ = true;
};

}  // namespace ui
