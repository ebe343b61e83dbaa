// A list view in report view: columns with captions and widths (headers
// that cannot be clicked), rows of texts (column 0 the item, the others its
// sub-items), one whole-row selection at most that stays visible without
// the focus, the selection mark, and optionally a check box per row.
//
// Notifications (WM_NOTIFY to the dialog):
//   LVN_ITEMCHANGED  one per row whose state (LVIS_SELECTED, LVIS_FOCUSED,
//                    check box) changed, with the old and new state; rows
//                    that lose the selection come first. Also for changes
//                    made from code (selectRow, setChecked), never for rows
//                    inserted or deleted.
//   NM_CLICK         when the left button is released after a press in the
//                    list, so after the selection and check-box changes the
//                    click made; NM_DBLCLK instead for the release that ends
//                    a double click; NM_RCLICK after a right press (which
//                    selects, as a left press does). All with the row under
//                    the mouse (ItemActivateNotify).
//   LVN_KEYDOWN      before the key acts; NM_SETFOCUS, NM_KILLFOCUS.
// Handlers may change the rows.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <QRect>

#include "platform/ui/control.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace ui {

class ListView : public Control {
 public:
  enum class Alignment { Left, Center, Right };

  explicit ListView(QWidget* parent = nullptr);
  ~ListView() override;

  // Columns. A width below 0 counts as 0.
  int insertColumn(int index, std::string_view caption, int width,
                   Alignment alignment = Alignment::Left);
  bool deleteColumn(int index);
  [[nodiscard]] int columnCount() const;
  bool setColumnWidth(int index, int width);
  [[nodiscard]] int columnWidth(int index) const;
  [[nodiscard]] std::string columnCaption(int index) const;

  // Rows. insertRow places the row at index (the end when out of range) and
  // returns its index; it sends no notification.
  int insertRow(int index, std::string_view text);
  int appendRow(std::string_view text) { return insertRow(rowCount(), text); }
  bool deleteRow(int row);
  // Removes every row without any notification (no deselection is reported).
  void deleteAllRows();
  [[nodiscard]] int rowCount() const;
  bool setItemText(int row, int column, std::string_view text);
  [[nodiscard]] std::string itemText(int row, int column) const;

  // Check boxes.
  void setCheckBoxes(bool enabled);
  [[nodiscard]] bool hasCheckBoxes() const { return checkBoxes_; }
  bool setChecked(int row, bool checked);
  [[nodiscard]] bool isChecked(int row) const;

  // Selection. selectRow(-1) clears it; the focused row moves with it.
  [[nodiscard]] int selectedRow() const;
  bool selectRow(int row);
  [[nodiscard]] int focusedRow() const;
  bool setFocusedRow(int row);
  // The row the user last selected (mouse or keyboard), -1 for none; rows
  // selected from code leave it as it is.
  [[nodiscard]] int selectionMark() const { return selectionMark_; }
  void setSelectionMark(int row);
  void ensureVisible(int row);

  // No repainting between beginUpdate and the matching endUpdate; the
  // notifications go on.
  void beginUpdate();
  void endUpdate();

  // Where a row and its check box are drawn, in viewport coordinates.
  [[nodiscard]] QRect rowRect(int row) const;
  [[nodiscard]] QRect checkBoxRect(int row) const;
  [[nodiscard]] int rowAt(QPoint position) const;

  [[nodiscard]] QTreeWidget* treeWidget() const;

 private:
  class Widget;
  friend class Widget;

  [[nodiscard]] QTreeWidgetItem* rowItem(int row) const;
  [[nodiscard]] UINT currentState(int row) const;
  void reportChanges();
  // Reports the state change of one row when only it can have changed.
  void reportRow(int row);
  void resetCurrent();
  void sendActivate(UINT code, QPoint position);

  std::vector<UINT> states_;  // as last reported, per row
  std::vector<Alignment> alignments_;
  bool checkBoxes_ = false;
  int selectionMark_ = -1;
  int updateDepth_ = 0;
  bool userInput_ = false;
  bool reporting_ = false;
  bool pending_ = false;  // a change arrived while a report was running
  bool quiet_ = false;
};

}  // namespace ui
