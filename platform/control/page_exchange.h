// PageExchange: one pass of a property page's exchange. The page lists its
// rows once (member, control id, property name) and the pass runs them in
// either direction:
//   load  each row asks every object for the property by name and keeps the
//         value in the member (a neutral value when the objects disagree: an
//         empty text, the indeterminate check state, 0 for a number; the
//         member is left alone when no object knows the name), then puts the
//         member into its control;
//   save  each row reads its control back into the member and, when the
//         user changed that control, notes the property for writing; a row
//         whose text is not a whole number, or a range check that fails,
//         tells the user (a message box with an exclamation icon and OK),
//         puts the focus into the field with its whole text selected and
//         stops the pass. commit() then writes the noted properties, in the
//         order of the rows, to every object that knows the name, but only
//         when no row failed.
// Strings travel as BSTR, numbers and indexes as VT_I4, check states as
// automation booleans. Single-threaded: UI thread only.
#pragma once
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/types.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

namespace ui {
class Control;
class Dialog;
}  // namespace ui

namespace control {

// The refusals of a number field. The range prompt's two "%ld" receive the
// lower and the upper bound.
inline constexpr const char* kWholeNumberPrompt = "Enter a whole number.";
inline constexpr const char* kRangePrompt = "Enter a number from %ld to %ld.";

class PageExchange {
 public:
  // changed: the ids of the controls the user changed since the last apply.
  PageExchange(ui::Dialog& dialog, const std::vector<com::ComPtr<IDispatch>>& objects,
               const std::set<int>& changed, bool saving);

  [[nodiscard]] bool saving() const { return saving_; }
  [[nodiscard]] bool failed() const { return failed_; }

  // An edit's (or any control's) window text.
  void text(int id, std::string& member, std::string_view property);
  // A combo box's selected index; a value that names no item selects none,
  // and no selection reads back as -1.
  void comboIndex(int id, int& member, std::string_view property);
  // A check box's state: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
  void check(int id, int& member, std::string_view property);
  // A decimal 32-bit integer in an edit (blanks around it allowed).
  void number(int id, LONG& member, std::string_view property);
  // In the save direction: refuses value outside min..max (both allowed)
  // with the range prompt, the focus going to control id.
  void minMax(int id, LONG value, LONG min, LONG max);

  // After the rows, in the save direction: writes the noted properties.
  // S_OK when written (or nothing was noted), E_FAIL when a row failed
  // (nothing written), or the first failure of a put (the others are still
  // written). In the load direction: S_OK, or E_FAIL when a row failed.
  [[nodiscard]] HRESULT commit();

 private:
  struct Pending {
    std::string property;
    com::Variant value;
  };

  // The common value of the property over the objects, as type vt. False
  // when no object knows it; `agree` false when two objects differ.
  bool readProperty(std::string_view property, VARTYPE vt, com::Variant& value, bool& agree) const;
  void note(int id, std::string_view property, com::Variant value);
  ui::Control* find(int id);
  void refuse(ui::Control* control, const std::string& message);

  ui::Dialog& dialog_;
  const std::vector<com::ComPtr<IDispatch>>& objects_;
  const std::set<int>& changed_;
  bool saving_;
  bool failed_ = false;
  std::vector<Pending> pending_;
};

}  // namespace control
