// A combo box: a drop-down list (choose one of the items) or an editable
// drop-down (type any text or choose an item). The user's choice sends
// CBN_SELCHANGE, the user's typing CBN_EDITCHANGE; changes made from code
// send nothing. Items stay in the order added; an index of -1 means no item.
#pragma once
#include <string>
#include <string_view>

#include "platform/ui/control.h"

class QComboBox;

namespace ui {

class ComboBox : public Control {
 public:
  enum class Kind { DropDownList, DropDown };

  explicit ComboBox(Kind kind, QWidget* parent = nullptr);

  [[nodiscard]] Kind kind() const { return kind_; }

  // Adds an item at the end; returns its index.
  int addItem(std::string_view text);
  // Inserts an item at index (the end when out of range); returns its index.
  int insertItem(int index, std::string_view text);
  // False when index names no item.
  bool deleteItem(int index);
  void resetContent();
  [[nodiscard]] int count() const;
  [[nodiscard]] std::string itemText(int index) const;
  // First item with exactly this text, or -1.
  [[nodiscard]] int findExact(std::string_view text) const;

  [[nodiscard]] int currentIndex() const;
  // Selects an item, or none with -1; false (and nothing changed) for an
  // index that names no item.
  bool setCurrentIndex(int index);

  // The edit text of an editable box; the selected item's text (or "") of a
  // list. Setting it on a list selects the item with that text, or none.
  [[nodiscard]] std::string windowText() const override;
  void setWindowText(std::string_view text) override;

  [[nodiscard]] QComboBox* comboBox() const;

 private:
  Kind kind_;
  bool fromCode_ = false;
};

}  // namespace ui
