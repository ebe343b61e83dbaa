#include "platform/ui/tree_view.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTreeWidget>

#include "platform/ui/image_list.h"
#include "platform/ui/scoped_flag.h"
#include "platform/ui/virtual_keys.h"

namespace ui {
namespace {

constexpr int kIdRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;

bool isInside(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor) {
  for (; item; item = item->parent())
    if (item == ancestor) return true;
  return false;
}

// The classic look of tree lines and buttons.
const QColor kLineColour(128, 128, 128);
constexpr int kButtonSize = 9;  // the plus/minus box, odd so the sign centres


}  // namespace

// The Qt tree, with the input that the notifications depend on.
class TreeView::Widget : public QTreeWidget {
 public:
  explicit Widget(TreeView* owner) : owner_(owner) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    QPointer<Widget> self(this);
    if (event->button() == Qt::RightButton) {
      // A right press selects nothing; the context-menu request follows.
      owner_->sendNotify(NM_RCLICK);
      event->accept();
      return;
    }
    if (event->button() == Qt::LeftButton) {
      // Reported before the press can change the selection.
      owner_->sendNotify(NM_CLICK);
      if (!self) return;
    }
    withAction(TVC_BYMOUSE, [&] { QTreeWidget::mousePressEvent(event); });
  }

  void mouseDoubleClickEvent(QMouseEvent* event) override {
    QPointer<Widget> self(this);
    if (event->button() == Qt::LeftButton) {
      owner_->sendNotify(NM_DBLCLK);
      if (!self) return;
    }
    withAction(TVC_BYMOUSE, [&] { QTreeWidget::mouseDoubleClickEvent(event); });
  }

  void keyPressEvent(QKeyEvent* event) override {
    QPointer<Widget> self(this);
    owner_->sendNotify(std::make_unique<KeyDownNotify>(owner_->hwnd(), owner_->id(), TVN_KEYDOWN,
                                                       virtualKeyFromQt(event->key())));
    if (!self) return;
    withAction(TVC_BYKEYBOARD, [&] { QTreeWidget::keyPressEvent(event); });
  }

  void focusInEvent(QFocusEvent* event) override {
    QTreeWidget::focusInEvent(event);
    owner_->sendNotify(NM_SETFOCUS);
  }

  void focusOutEvent(QFocusEvent* event) override {
    QTreeWidget::focusOutEvent(event);
    owner_->sendNotify(NM_KILLFOCUS);
  }

  // The area left of an item: one column per level, the item's own on the
  // right. Lines join each item to its parent and its siblings; items with
  // children get a plus (closed) or minus (open) box.
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override {
    if (!index.isValid()) return;
    const Styles& styles = owner_->styles_;
    const int indent = indentation();
    const int centreY = rect.top() + rect.height() / 2;
    painter->save();
    painter->setPen(kLineColour);
    int columnRight = rect.right() + 1;
    // The item's own column, then one for each ancestor, right to left;
    // there is none for the top level unless lines reach the root.
    bool own = true;
    // Rows and counts come from the model: no search among the siblings.
    for (QModelIndex level = index.siblingAtColumn(0); level.isValid() && columnRight - indent >= rect.left();
         level = level.parent(), own = false) {
      const int centreX = columnRight - indent + indent / 2;
      const bool next = level.row() < model()->rowCount(level.parent()) - 1;
      if (styles.hasLines) {
        if (own) {
          const bool above = level.parent().isValid() || level.row() > 0;
          drawDottedLine(*painter, centreX, above ? rect.top() : centreY, centreX, next ? rect.bottom() : centreY);
          drawDottedLine(*painter, centreX, centreY, columnRight - 1, centreY);
        } else if (next) {
          drawDottedLine(*painter, centreX, rect.top(), centreX, rect.bottom());
        }
      }
      if (own && styles.hasButtons && model()->hasChildren(level)) {
        const QRect box(centreX - kButtonSize / 2, centreY - kButtonSize / 2, kButtonSize, kButtonSize);
        painter->fillRect(box, palette().color(QPalette::Base));
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        painter->setPen(palette().color(QPalette::Text));
        painter->drawLine(box.left() + 2, centreY, box.right() - 2, centreY);
        if (!isExpanded(level)) painter->drawLine(centreX, box.top() + 2, centreX, box.bottom() - 2);
        painter->setPen(kLineColour);
      }
      columnRight -= indent;
    }
    painter->restore();
  }

 private:
  // Runs Qt's handling with the action that a selection change inside it is
  // reported with; the selection stays on the current item (a press on
  // empty space does not clear it).
  template <class F>
  void withAction(UINT action, F&& run) {
    QPointer<Widget> self(this);
    const UINT previous = owner_->action_;
    owner_->action_ = action;
    run();
    if (!self) return;
    owner_->action_ = previous;
    if (QTreeWidgetItem* current = currentItem(); current && !current->isSelected()) {
      ScopedFlag quiet(owner_->quiet_);
      current->setSelected(true);
    }
  }

  TreeView* owner_;
};

TreeView::TreeView(QWidget* parent) : Control(parent, new Widget(this)) {
  QTreeWidget* tree = treeWidget();
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setUniformRowHeights(true);
  tree->setFocusPolicy(Qt::StrongFocus);
  watchContextMenus(tree->viewport());
  QObject::connect(tree, &QTreeWidget::currentItemChanged, this,
                   [this](QTreeWidgetItem* now, QTreeWidgetItem* before) { currentChanged(now, before); });
  setStyles(Styles{});
  resetCurrent();
}

TreeView::~TreeView() {
  // The items go with the widget; nothing may be reported about them.
  quiet_ = true;
  QObject::disconnect(treeWidget(), nullptr, this, nullptr);
}

QTreeWidget* TreeView::treeWidget() const { return static_cast<QTreeWidget*>(widget()); }

void TreeView::setStyles(const Styles& styles) {
  styles_ = styles;
  QTreeWidget* tree = treeWidget();
  // The top level gets a column of its own when it has lines or buttons.
  tree->setRootIsDecorated(styles.linesAtRoot && (styles.hasButtons || styles.hasLines));
  QPalette palette = tree->palette();
  if (styles.showSelectionAlways) {
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
  }
  tree->setPalette(palette);
}

void TreeView::setImageList(const ImageList* images) {
  images_ = images;
  if (images_ && images_->count() > 0) treeWidget()->setIconSize(images_->pictureSize());
  for (const auto& entry : items_) applyImages(entry.second);
}

QTreeWidgetItem* TreeView::find(TreeItemId item) const {
  auto it = items_.find(item);
  return it == items_.end() ? nullptr : it->second;
}

TreeItemId TreeView::idOf(const QTreeWidgetItem* item) const {
  return item ? item->data(0, kIdRole).value<TreeItemId>() : 0;
}

void TreeView::applyImages(QTreeWidgetItem* item) const {
  QIcon icon;
  if (images_) {
    const QPixmap normal = images_->picture(item->data(0, kImageRole).toInt());
    const QPixmap selected = images_->picture(item->data(0, kSelectedImageRole).toInt());
    if (!normal.isNull()) icon.addPixmap(normal, QIcon::Normal);
    if (!selected.isNull()) icon.addPixmap(selected, QIcon::Selected);
  }
  item->setIcon(0, icon);
}

TreeItemId TreeView::insertItem(TreeItemId parent, std::string_view text, int image,
                                int selectedImage, InsertAt at) {
  QTreeWidgetItem* above = nullptr;
  if (parent != kRoot && !(above = find(parent))) return 0;
  while (nextId_ == 0 || items_.count(nextId_)) ++nextId_;
  const TreeItemId id = nextId_++;
  auto* item = new QTreeWidgetItem;
  item->setText(0, toQString(text));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setData(0, kIdRole, QVariant::fromValue(id));
  item->setData(0, kImageRole, image);
  item->setData(0, kSelectedImageRole, selectedImage);
  applyImages(item);
  ScopedFlag quiet(quiet_);
  if (above)
    above->insertChild(at == InsertAt::First ? 0 : above->childCount(), item);
  else
    treeWidget()->insertTopLevelItem(at == InsertAt::First ? 0 : treeWidget()->topLevelItemCount(),
                                     item);
  items_.emplace(id, item);
  return id;
}

void TreeView::forget(QTreeWidgetItem* item) {
  items_.erase(idOf(item));
  for (int i = 0; i < item->childCount(); ++i) forget(item->child(i));
}

bool TreeView::deleteItem(TreeItemId id) {
  QTreeWidgetItem* item = find(id);
  if (!item) return false;
  const TreeItemId before = selectedItem();
  {
    ScopedFlag quiet(quiet_);
    const bool selectionGoes = isInside(treeWidget()->currentItem(), item);
    forget(item);
    delete item;
    if (selectionGoes) treeWidget()->setCurrentItem(nullptr);
  }
  const TreeItemId after = selectedItem();
  if (before != after)
    sendNotify(std::make_unique<TreeViewNotify>(hwnd(), this->id(), TVC_UNKNOWN, before, after));
  return true;
}

void TreeView::deleteAllItems() {
  const TreeItemId before = selectedItem();
  {
    ScopedFlag quiet(quiet_);
    treeWidget()->clear();
    items_.clear();
  }
  resetCurrent();
  if (before != 0)
    sendNotify(std::make_unique<TreeViewNotify>(hwnd(), id(), TVC_UNKNOWN, before, 0));
}

void TreeView::resetCurrent() {
  // Also keeps Qt from making the first item current when the tree gets the
  // focus: the tree selects nothing then.
  ScopedFlag quiet(quiet_);
  treeWidget()->setCurrentItem(nullptr);
}

std::string TreeView::itemText(TreeItemId id) const {
  QTreeWidgetItem* item = find(id);
  return item ? fromQString(item->text(0)) : std::string();
}

bool TreeView::setItemText(TreeItemId id, std::string_view text) {
  QTreeWidgetItem* item = find(id);
  if (!item) return false;
  item->setText(0, toQString(text));
  return true;
}

TreeView::Images TreeView::itemImages(TreeItemId id) const {
  QTreeWidgetItem* item = find(id);
  if (!item) return {};
  return {item->data(0, kImageRole).toInt(), item->data(0, kSelectedImageRole).toInt()};
}

bool TreeView::setItemImages(TreeItemId id, int image, int selectedImage) {
  QTreeWidgetItem* item = find(id);
  if (!item) return false;
  item->setData(0, kImageRole, image);
  item->setData(0, kSelectedImageRole, selectedImage);
  applyImages(item);
  return true;
}

TreeItemId TreeView::parentItem(TreeItemId id) const {
  QTreeWidgetItem* item = find(id);
  return item ? idOf(item->parent()) : 0;
}

std::vector<TreeItemId> TreeView::children(TreeItemId id) const {
  std::vector<TreeItemId> out;
  if (id == kRoot) {
    for (int i = 0; i < treeWidget()->topLevelItemCount(); ++i)
      out.push_back(idOf(treeWidget()->topLevelItem(i)));
  } else if (QTreeWidgetItem* item = find(id)) {
    for (int i = 0; i < item->childCount(); ++i) out.push_back(idOf(item->child(i)));
  }
  return out;
}

TreeItemId TreeView::selectedItem() const { return idOf(treeWidget()->currentItem()); }

bool TreeView::selectItem(TreeItemId id) {
  QTreeWidgetItem* item = nullptr;
  if (id != 0 && !(item = find(id))) return false;
  if (item == treeWidget()->currentItem()) return true;
  for (QTreeWidgetItem* up = item ? item->parent() : nullptr; up; up = up->parent())
    up->setExpanded(true);
  const UINT previous = action_;
  action_ = TVC_UNKNOWN;
  QPointer<TreeView> self(this);
  treeWidget()->setCurrentItem(item);
  if (!self) return true;
  action_ = previous;
  if (item) treeWidget()->scrollToItem(item);
  return true;
}

void TreeView::currentChanged(QTreeWidgetItem* now, QTreeWidgetItem* before) {
  if (quiet_) return;
  {
    ScopedFlag quiet(quiet_);
    if (now)
      now->setSelected(true);
    else
      treeWidget()->clearSelection();
  }
  sendNotify(std::make_unique<TreeViewNotify>(hwnd(), id(), action_, idOf(before), idOf(now)));
}

bool TreeView::expand(TreeItemId id, bool expanded) {
  QTreeWidgetItem* item = find(id);
  if (!item) return false;
  item->setExpanded(expanded);
  return true;
}

bool TreeView::isExpanded(TreeItemId id) const {
  QTreeWidgetItem* item = find(id);
  return item && item->isExpanded();
}

QRect TreeView::itemRect(TreeItemId id) const {
  QTreeWidgetItem* item = find(id);
  return item ? treeWidget()->visualItemRect(item) : QRect();
}

TreeItemId TreeView::itemAt(QPoint position) const { return idOf(treeWidget()->itemAt(position)); }

}  // namespace ui
