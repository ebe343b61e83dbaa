/*
 * Runs the tag browser inside the Keyhive control: a tree of the store's nodes below Root, and a
 * list of the selected node's tags, with their values in show mode 0. LoadTree rebuilds the tree
 * from Browse listings and clears the selection, which refills the list; clicks by the user raise
 * the control's Fire events. The buttons run modal dialogs and then write to the store. Every
 * handler that runs a dialog or raises an event then checks a QPointer and Alive, because the
 * dialog may be gone. Resizes arrive as WM_SIZE and move the controls relative to the layout
 * recorded in onInitDialog.
 */
#include "tagstore/tag_browser_dlg.h"

#include <algorithm>
#include <vector>

#include <QPointer>

#include "platform/profile/profile.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/push_button.h"
#include "platform/ui/static_text.h"
#include "tagstore/browser_resources.h"
#include "tagstore/edit_value_dlg.h"
#include "tagstore/keyhive_ctrl.h"
#include "tagstore/new_node_dlg.h"
#include "tagstore/new_tag_dlg.h"
#include "tagstore/tree_images.h"

namespace res = browser_resources;

namespace {

constexpr WPARAM SIZE_MINIMIZED = 1;

// The pieces of text between separators, empty ones dropped.
std::vector<std::string> SplitNames(std::string_view text, char separator) {
  // Empty pieces are skipped: "a::b:" split at ':' gives a and b, and an empty text gives no
  // names.
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) names.emplace_back(text.substr(start, end - start));
    // Start may reach the size itself, so the piece after the last separator is still taken.
    start = end + 1;
  }
  return names;
}

// The child node names of a Browse listing: after its last ":", split at ";".
std::vector<std::string> ChildNames(const std::string& listing) {
  // Example: "Speed:Temp:;Line1;Line2" gives Line1 and Line2; a listing with no colon is split as
  // a whole.
  const std::size_t colon = listing.rfind(':');
  return SplitNames(colon == std::string::npos ? std::string_view(listing)
                                               : std::string_view(listing).substr(colon + 1),
                    ';');
}

// The tag names of a Browse listing: before its first ";", split at ":".
std::vector<std::string> TagNames(const std::string& listing) {
  // For that listing the part is "Speed:Temp:", which gives Speed and Temp. A part with no colon,
  // such as one bare word, counts as no tags.
  const std::string_view tags = std::string_view(listing).substr(0, listing.find(';'));
  if (tags.find(':') == std::string_view::npos) return {};
  return SplitNames(tags, ':');
}

control::Rect RectOf(const QWidget& widget) {
  const QRect g = widget.geometry();
  return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void Place(QWidget& widget, LONG left, LONG top, LONG right, LONG bottom) {
  widget.setGeometry(left, top, std::max<LONG>(0, right - left), std::max<LONG>(0, bottom - top));
}

// String 203 with the path in place of its "%s".
std::string DeleteNodeQuestion(const std::string& path) {
  // Only the first "%s" is replaced; a text without one is shown as it is.
  std::string text = res::LoadString(res::IDS_DELETENODE);
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, path);
  return text;
}

}  // namespace

CTagBrowserDlg::CTagBrowserDlg(CKeyhiveCtrl& ctrl, QWidget* parent)
    : ui::Dialog(parent), m_ctrl(ctrl), m_parent(parent) {
  // The browser lives inside the control and must never end.
  setDialogKeysEnabled(false);
  setCancelId(0);

  const auto notify = [this](int id, UINT code, void (CTagBrowserDlg::*handler)()) {
    bindNotify(id, code, [this, handler](const ui::NotifyHeader&) -> LRESULT {
      (this->*handler)();
      return 0;
    });
  };
  notify(res::IDC_TREE, TVN_SELCHANGED, &CTagBrowserDlg::OnSelchangedTree);
  notify(res::IDC_TREE, NM_CLICK, &CTagBrowserDlg::OnClickTree);
  notify(res::IDC_TREE, NM_KILLFOCUS, &CTagBrowserDlg::OnKillfocusTree);
  notify(res::IDC_LIST, NM_CLICK, &CTagBrowserDlg::OnClickList);
  notify(res::IDC_LIST, NM_DBLCLK, &CTagBrowserDlg::OnDblclkList);
  bindCommand(res::IDC_ADDNODE, BN_CLICKED, [this] { OnAddNode(); });
  bindCommand(res::IDC_DELETENODE, BN_CLICKED, [this] { OnDeleteNode(); });
  bindCommand(res::IDC_ADDTAG, BN_CLICKED, [this] { OnAddTag(); });
  bindCommand(res::IDC_DELETETAG, BN_CLICKED, [this] { OnDeleteTag(); });
}

CTagBrowserDlg::~CTagBrowserDlg() {
  // The tree goes after the image list it shows.
  if (m_tree) m_tree->setImageList(nullptr);
}

bool CTagBrowserDlg::Create() { return create(res::TagBrowserTemplate(), m_parent); }

void CTagBrowserDlg::doDataExchange(ui::DataExchange& exchange) {
  exchange.control(res::IDC_NODELABEL, m_nodeLabel);
  exchange.control(res::IDC_ROOTLABEL, m_rootLabel);
  exchange.control(res::IDC_DELETENODE, m_btnDeleteNode);
  exchange.control(res::IDC_ADDNODE, m_btnAddNode);
  exchange.control(res::IDC_ADDTAG, m_btnAddTag);
  exchange.control(res::IDC_DELETETAG, m_btnDeleteTag);
  exchange.control(res::IDC_LIST, m_list);
  exchange.control(res::IDC_TREE, m_tree);
}

bool CTagBrowserDlg::onInitDialog() {
  ui::Dialog::onInitDialog();
  // If any control is missing, the rest of the setup is skipped: no image list, no columns, no
  // recorded layout and no tree.
  if (!m_tree || !m_list || !m_nodeLabel || !m_rootLabel || !m_btnAddNode || !m_btnDeleteNode || !m_btnAddTag ||
      !m_btnDeleteTag)
    return false;

  m_images = ui::ImageList::fromStrip(tree_images::strip(), tree_images::kPictureSize,
                                      tree_images::transparentColour());
  // The tree gets the address of m_images, so the list must stay alive as long as the tree uses
  // it.
  m_tree->setImageList(&m_images);

  SetColumns(m_ctrl.GetShowMode());

  // The client size and control rectangles recorded here are the base that LayoutControls offsets
  // from on every resize.
  m_rcInitial = {0, 0, width(), height()};
  m_rcTree = RectOf(*m_tree);
  m_rcNodeLabel = RectOf(*m_nodeLabel);
  m_rcList = RectOf(*m_list);
  m_rcAddNode = RectOf(*m_btnAddNode);
  m_rcDeleteNode = RectOf(*m_btnDeleteNode);
  m_rcAddTag = RectOf(*m_btnAddTag);
  m_rcDeleteTag = RectOf(*m_btnDeleteTag);

  // A copy, because LoadTree takes its argument by reference.
  std::string root = m_ctrl.root();
  LoadTree(root);
  return true;
}

// --- Tree.

BOOL CTagBrowserDlg::IsValidNodePath(std::string_view text) {
  // An empty text passes, so an empty Root leaves Add node enabled in LoadTree. "Plant.Line1"
  // passes; "Plant..Line1", ".Plant", "Plant." and "A:B" fail.
  if (text.find_first_of(":;") != std::string_view::npos) return FALSE;
  if (text.find("..") != std::string_view::npos) return FALSE;
  if (!text.empty() && (text.front() == '.' || text.back() == '.')) return FALSE;
  return TRUE;
}

int CTagBrowserDlg::RootPair() const {
  // A RootImage outside the nine pairs shows pair 0 rather than no picture.
  const LONG image = m_ctrl.GetRootImage();
  // Pair p uses image indexes 2p and 2p+1. RootImage 3 gives 6 and 7; RootImage -1 gives pair 0.
  return image >= 0 && image < tree_images::kPairCount ? static_cast<int>(image) : 0;
}

void CTagBrowserDlg::ReloadTree() {
  std::string root = m_ctrl.root();
  LoadTree(root);
}

void CTagBrowserDlg::LoadTree(std::string& path) {
  if (!m_tree) return;
  QPointer<CTagBrowserDlg> self(this);
  // While the flag is set, OnSelchangedTree ignores the changes that deleting the items raises.
  // The QPointer check returns at once if handling those changes destroyed the dialog.
  m_selectingFromCode = true;
  m_tree->deleteAllItems();
  if (!self) return;
  m_selectingFromCode = false;
  // With an unusable INI file the tree stays empty, the Root label is cleared, Add node is
  // disabled, and ClearSelection empties the list.
  if (!m_ctrl.iniFileOk()) {
    m_rootLabel->setWindowText("");
    m_btnAddNode->setEnabled(false);
    ClearSelection();
    return;
  }
  std::string stored = path;
  {
    // The whole load sees one state of the file, checked once.
    const profile::ConsistentReads oneState;
    ui::TreeItemId rootItem = 0;
    // A Root item is made only for a non-empty Root that the store has. Otherwise rootItem stays 0
    // and the children of the stored path go straight under the tree's top.
    if (!stored.empty() && m_ctrl.store().NodeExists(stored)) {
      path = stored;
      m_ctrl.setRootFromFile(stored);
      const int pair = RootPair();
      rootItem = m_tree->insertItem(ui::TreeView::kRoot, stored, 2 * pair, 2 * pair + 1, ui::TreeView::InsertAt::First);
    }
    m_rootLabel->setWindowText(stored);
    FillTree(stored, rootItem);
  }
  m_btnAddNode->setEnabled(IsValidNodePath(stored) != FALSE);
  ClearSelection();
}

void CTagBrowserDlg::FillTree(const std::string& path, ui::TreeItemId parent) {
  // Depth first with an explicit stack, in the order a recursive fill takes:
  // each child is inserted, then its own subtree is filled before the next
  // sibling; an item below a parent that turns out to have children gets the
  // inner pair once its subtree is done.
  struct Level {
    std::string path;
    ui::TreeItemId item;  // the item of this path; 0 for the top
    std::vector<std::string> names;
    std::size_t next = 0;
  };
  const int rootPair = RootPair();
  const ui::TreeView::Filling filling(*m_tree);
  std::vector<Level> stack;
  // Each level holds its node's child names from one Browse call, so the store is browsed once for
  // each inserted node.
  stack.push_back({path, parent, ChildNames(m_ctrl.store().Browse(path))});
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next == level.names.size()) {
      const bool hasChildren = !level.names.empty();
      const ui::TreeItemId item = level.item;
      stack.pop_back();
      // The Root item and the top-level items keep their pair; a deeper item with children changes
      // from the leaf pair to the inner pair. With Root item Plant and child Line1 holding Speed,
      // Line1 is inserted as a leaf and gets the inner pair once Speed is done.
      if (hasChildren && item != 0 && m_tree->parentItem(item) != 0 && !stack.empty())
        m_tree->setItemImages(item, 2 * tree_images::kInnerPair, 2 * tree_images::kInnerPair + 1);
      continue;
    }
    const std::string& name = level.names[level.next++];
    // Items under the top (no Root item) get the Root pair; all others start as leaves.
    const int pair = level.item == 0 ? rootPair : tree_images::kLeafPair;
    const ui::TreeItemId child = m_tree->insertItem(level.item, name, 2 * pair, 2 * pair + 1);
    // Under an empty path the child's path is its bare name, with no leading dot.
    std::string childPath = level.path.empty() ? name : level.path + "." + name;
    std::vector<std::string> names = ChildNames(m_ctrl.store().Browse(childPath));
    stack.push_back({std::move(childPath), child, std::move(names)});  // `level` is invalid from here
  }
}

std::string CTagBrowserDlg::ItemNodePath(ui::TreeItemId item) const {
  std::string path;
  // Walks up through the parents, putting each item's text in front: under the Root item "Plant",
  // item "Speed" below "Line1" gives "Plant.Line1.Speed".
  for (ui::TreeItemId at = item; at != 0; at = m_tree->parentItem(at))
    path = path.empty() ? m_tree->itemText(at) : m_tree->itemText(at) + "." + path;
  return path;
}

void CTagBrowserDlg::ClearSelection() {
  if (!m_tree) return;
  QPointer<CTagBrowserDlg> self(this);
  // Same guard as in LoadTree. The refresh that follows raises no event, and it empties the list
  // because nothing is selected.
  m_selectingFromCode = true;
  m_tree->selectItem(0);
  if (!self) return;
  m_selectingFromCode = false;
  if (Alive()) RefreshList();
}

// --- Selection.

void CTagBrowserDlg::RefreshList() { SelectionChanged(false); }

void CTagBrowserDlg::OnSelchangedTree() {
  // A reload or ClearSelection is no user's selection; it refreshes the list itself.
  if (m_selectingFromCode) return;
  SelectionChanged(true);
}

void CTagBrowserDlg::SelectionChanged(bool notification) {
  if (!m_tree) return;
  const ui::TreeItemId caret = m_tree->selectedItem();
  // Add tag and Delete node need a selected node; Delete tag waits for a click on a list row.
  m_btnAddTag->setEnabled(caret != 0);
  m_btnDeleteTag->setEnabled(false);
  m_btnDeleteNode->setEnabled(caret != 0);
  const std::string path = caret != 0 ? ItemNodePath(caret) : std::string();
  m_nodeLabel->setWindowText(path);
  m_nodePath = path;
  // Only a selection change that follows a click on the tree raises NodeSelected; keyboard moves
  // and changes made by code only refresh the list. Resetting m_lastTagIndex lets the next list
  // click raise TagSelected even for the same row number.
  if (notification && m_bTreeClicked) {
    m_bTreeClicked = FALSE;
    m_lastTagIndex = -1;
    // The container's handler may reload the tree or take the control away:
    // the list below is filled for whatever m_nodePath is afterwards.
    QPointer<CTagBrowserDlg> self(this);
    m_ctrl.FireNodeSelected(m_nodePath);
    if (!self || !Alive()) return;
  }
  FillList();
}

void CTagBrowserDlg::FillList() {
  m_list->deleteAllRows();
  if (m_nodePath.empty()) return;
  // Values are filled only when the value column exists; a missing value shows as empty text.
  const bool values = m_columnCount >= 2;
  for (const std::string& name : TagNames(m_ctrl.store().Browse(m_nodePath))) {
    const int row = m_list->appendRow(name);
    if (values) m_list->setItemText(row, 1, m_ctrl.store().GetString(m_nodePath + "." + name, ""));
  }
}

void CTagBrowserDlg::OnClickTree() {
  m_btnAddTag->setEnabled(m_tree->selectedItem() != 0);
  m_btnDeleteTag->setEnabled(false);
  // The mark lasts until the next selection change or until the tree loses focus, so a click that
  // changes nothing still counts for a later change.
  m_bTreeClicked = TRUE;
}

void CTagBrowserDlg::OnKillfocusTree() { m_bTreeClicked = FALSE; }

// --- List.

void CTagBrowserDlg::OnClickList() {
  const int row = m_list->selectionMark();
  // With no selection mark, Delete tag is disabled and nothing is raised.
  if (row < 0) {
    m_btnDeleteTag->setEnabled(false);
    return;
  }
  m_btnDeleteTag->setEnabled(true);
  const std::string tagPath = m_nodePath + "." + m_list->itemText(row, 0);
  // A row raises TagSelected once; clicking it again raises nothing until a new tree selection
  // resets m_lastTagIndex.
  if (row != m_lastTagIndex) {
    m_lastTagIndex = row;
    m_ctrl.FireTagSelected(tagPath);
  }
}

void CTagBrowserDlg::OnDblclkList() {
  const int row = m_list->selectionMark();
  if (!m_ctrl.GetAllowEditTag() || row < 0) return;
  const std::string name = m_list->itemText(row, 0);
  const std::string tagPath = m_nodePath + "." + name;

  // Starts from the stored value, also in the one-column form (which shows
  // none), so that confirming at once keeps the tag as it is.
  CEditValueDlg dialog;
  dialog.m_tagPath = tagPath;
  dialog.m_value = m_ctrl.store().GetString(tagPath, "");
  QPointer<CTagBrowserDlg> self(this);
  const int result = dialog.DoModal();
  if (!self || !Alive()) return;
  if (result == IDOK) {
    // A reload during the dialog may have moved the tag to another row.
    if (m_list->itemText(row, 0) == name) m_list->setItemText(row, 1, dialog.m_value);
    if (!m_ctrl.store().SetString(tagPath, dialog.m_value)) RefreshList();  // refused: show the file as it is
    if (!self || !Alive()) return;
  }
  // The row is selected again only if the list still has that many rows after a possible refresh.
  if (row < m_list->rowCount()) {
    m_list->selectRow(row);
    m_list->setSelectionMark(row);
  }
  m_list->widget()->setFocus();
}

// --- Buttons.

void CTagBrowserDlg::OnAddNode() {
  const ui::TreeItemId caret = m_tree->selectedItem();
  CNewNodeDlg dialog;
  dialog.m_root = m_ctrl.root();
  // Proposes the selected node's path with a trailing dot, or nothing. The AddNode result is not
  // checked, and this method does not reload the tree itself.
  dialog.m_nodePath = caret != 0 ? ItemNodePath(caret) + "." : std::string();
  QPointer<CTagBrowserDlg> self(this);
  const int result = dialog.DoModal();
  if (!self || !Alive() || result != IDOK) return;
  (void)m_ctrl.store().AddNode(dialog.m_nodePath);
}

void CTagBrowserDlg::OnDeleteNode() {
  const ui::TreeItemId caret = m_tree->selectedItem();
  if (caret == 0) return;
  const std::string path = ItemNodePath(caret);
  QPointer<CTagBrowserDlg> self(this);
  // The question is string IDS_DELETENODE with the path filled in, under the control's name as
  // title; only Yes deletes.
  const int answer = ui::MessageBox(hwnd(), DeleteNodeQuestion(path), res::LoadString(res::IDS_KEYHIVE),
                                    MB_YESNO | MB_ICONQUESTION);
  if (!self || !Alive() || answer != IDYES) return;
  (void)m_ctrl.store().DeleteNode(path);
}

void CTagBrowserDlg::OnAddTag() {
  if (m_nodePath.empty()) return;
  // The node the dialog was opened for, even when a reload meanwhile
  // changed the selection.
  const std::string nodePath = m_nodePath;
  CNewTagDlg dialog;
  dialog.m_nodePath = nodePath;
  QPointer<CTagBrowserDlg> self(this);
  const int result = dialog.DoModal();
  // The tag path is the node path, a dot and the typed name: "Plant.Line1" and "Speed" give
  // "Plant.Line1.Speed".
  if (!self || !Alive() || result != IDOK) return;
  (void)m_ctrl.store().SetString(nodePath + "." + dialog.m_tagName, dialog.m_value);
}

void CTagBrowserDlg::OnDeleteTag() {
  // Deletes the tag at the list's selection mark in the current node; without a mark nothing
  // happens.
  const int row = m_list->selectionMark();
  if (row < 0) return;
  (void)m_ctrl.store().DeleteTag(m_nodePath + "." + m_list->itemText(row, 0));
}

// --- Columns and layout.

BOOL CTagBrowserDlg::SetColumns(LONG showMode) {
  if (!m_list) return FALSE;
  // Show mode 0 gives tag and value columns; any other mode gives tags only. Integer division
  // splits the width less 4: a width of 300 gives 148 for each of two columns, or 296 for one.
  const int n = showMode == 0 ? 2 : 1;
  const int w = m_list->width();
  const int columnWidth = w / n - 4 / n;
  if (m_columnCount == 0)
    m_list->insertColumn(0, res::LoadString(res::IDS_TAG), columnWidth, ui::ListView::Alignment::Left);
  else
    m_list->setColumnWidth(0, columnWidth);
  if (m_columnCount < n)
    m_list->insertColumn(1, res::LoadString(res::IDS_VALUE), columnWidth, ui::ListView::Alignment::Left);
  else if (m_columnCount == 2 && n == 2)
    m_list->setColumnWidth(1, columnWidth);
  else if (m_columnCount == 2 && n == 1)
    m_list->deleteColumn(1);
  // The count is stored before the refresh, because FillList reads it to decide whether to fill
  // values.
  m_columnCount = n;
  RefreshList();
  return TRUE;
}

void CTagBrowserDlg::LayoutControls(int cx, int cy) {
  if (!m_tree) return;
  // Growing from 400 by 300 to 500 by 350 gives dx 100, dy 50 and h 50. The tree widens by 50, the
  // list moves right by 50 and widens by 50, the node buttons move right by 50 and the tag buttons
  // right by 100, and every button moves down by 50.
  const LONG dx = cx - m_rcInitial.width();
  const LONG dy = cy - m_rcInitial.height();
  const LONG h = dx / 2;
  // With all four buttons hidden, the tree and the list stretch down to the bottoms of the node
  // and tag buttons.
  const bool noneShown = !m_ctrl.GetEnableAddNode() && !m_ctrl.GetEnableDeleteNode() && !m_ctrl.GetEnableAddTag() &&
                         !m_ctrl.GetEnableDeleteTag();
  const LONG treeExtra = noneShown ? m_rcAddNode.bottom - m_rcTree.bottom : 0;
  const LONG listExtra = noneShown ? m_rcAddTag.bottom - m_rcList.bottom : 0;

  Place(*m_tree, m_rcTree.left, m_rcTree.top, m_rcTree.right + h, m_rcTree.bottom + dy + treeExtra);
  Place(*m_nodeLabel, m_rcNodeLabel.left + h, m_rcNodeLabel.top, m_rcNodeLabel.right + h, m_rcNodeLabel.bottom);
  Place(*m_list, m_rcList.left + h, m_rcList.top, m_rcList.right + 2 * h, m_rcList.bottom + dy + listExtra);
  const auto shift = [&](ui::PushButton& button, const control::Rect& r, LONG x) {
    Place(button, r.left + x, r.top + dy, r.right + x, r.bottom + dy);
  };
  shift(*m_btnAddNode, m_rcAddNode, h);
  shift(*m_btnDeleteNode, m_rcDeleteNode, h);
  shift(*m_btnAddTag, m_rcAddTag, dx);
  shift(*m_btnDeleteTag, m_rcDeleteTag, dx);

  m_btnAddNode->setVisible(m_ctrl.GetEnableAddNode() != FALSE);
  m_btnDeleteNode->setVisible(m_ctrl.GetEnableDeleteNode() != FALSE);
  m_btnAddTag->setVisible(m_ctrl.GetEnableAddTag() != FALSE);
  m_btnDeleteTag->setVisible(m_ctrl.GetEnableDeleteTag() != FALSE);

  // Run after the list is placed, so the column widths follow its new width.
  SetColumns(m_ctrl.GetShowMode());
}

void CTagBrowserDlg::MoveWindow(int x, int y, int cx, int cy) {
  setGeometry(x, y, std::max(0, cx), std::max(0, cy));
  // Qt keeps the resize of a hidden widget for later; a window hears it now.
  if (testAttribute(Qt::WA_PendingResizeEvent) && hwnd() != 0) {
    setAttribute(Qt::WA_PendingResizeEvent, false);
    ui::SendMessage(hwnd(), WM_SIZE, SIZE_RESTORED,
                    ui::makeLParam(static_cast<unsigned>(width()), static_cast<unsigned>(height())));
  }
}

void CTagBrowserDlg::OnSize(WPARAM type, int cx, int cy) {
  // Skipped while minimized and before the controls are bound.
  if (!m_btnAddNode || type == SIZE_MINIMIZED) return;
  LayoutControls(cx, cy);
}

// --- Messages.

LRESULT CTagBrowserDlg::handleMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                      std::unique_ptr<ui::PostedRecord> record) {
  if (message == WM_SIZE) {
    // The base handler runs first, then the layout; the base result is returned.
    const LRESULT result = ui::Dialog::handleMessage(message, wParam, lParam, std::move(record));
    OnSize(wParam, static_cast<int>(ui::loWord(lParam)), static_cast<int>(ui::hiWord(lParam)));
    return result;
  }
  return ui::Dialog::handleMessage(message, wParam, lParam, std::move(record));
}

void CTagBrowserDlg::onLButtonDown(int x, int y) {
  // Raised before the base handling, which runs only if the dialog is still alive.
  m_ctrl.FireClick();
  if (Alive()) ui::Dialog::onLButtonDown(x, y);
}

void CTagBrowserDlg::onContextMenu(HWND window, int x, int y) {
  // Raised only; no menu is shown and the request goes no further.
  m_ctrl.FireRClick(static_cast<LONG>(window), x, y);
}
