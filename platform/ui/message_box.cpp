/*
 * Forwards message boxes to the current desktop's services and works out the answer a box gives
 * when no button was pressed.
 */
#include "platform/ui/message_box.h"

#include <string>

#include "platform/ui/desktop.h"

namespace ui {

// Only the button bits count, so MB_YESNOCANCEL | MB_ICONQUESTION masks to 0x3 and gives IDCANCEL.
int refusingAnswer(UINT flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    default: return IDCANCEL;
  }
}

int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT flags) {
  return currentDesktop().messageBox({owner, std::string(text), std::string(caption), flags});
}

int ShowInformation(HWND owner, std::string_view text) {
  return MessageBox(owner, text, "Information", MB_OK | MB_ICONINFORMATION);
}

}  // namespace ui
