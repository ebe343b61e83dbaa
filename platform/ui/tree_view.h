// A tree view: items with a text and a pair of pictures (normal and
// selected) from an image list, in insertion order under their parent, one
// selected item at most, expand buttons.
//
// Notifications (WM_NOTIFY to the dialog) come in this order:
//   NM_CLICK        a left mouse press anywhere in the tree, reported before
//                   the selection change it causes (also on an expand
//                   button, on empty space, on the item already selected);
//   TVN_SELCHANGED  every change of the selected item, with the action
//                   TVC_BYMOUSE, TVC_BYKEYBOARD or TVC_UNKNOWN (from code,
//                   deletion);
//   NM_DBLCLK, NM_RCLICK (a right press, which selects nothing),
//   TVN_KEYDOWN (before the key acts), NM_SETFOCUS, NM_KILLFOCUS.
// Handlers may change or reload the tree.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QIcon>
#include <QRect>

#include "platform/ui/control.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace ui {

class ImageList;

class TreeView : public Control {
 public:
  // The parent of the top-level items.
  static constexpr TreeItemId kRoot = 0;
  enum class InsertAt { First, Last };

  // hasLines joins the items by dotted lines, hasButtons gives items with
  // children a plus/minus box; linesAtRoot gives the top-level items both
  // too, with a column of their own.
  struct Styles {
    bool hasButtons = true;
    bool hasLines = true;
    bool linesAtRoot = true;
    bool showSelectionAlways = true;
  };

  explicit TreeView(QWidget* parent = nullptr);
  ~TreeView() override;

  void setStyles(const Styles& styles);

  // The pictures the items' image indexes name; not owned, must outlive the
  // tree (or be replaced first). Null shows no pictures.
  void setImageList(const ImageList* images);

  // Inserts an item under parent (kRoot for the top level), after its
  // present children or before them; 0 when parent names no item.
  TreeItemId insertItem(TreeItemId parent, std::string_view text, int image = -1,
                        int selectedImage = -1, InsertAt at = InsertAt::Last);

  // For filling a big tree parent first: while one lives, the item last
  // added at the end of a shown parent (or of the top level) waits outside
  // the tree, with whatever is inserted below it, and joins it in one step
  // when the next such item comes or the Filling ends (which must come
  // before the tree goes). Calls that change the tree put it in place
  // first; the others answer as if it stood there, except that it has no
  // itemRect and treeWidget() shows it only once it has joined.
  class Filling {
   public:
    explicit Filling(TreeView& tree) : tree_(tree) { ++tree_.filling_; }
    ~Filling();
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;

   private:
    TreeView& tree_;
  };

  // Deletes the item and everything below it; false when it names none.
  bool deleteItem(TreeItemId item);
  void deleteAllItems();
  [[nodiscard]] int count() const { return liveItems_; }
  [[nodiscard]] bool contains(TreeItemId item) const { return find(item) != nullptr; }

  [[nodiscard]] std::string itemText(TreeItemId item) const;
  bool setItemText(TreeItemId item, std::string_view text);
  struct Images {
    int normal = -1;
    int selected = -1;
    friend bool operator==(const Images&, const Images&) = default;
  };
  [[nodiscard]] Images itemImages(TreeItemId item) const;
  bool setItemImages(TreeItemId item, int image, int selectedImage);

  [[nodiscard]] TreeItemId parentItem(TreeItemId item) const;
  // The children of item (kRoot: the top-level items), in order.
  [[nodiscard]] std::vector<TreeItemId> children(TreeItemId item) const;

  [[nodiscard]] TreeItemId selectedItem() const;
  // Selects item (0: none), opening its ancestors and scrolling it into
  // view; a change sends TVN_SELCHANGED with TVC_UNKNOWN. False when item
  // names none.
  bool selectItem(TreeItemId item);

  bool expand(TreeItemId item, bool expanded = true);
  [[nodiscard]] bool isExpanded(TreeItemId item) const;

  // Where the item is drawn, in the viewport's coordinates; empty when it
  // is not shown (inside a closed parent).
  [[nodiscard]] QRect itemRect(TreeItemId item) const;
  // The item at a viewport position, or 0.
  [[nodiscard]] TreeItemId itemAt(QPoint position) const;

  [[nodiscard]] QTreeWidget* treeWidget() const;

 private:
  class Widget;
  friend class Widget;
  class Item;
  // Every item by id, in the order of the ids (they are handed out rising);
  // a deleted item leaves a null until the gaps outnumber the items.
  struct Slot {
    TreeItemId id;
    Item* item;
  };

  [[nodiscard]] std::vector<Slot>::const_iterator slotOf(TreeItemId id) const;
  [[nodiscard]] Item* find(TreeItemId item) const;
  void remember(TreeItemId id, Item* item);
  void forgetId(TreeItemId id);
  [[nodiscard]] static TreeItemId idOf(const QTreeWidgetItem* item);
  // The picture of a pair from the image list: normal and selected.
  [[nodiscard]] const QIcon& iconOf(Images images) const;
  void forget(QTreeWidgetItem* item);
  // Puts the waiting item of a Filling in its place.
  void placeWaiting();
  void currentChanged(QTreeWidgetItem* now, QTreeWidgetItem* before);
  void resetCurrent();

  std::vector<Slot> items_;
  int liveItems_ = 0;
  TreeItemId nextId_ = 1;
  const ImageList* images_ = nullptr;
  mutable std::unordered_map<std::uint64_t, QIcon> icons_;  // by picture pair
  int filling_ = 0;
  Item* waiting_ = nullptr;        // owned while it waits
  Item* waitingParent_ = nullptr;  // null: the top level
  UINT action_ = TVC_UNKNOWN;
  bool quiet_ = false;
  Styles styles_;
};

}  // namespace ui
