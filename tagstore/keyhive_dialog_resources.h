// Resources of the Keyhive property page and About box, as data: dialog
// template 200 (the page) with its caption string 200, dialog template 1
// (the About box) in US English and Norwegian Bokmål, the About picture
// (bitmap 207) and the link's hand cursor (cursor 210), both drawn for this
// project in XPM form.
//
// The About template follows the user's language, read from the locale's
// message category (LC_ALL, else LC_MESSAGES, else LANG): Norwegian Bokmål
// ("nb", or the older "no") gets 1044, every other language 1033.
#pragma once
#include <string_view>

#include "platform/com/types.h"
#include "platform/ui/dialog_template.h"

namespace keyhive_resources {

// The property page.
inline constexpr UINT IDD_PROPPAGE_KEYHIVE = 200;
inline constexpr UINT IDS_KEYHIVE_PPG_CAPTION = 200;  // "General"
inline constexpr int IDC_INIFILE = 201;
inline constexpr int IDC_BROWSE_INIFILE = 202;
inline constexpr int IDC_ROOT = 207;
inline constexpr int IDC_ENABLE_ADDNODE = 225;
inline constexpr int IDC_ENABLE_DELETENODE = 226;
inline constexpr int IDC_ENABLE_ADDTAG = 227;
inline constexpr int IDC_ENABLE_DELETETAG = 228;
inline constexpr int IDC_ALLOW_EDITTAG = 231;
inline constexpr int IDC_ROOTIMAGE = 232;
inline constexpr int IDC_SHOWMODE = 236;

// The About box.
inline constexpr UINT IDD_ABOUTBOX_KEYHIVE = 1;
inline constexpr UINT IDB_ABOUTDLL = 207;
inline constexpr UINT IDC_HAND = 210;
inline constexpr int IDC_WEB_LINK = 211;
inline constexpr int IDC_ABOUT_SPARE = 235;

// Resource languages.
inline constexpr WORD kLanguageUsEnglish = 1033;
inline constexpr WORD kLanguageNorwegianBokmal = 1044;

// The hand cursor's size and hot spot (the fingertip).
inline constexpr int kHandCursorSize = 32;
inline constexpr int kHandCursorHotX = 11;
inline constexpr int kHandCursorHotY = 5;

// The address the About box's link opens.
inline constexpr const char* kWebAddress = "https://keyhive.example.org";

[[nodiscard]] const ui::DialogTemplate& PropPageTemplate();
// String 200.
[[nodiscard]] const char* PropPageCaption();

// The resource language for a locale name ("nb_NO.UTF-8", "C", ...).
[[nodiscard]] WORD LanguageOfLocale(std::string_view locale);
// The user's language, from the environment as described above.
[[nodiscard]] WORD UserLanguage();
// Template 1 in the language, US English for any language it lacks.
[[nodiscard]] const ui::DialogTemplate& AboutTemplate(WORD language);

// Bitmap 207 and cursor 210 as XPM lines.
[[nodiscard]] const char* const* AboutBitmapXpm();
[[nodiscard]] const char* const* HandCursorXpm();

}  // namespace keyhive_resources
