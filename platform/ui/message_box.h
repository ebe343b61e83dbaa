// Message boxes: the flags that choose buttons and icon, and MessageBox,
// which asks through the desktop services (desktop.h) so that a test
// answers instead of a user. The result is the id of the button pressed.
#pragma once
#include <string_view>

#include "platform/ui/message_vocabulary.h"

// Buttons.
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_TYPEMASK = 0xF;
// Icons.
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_ICONMASK = 0xF0;
// The second button is the default one.
inline constexpr UINT MB_DEFBUTTON2 = 0x100;

namespace ui {

// Shows text with caption and the buttons and icon of flags, modally for
// owner (0: the application); returns IDOK, IDCANCEL, IDYES or IDNO. A box
// that cannot be answered (the application quit meanwhile) returns its
// refusing button: IDCANCEL, or IDNO for Yes/No, or IDOK for OK alone.
int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT flags);

// The class library's information box: the text under the title
// "Information" with the information icon and a single OK button.
int ShowInformation(HWND owner, std::string_view text);

// The answer a box gives when nobody pressed a button.
[[nodiscard]] int refusingAnswer(UINT flags);

}  // namespace ui
