// Data exchange between a dialog's members and its controls, in one of two
// directions: to the controls (every bound member written into its control)
// or from them (every bound control read into its member, checked). A
// dialog's doDataExchange lists the bindings once and serves both.
//
// Reading stops at the first value that does not convert: the user is told
// (a message box), the control gets the focus with its text selected, and
// the exchange reports failure; members read before it keep their new
// values, the others are untouched.
#pragma once
#include <string>

namespace ui {

class Control;
class Dialog;

class DataExchange {
 public:
  DataExchange(Dialog& dialog, bool saveAndValidate)
      : dialog_(dialog), saving_(saveAndValidate) {}

  // True when reading the controls into the members.
  [[nodiscard]] bool saving() const { return saving_; }
  [[nodiscard]] bool failed() const { return failed_; }

  // The control's window text (edit, static, button, combo box).
  void text(int id, std::string& value);
  // A decimal 32-bit integer, blanks around it allowed.
  void number(int id, int& value);
  // A check box's state.
  void check(int id, bool& value);

  // Binds a member pointer to the dialog's control with that id (null when
  // there is none or it is of another type), in both directions.
  template <class T>
  void control(int id, T*& member) {
    if (!failed_) member = dynamic_cast<T*>(find(id));
  }

 private:
  Control* find(int id);
  void fail(Control* control, const char* message);

  Dialog& dialog_;
  bool saving_;
  bool failed_ = false;
};

}  // namespace ui
