// CTagBrowserDlg: the Keyhive control's visible face, a modeless child
// dialog (template 201) that fills the control's window. A tree of the INI
// file's nodes below the control's Root, a list of the selected node's tags
// with their values, and four buttons that add and delete nodes and tags
// through the New node, New tag and Edit value dialogs and the tag store.
//
// The browser keeps no data of its own: every display is read again from the
// file through the control's store each time it is rebuilt, and every write
// goes through the store, whose posted change message makes the control
// reload the tree or refresh the list. It reads the control's properties when
// it needs them and raises NodeSelected, TagSelected, Click and RClick
// through the control.
//
// The object lives with the control's window: the control makes it when its
// window is created and it goes with that window. Its window handle is 0 once
// the window was destroyed; handlers stop then, also after a container's
// event handler or a nested modal loop took the control away.
// Enter and Escape do nothing here: the browser never ends.
// Single-threaded: UI thread only.
#pragma once
#include <string>
#include <string_view>

#include "platform/com/types.h"
#include "platform/control/geometry.h"
#include "platform/ui/dialog.h"
#include "platform/ui/image_list.h"
#include "platform/ui/tree_view.h"

class CKeyhiveCtrl;

namespace ui {
class ListView;
class PushButton;
class StaticText;
}  // namespace ui

class CTagBrowserDlg final : public ui::Dialog {
 public:
  // ctrl: the owning control (not owned); parent: the control's window.
  CTagBrowserDlg(CKeyhiveCtrl& ctrl, QWidget* parent);
  ~CTagBrowserDlg() override;

  // Builds the window from template 201 as a child of the parent given at
  // construction (runs OnInitDialog). False when it was already built.
  bool Create();

  // Rebuilds the tree below path, from one state of the file (checked once
  // for the whole load). A path that names a node is rewritten to
  // the letter case stored in the file, and the control's Root with it.
  void LoadTree(std::string& path);
  // LoadTree with the control's Root.
  void ReloadTree();
  // Labels, button states and the list for the selected node; raises nothing.
  void RefreshList();
  // Selects no tree item, then RefreshList.
  void ClearSelection();
  // One list column ("Tag") for a show mode other than 0, two ("Tag" and
  // "Value") for 0, of equal width; then RefreshList. Returns TRUE.
  BOOL SetColumns(LONG showMode);
  // Places the controls for a client area of cx by cy pixels, shows the
  // buttons by the control's Enable* properties, then SetColumns(ShowMode).
  void LayoutControls(int cx, int cy);
  // Moves and sizes the window; it hears WM_SIZE at once, also while hidden.
  void MoveWindow(int x, int y, int cx, int cy);

  // The node-path rule: no ":" or ";", no "..", neither first nor last
  // character "."; the empty text passes. (Byte tests are safe in UTF-8:
  // these characters never occur inside a multibyte character.)
  [[nodiscard]] static BOOL IsValidNodePath(std::string_view text);

  // State, for the control and for tests.
  [[nodiscard]] const std::string& nodePath() const { return m_nodePath; }
  [[nodiscard]] bool treeClicked() const { return m_bTreeClicked != FALSE; }
  [[nodiscard]] int columnCount() const { return m_columnCount; }

 protected:
  bool onInitDialog() override;
  void doDataExchange(ui::DataExchange& exchange) override;
  void onOK() override {}
  void onCancel() override {}
  void onContextMenu(HWND window, int x, int y) override;
  void onLButtonDown(int x, int y) override;
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam,
                        std::unique_ptr<ui::PostedRecord> record) override;

 private:
  // Fills the tree below path under parent (0: at the top), every level,
  // without recursion.
  void FillTree(const std::string& path, ui::TreeItemId parent);
  // The item's text preceded by each ancestor's text and ".".
  [[nodiscard]] std::string ItemNodePath(ui::TreeItemId item) const;
  // The picture pair of root and top-level items.
  [[nodiscard]] int RootPair() const;
  void SelectionChanged(bool notification);
  void FillList();
  // False once the window is gone (the handlers must stop).
  [[nodiscard]] bool Alive() const { return hwnd() != 0; }

  // Handlers.
  void OnSelchangedTree();
  void OnClickTree();
  void OnKillfocusTree();
  void OnClickList();
  void OnDblclkList();
  void OnAddNode();
  void OnDeleteNode();
  void OnAddTag();
  void OnDeleteTag();
  void OnSize(WPARAM type, int cx, int cy);

  ui::StaticText* m_nodeLabel = nullptr;
  ui::StaticText* m_rootLabel = nullptr;
  ui::PushButton* m_btnDeleteNode = nullptr;
  ui::PushButton* m_btnAddNode = nullptr;
  ui::PushButton* m_btnAddTag = nullptr;
  ui::PushButton* m_btnDeleteTag = nullptr;
  ui::ListView* m_list = nullptr;
  ui::TreeView* m_tree = nullptr;
  CKeyhiveCtrl& m_ctrl;
  ui::ImageList m_images;
  std::string m_nodePath;
  BOOL m_bTreeClicked = FALSE;
  int m_lastTagIndex = -1;
  control::Rect m_rcInitial;
  control::Rect m_rcTree;
  control::Rect m_rcNodeLabel;
  control::Rect m_rcList;
  control::Rect m_rcAddNode;
  control::Rect m_rcDeleteNode;
  control::Rect m_rcAddTag;
  control::Rect m_rcDeleteTag;
  int m_columnCount = 0;

  QWidget* m_parent;
  // Set while the tree's selection changes from code (a reload, a cleared
  // selection): such changes are no user's and raise nothing.
  bool m_selectingFromCode = false;
};
