#include "platform/ui/tree_view.h"

#include <algorithm>
#include <utility>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTreeWidget>

#include "platform/ui/image_list.h"
#include "platform/ui/item_painting.h"
#include "platform/ui/scoped_flag.h"
#include "platform/ui/virtual_keys.h"

namespace ui {
namespace {

bool isInside(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor) {
  for (; item; item = item->parent())
    if (item == ancestor) return true;
  return false;
}

// The classic look of tree lines and buttons.
const QColor kLineColour(128, 128, 128);
constexpr int kButtonSize = 9;  // the plus/minus box, odd so the sign centres


}  // namespace

// An item: its id and picture pair beside Qt's data. Its picture comes from
// the tree's image list each time Qt asks, so replacing the list (or dropping
// it) changes no item.
class TreeView::Item final : public QTreeWidgetItem {
 public:
  Item(TreeItemId id, Images images) : QTreeWidgetItem(UserType), id(id), images(images) {}

  QVariant data(int column, int role) const override;

  const TreeItemId id;
  Images images;
};

// The Qt tree, with the input that the notifications depend on.
class TreeView::Widget : public QTreeWidget {
 public:
  explicit Widget(TreeView* owner) : owner_(owner) {}

  [[nodiscard]] const TreeView& owner() const { return *owner_; }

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

  // The item's own part (text, picture, selection and focus rectangle) is
  // the item painter's; the area left of it never shows the selection.
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem row(option);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
      row.palette.setBrush(group, QPalette::Highlight, row.palette.brush(group, QPalette::Base));
    QTreeWidget::drawRow(painter, row, index);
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

QVariant TreeView::Item::data(int column, int role) const {
  if (column != 0 || role != Qt::DecorationRole) return QTreeWidgetItem::data(column, role);
  const auto* tree = static_cast<const Widget*>(treeWidget());
  return QVariant::fromValue(tree ? tree->owner().iconOf(images) : QIcon());
}

TreeView::TreeView(QWidget* parent) : Control(parent, new Widget(this)) {
  QTreeWidget* tree = treeWidget();
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setUniformRowHeights(true);
  tree->setFocusPolicy(Qt::StrongFocus);
  tree->setItemDelegate(new ItemPainter(tree, ItemPainter::Covers::Text));
  watchContextMenus(tree->viewport());
  QObject::connect(tree, &QTreeWidget::currentItemChanged, this,
                   [this](QTreeWidgetItem* now, QTreeWidgetItem* before) { currentChanged(now, before); });
  setStyles(Styles{});
  resetCurrent();
}

TreeView::~TreeView() {
  // The items go with the widget; nothing may be reported about them.
  quiet_ = true;
  delete waiting_;
  QObject::disconnect(treeWidget(), nullptr, this, nullptr);
}

QTreeWidget* TreeView::treeWidget() const { return static_cast<QTreeWidget*>(widget()); }

void TreeView::setStyles(const Styles& styles) {
  styles_ = styles;
  QTreeWidget* tree = treeWidget();
  // The top level gets a column of its own when it has lines or buttons.
  tree->setRootIsDecorated(styles.linesAtRoot && (styles.hasButtons || styles.hasLines));
  static_cast<ItemPainter*>(tree->itemDelegate())->setShowSelectionAlways(styles.showSelectionAlways);
  tree->viewport()->update();
}

void TreeView::setImageList(const ImageList* images) {
  images_ = images;
  icons_.clear();
  if (images_ && images_->count() > 0) treeWidget()->setIconSize(images_->pictureSize());
  treeWidget()->viewport()->update();
}

std::vector<TreeView::Slot>::const_iterator TreeView::slotOf(TreeItemId id) const {
  return std::lower_bound(items_.begin(), items_.end(), id, [](const Slot& s, TreeItemId i) { return s.id < i; });
}

TreeView::Item* TreeView::find(TreeItemId id) const {
  const auto it = slotOf(id);
  return it != items_.end() && it->id == id ? it->item : nullptr;
}

void TreeView::remember(TreeItemId id, Item* item) {
  // Ids only fall after they wrapped around; then the slot goes in its place.
  if (items_.empty() || items_.back().id < id)
    items_.push_back({id, item});
  else
    items_.insert(slotOf(id), {id, item});
  ++liveItems_;
}

void TreeView::forgetId(TreeItemId id) {
  const auto it = slotOf(id);
  if (it == items_.end() || it->id != id || !it->item) return;
  items_[static_cast<std::size_t>(it - items_.begin())].item = nullptr;
  --liveItems_;
  if (items_.size() > 64 && items_.size() > 2 * static_cast<std::size_t>(liveItems_))
    std::erase_if(items_, [](const Slot& s) { return s.item == nullptr; });
}

TreeItemId TreeView::idOf(const QTreeWidgetItem* item) {
  // Every item of the tree is one of ours.
  return item ? static_cast<const Item*>(item)->id : 0;
}

const QIcon& TreeView::iconOf(Images images) const {
  // One icon per pair, shared by every item that shows it.
  const auto key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(images.normal)) << 32) |
                   static_cast<std::uint32_t>(images.selected);
  auto [it, added] = icons_.try_emplace(key);
  if (added && images_) {
    const QPixmap normal = images_->picture(images.normal);
    const QPixmap selected = images_->picture(images.selected);
    if (!normal.isNull()) it->second.addPixmap(normal, QIcon::Normal);
    if (!selected.isNull()) it->second.addPixmap(selected, QIcon::Selected);
  }
  return it->second;
}

TreeItemId TreeView::insertItem(TreeItemId parent, std::string_view text, int image,
                                int selectedImage, InsertAt at) {
  Item* above = nullptr;
  if (parent != kRoot && !(above = find(parent))) return 0;
  // Past the highest id in use no search is needed.
  while (nextId_ == 0 || (!items_.empty() && nextId_ <= items_.back().id && find(nextId_))) ++nextId_;
  const TreeItemId id = nextId_++;
  auto* item = new Item(id, {image, selectedImage});
  item->setText(0, toQString(text));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  remember(id, item);
  // Below a waiting item (outside the tree) an insertion costs the tree nothing.
  const bool shownParent = !above || above->treeWidget() != nullptr;
  if (shownParent) placeWaiting();
  if (shownParent && filling_ > 0 && at == InsertAt::Last) {
    waiting_ = item;
    waitingParent_ = above;
    return id;
  }
  ScopedFlag quiet(quiet_);
  if (above)
    above->insertChild(at == InsertAt::First ? 0 : above->childCount(), item);
  else
    treeWidget()->insertTopLevelItem(at == InsertAt::First ? 0 : treeWidget()->topLevelItemCount(),
                                     item);
  return id;
}

void TreeView::placeWaiting() {
  if (!waiting_) return;
  Item* item = std::exchange(waiting_, nullptr);
  ScopedFlag quiet(quiet_);
  if (waitingParent_)
    waitingParent_->addChild(item);
  else
    treeWidget()->addTopLevelItem(item);
}

TreeView::Filling::~Filling() {
  if (--tree_.filling_ == 0) tree_.placeWaiting();
}

void TreeView::forget(QTreeWidgetItem* item) {
  forgetId(idOf(item));
  for (int i = 0; i < item->childCount(); ++i) forget(item->child(i));
}

bool TreeView::deleteItem(TreeItemId id) {
  placeWaiting();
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
  placeWaiting();
  const TreeItemId before = selectedItem();
  {
    ScopedFlag quiet(quiet_);
    treeWidget()->clear();
    items_.clear();
    liveItems_ = 0;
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
  const Item* item = find(id);
  return item ? item->images : Images{};
}

bool TreeView::setItemImages(TreeItemId id, int image, int selectedImage) {
  Item* item = find(id);
  if (!item) return false;
  item->images = {image, selectedImage};
  // Drawn again from the new pair; the item's row is not looked up.
  treeWidget()->viewport()->update();
  return true;
}

TreeItemId TreeView::parentItem(TreeItemId id) const {
  QTreeWidgetItem* item = find(id);
  if (item && item == waiting_) return idOf(waitingParent_);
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
  if (waiting_ && idOf(waitingParent_) == id) out.push_back(waiting_->id);
  return out;
}

TreeItemId TreeView::selectedItem() const { return idOf(treeWidget()->currentItem()); }

bool TreeView::selectItem(TreeItemId id) {
  placeWaiting();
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
  placeWaiting();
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
