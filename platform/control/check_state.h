// The three states of a check box as property pages use them: unchecked,
// checked, and indeterminate for objects that disagree. The indeterminate
// state is set only from code; a user's click on such a box ticks it, and
// from then on the box toggles between checked and unchecked alone.
#pragma once
#include "platform/ui/message_vocabulary.h"

inline constexpr int BST_INDETERMINATE = 2;

namespace ui {
class CheckBox;
}

namespace control {

// BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
[[nodiscard]] int checkState(const ui::CheckBox& box);
// Sets one of the three states; sends nothing. Any other value is read as
// checked when not zero.
void setCheckState(ui::CheckBox& box, int state);
// After a user's click: a box that left the indeterminate state toggles
// between checked and unchecked from now on.
void settleAfterClick(ui::CheckBox& box);

}  // namespace control
