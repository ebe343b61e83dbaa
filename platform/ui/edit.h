// A one-line edit. Every change of its text, by the user or by code, sends
// EN_CHANGE (a write of the text it already has changes nothing and sends
// nothing). Positions count characters (Unicode code points) from 0.
//
// It keeps its selection and caret while another control has the focus, so
// buttons (a keypad) can work on them; Tab into it selects the whole text.
// Its right-click menu is its own (cut, copy, paste): it sends no
// context-menu request.
#pragma once
#include <string>
#include <string_view>

#include "platform/ui/control.h"

class QLineEdit;

namespace ui {

class Edit : public Control {
 public:
  enum class Alignment { Left, Center, Right };

  struct Selection {
    int start = 0;  // start <= end; start == end: no selection, caret there
    int end = 0;
    friend bool operator==(const Selection&, const Selection&) = default;
  };

  explicit Edit(QWidget* parent = nullptr);

  [[nodiscard]] std::string windowText() const override;
  // Replaces the whole text; the undo history starts again.
  void setWindowText(std::string_view text) override;
  [[nodiscard]] int textLength() const;

  [[nodiscard]] Selection selection() const;
  // Selects from start to end with the caret at end (end before start
  // selects backwards). end -1 means the end of the text; start -1 removes
  // the selection and leaves the caret where it is. Out-of-range values are
  // brought into range.
  void setSelection(int start, int end);
  void selectAll() { setSelection(0, -1); }
  [[nodiscard]] int caret() const;
  void setCaret(int position) { setSelection(position, position); }

  // Replaces the selection (or inserts at the caret) with text; the caret
  // ends after it. With undoable the change can be undone.
  void replaceSelection(std::string_view text, bool undoable = true);
  [[nodiscard]] bool canUndo() const;
  void undo();
  // Scrolls the caret into view.
  void scrollCaret();

  void setReadOnly(bool readOnly);
  [[nodiscard]] bool isReadOnly() const;
  // Longest text the user can enter, in characters; 0 restores the default
  // (32767).
  void setLimitText(int characters);
  [[nodiscard]] int limitText() const;
  void setAlignment(Alignment alignment);
  void setPassword(bool password);

  [[nodiscard]] QLineEdit* lineEdit() const;
};

}  // namespace ui
