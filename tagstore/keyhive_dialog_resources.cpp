/*
 * Describes the property page and the About box as dialog templates built in code, along with two
 * XPM images, and picks the About box's language from the environment. The builder functions
 * assemble item lists through a helper that adds the child and visible styles to every control.
 * The public accessors build each template once, in a function-local static, and return a
 * reference to it. The language path runs from UserLanguage through LanguageOfLocale and
 * languagePart to a language code, which AboutTemplate uses to choose between two templates that
 * share one layout. The images come back as bare arrays of XPM lines, so callers learn their sizes
 * from the first line.
 */
#include "tagstore/keyhive_dialog_resources.h"

#include <cstdlib>
#include <string>

namespace keyhive_resources {
namespace {

using ui::ControlClass;
using ui::DialogItemTemplate;
using ui::DialogTemplate;
using ui::WindowStyle;

// Styles the platform's header leaves out.
constexpr WindowStyle WS_VSCROLL = 0x00200000u;
// Set only on the root-image edit, so that box accepts digits only; its contents are still text,
// and whoever reads the box must convert them to a number.
constexpr WindowStyle ES_NUMBER = 0x2000;
// Used on the name and version lines so that an ampersand in them, for example in a translated
// version line passed to buildAbout, is shown as typed instead of underlining the next letter.
constexpr WindowStyle SS_NOPREFIX = 0x80;
// Given only to the link static, because a static control without it sends no click notifications
// and the link could not respond to the user.
constexpr WindowStyle SS_NOTIFY = 0x100;
// Every control is a visible child of its dialog, so item() adds this to each style and no call
// site has to repeat it.
constexpr WindowStyle kChild = ui::WS_CHILD | ui::WS_VISIBLE;

// Builds one control entry in declaration order, so each call reads as a table row: class, id,
// text, rect, then the extra style bits. Ids of -1 mark labels and group boxes that the code never
// looks up. The text pointer is stored as given, so it must point at storage that outlives the
// template, such as a literal or kWebAddress.
DialogItemTemplate item(ControlClass kind, int id, const char* text, ui::DialogRect rect, WindowStyle style) {
  return {kind, id, text, rect, kChild | style};
}

// Lays out the property page as a 250-by-110 child dialog with two group boxes. Their coordinates
// nest: the first box spans y 7 to 50 and holds rows at y 16 and 32, each 14 high, so the rows end
// at 30 and 46. The second box starts at y 51. Horizontally, each box runs from 7 to 243, leaving
// a 7-unit margin on both sides of the 250-unit width.
DialogTemplate buildPropPage() {
  DialogTemplate t;
  // The page has no caption or popup style because a property sheet hosts it as a child window.
  // Its tab title comes from PropPageCaption instead of from this template.
  t.style = ui::WS_CHILD | ui::DS_SETFONT;
  t.cx = 250;
  t.cy = 110;
  // Static labels and group boxes never need to be found again, so they share this id.
  const int none = -1;
  // ES_AUTOHSCROLL lets a path or root longer than the 158-unit box keep scrolling as the user
  // types instead of stopping at the edge.
  const WindowStyle edit = ui::WS_BORDER | ui::WS_TABSTOP | ui::ES_AUTOHSCROLL;
  // Auto check boxes toggle their own state when clicked, so the page only has to read the state
  // back.
  const WindowStyle check = ui::BS_AUTOCHECKBOX | ui::WS_TABSTOP;
  // The ini file edit ends at x 214 (56 + 158) and the browse button spans 220 to 238, which keeps
  // it inside the group box edge at 243. The drop-down combo's height of 61 covers its opened
  // list, not just the closed field, which is why it is larger than the 14-unit edits.
  t.items = {
      item(ControlClass::Button, none, "Data source:", {7, 7, 236, 43}, ui::BS_GROUPBOX),
      item(ControlClass::Static, none, "Ini file:", {13, 19, 21, 8}, ui::SS_LEFT),
      item(ControlClass::Edit, IDC_INIFILE, "", {56, 16, 158, 14}, edit),
      item(ControlClass::Button, IDC_BROWSE_INIFILE, "...", {220, 16, 18, 14}, ui::BS_PUSHBUTTON | ui::WS_TABSTOP),
      item(ControlClass::Static, none, "Root:", {13, 35, 18, 8}, ui::SS_LEFT),
      item(ControlClass::Edit, IDC_ROOT, "", {56, 32, 158, 14}, edit),
      item(ControlClass::Button, none, "User interface:", {7, 51, 236, 52}, ui::BS_GROUPBOX),
      item(ControlClass::Static, none, "Root image:", {13, 64, 39, 8}, ui::SS_LEFT),
      item(ControlClass::Edit, IDC_ROOTIMAGE, "", {55, 61, 33, 14}, ES_NUMBER | ui::WS_BORDER | ui::WS_TABSTOP),
      item(ControlClass::Static, none, "Show mode:", {13, 84, 40, 8}, ui::SS_LEFT),
      item(ControlClass::ComboBox, IDC_SHOWMODE, "", {55, 82, 63, 61},
           ui::CBS_DROPDOWNLIST | WS_VSCROLL | ui::WS_TABSTOP),
      item(ControlClass::Button, IDC_ALLOW_EDITTAG, "Allow edit tag", {131, 59, 58, 10}, check),
      item(ControlClass::Static, none, "Enable:", {131, 70, 25, 8}, ui::SS_LEFT),
      item(ControlClass::Button, IDC_ENABLE_ADDNODE, "Add Node", {131, 80, 48, 10}, check),
      item(ControlClass::Button, IDC_ENABLE_DELETENODE, "Delete Node", {131, 91, 56, 10}, check),
      item(ControlClass::Button, IDC_ENABLE_ADDTAG, "Add Tag", {188, 80, 43, 10}, check),
      item(ControlClass::Button, IDC_ENABLE_DELETETAG, "Delete Tag", {188, 91, 51, 10}, check),
  };
  // Returned by value but called only from the function-local static in PropPageTemplate, so the
  // build runs once per process.
  return t;
}

// The two languages share the layout; they differ in the caption and the
// version line.
DialogTemplate buildAbout(const char* caption, const char* versionLine) {
  // Builds one language's About box; the caption and version line are stored as pointers, so
  // callers pass literals.
  DialogTemplate t;
  t.caption = caption;
  // A modal popup with a caption and a system menu, unlike the child-style property page.
  // DS_SETFONT matches the page, so both use the template's font settings.
  t.style = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::DS_MODALFRAME | ui::DS_SETFONT;
  // The three text lines at y 58, 68 and 78 are each 8 high, which leaves a 2-unit gap between
  // them. They sit below the 43-unit picture area, which ends at y 50.
  t.cx = 207;
  t.cy = 108;
  // Only the OK button, the link and the spare static carry ids; the labels take the shared -1.
  const int none = -1;
  // The OK button uses id 1, the standard OK command id, so a default dialog procedure can close
  // the box with it. The link spans x 66 to 200 (66 + 134) and is right-aligned, so its text ends
  // flush with the OK button's right edge (150 + 50 = 200).
  t.items = {
      // The picture: bitmap 207, put in when the dialog initialises.
      item(ControlClass::Static, none, "", {7, 7, 133, 43}, ui::SS_LEFT),
      item(ControlClass::Static, none, "Keyhive tag store control", {7, 58, 133, 8}, SS_NOPREFIX),
      item(ControlClass::Static, none, versionLine, {8, 68, 133, 8}, SS_NOPREFIX),
      item(ControlClass::Static, none, "Copyright (C) The Keyhive authors", {7, 78, 133, 8}, ui::SS_LEFT),
      item(ControlClass::Button, 1, "OK", {150, 7, 50, 14}, ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP | ui::WS_GROUP),
      item(ControlClass::Static, IDC_WEB_LINK, kWebAddress, {66, 93, 134, 8}, ui::SS_RIGHT | SS_NOTIFY),
      item(ControlClass::Static, IDC_ABOUT_SPARE, "", {150, 32, 50, 23}, ui::SS_CENTER),
  };
  // Called only from AboutTemplate's statics, once per language.
  return t;
}

// A gold-and-grey key on a honeycomb, 200 by 70 pixels.
const char* const kAboutBitmap[] = {
    "200 70 6 1",
    "  c #FFF7E0",
    "h c #F5C542",
    "e c #B8860B",
    "k c #4A4A4A",
    "l c #8C8C8C",
    "w c #FFFFFF",
    "hhhheehhhhhhhhhhhhhhhhhee                 ee                 ee                 eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhheee                eee                eee                eeehhhhhhhhhhhhhhhheeehhh",
    "hhhheehhhhhhhhhhhhhhhhhee                 ee                 ee                 eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhheee                eee                eee                eeehhhhhhhhhhhhhhhheeehhh",
    "hhheeeehhhhhhhhhhhhhhhheee                eee                eee                eeehhhhhhhhhhhhhhhheeehhhhhhhhhhhhhhhheee                eee                eee                eeehhhhhhhhhhhhhhhheeehhh",
    "hheeeeeehhhhhhhhhhhhheeeeee             eeeeee             eeeeee             eeeeeeehhhhhhhhhhhheeeeeeehhhhhhhhhhhheeeeeee            eeeeeee            eeeeeee            eeeeeeehhhhhhhhhhhheeeeeeeh",
    "eeeeeeeeeehhhhhhhhheeeeeeeeee         eeeeeeeeee         eeeeeeeeee         eeeeeeeeeehhhhhhhhheeeeeeeeeehhhhhhhhheeeeeheeee         eeeeeheeee         eeeee eeee          eeee eeeehhhhhhhhhheeee eeee",
    "eee    eeeeehhhhheeeeehhhheeeee     eeeeehhhheeeee     eeeee    eeeee      eeee    eeeeehhhhhheeee    eeeeehhhhhheeeehhhheeeee      eeeehhhheeeee      eeeee   eeeee      eeeee   eeeeehhhhhheeeee   eee",
    "e        eeeehhheeeehhhhhhhheeeee  eeeehhhhhhhheeeee  eeeee       eeeee  eeeee       eeeeehheeeee       eeeeehheeeeehhhhhhheeeee  eeeeehhhhhhheeeee  eeeee       eeeee  eeeee       eeeeehheeeee       e",
    "          eeeeeeeeehhhhhhhhhheeeeeeeeehhhhhhhhhhheeeeeeee           eeeeeeee           eeeeeeee           eeeeeeeehhhhhhhhhhheeeeeeeehhhhhhhhhhheeeeeeee           eeeeeeee           eeeeeeee          ",
    "            eeeeehhhhhhhhhhhhhheeeeehhhhhhhhhhhhhheeeee              eeeee              eeeee              eeeeehhhhhhhhhhhhhheeeeehhhhhhhhhhhhhhheeee               eeee               eeee            ",
    "             eeehhhhhhhhhhhhhhhheeehhhhhhhhhhhhhhhheee                 ee                 ee                 eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee                 ee                 ee             ",
    "             eeehhhhhhhhhhhhhhhheeehhhhhhhhhhhhhhhheee                 ee                 ee                 eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee                 ee                 ee             ",
    "             eeehhhhhhhhhhhhhhhheeehhhhhhhhhhhhhhhheee                 ee                 ee                 eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee                 ee                 ee             ",
    "             eeehhhhhhhhhhhhhhhheeehhhhhhhhhhhhhhhheee                 ee                 ee                 eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee                 ee                 ee             ",
    "             eeehhhhhhhhhhhhhhhhewwwwwwwhhhhhhhhhhheee                 ee                 ee                 eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee                 ee                 ee             ",
    "             eeehhhhhhhhhhhwwwwwwwwwwwwwwwwwwwhhhhheee                 ee                 ee                 eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee                 ee                 ee             ",
    "             eeehhhhhhhhhwwwwwwwwwwwwwwwwwwwwwwwhhheee                 ee                 ee                 eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee                 ee                 ee             ",
    "             eeehhhhhhhwwwwwwwwwwwwwkwwwwwwwwwwwwwheee                 ee                 ee                 eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee                 ee                 ee             ",
    "             eeehhhhhhwwwwwwwwkkkkkklkkkkkkwwwwwwwweee                 ee                 ee                 eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee                 ee                 ee             ",
    "             eeehhhhhwwwwwwwkklllllllllllllkkwwwwwwwee                 ee                 ee                 eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee                 ee                 ee             ",
    "            eeeeehhhwwwwwwkklllllllllllllllllkkwwwwwwee              eeeee              eeeee              eeeeehhhhhhhhhhhhhheeeeehhhhhhhhhhhhhhheeee               eeee               eeee            ",
    "          eeeeeeeeewwwwwwklllllllllllllllllllllkwwwwwweee           eeeeeeee           eeeeeeee           eeeeeeeehhhhhhhhhhheeeeeeeehhhhhhhhhhheeeeeeee           eeeeeeee           eeeeeeee          ",
    "e        eeee   eewwwwwwklllllllllllllllllllllllkwwwwwweeee       eeeeehheeeee       eeeee  eeeee       eeeee  eeeeehhhhhhheeeee  eeeeehhhhhhheeeeehheeeee       eeeeehheeeee       eeeee  eeeee       e",
    "eee    eeeee     wwwwwwklllllllllllllllllllllllllkwwwwwweeee    eeeeehhhhhheeee    eeeee      eeee    eeeee      eeeehhhheeeee      eeeehhhheeeeehhhhhheeeee   eeeeehhhhhheeeee   eeeee      eeeee   eee",
    "eeeeeeeeee       wwwwwklllllllllllllllllllllllllllkwwwwwheeeeeeeeeehhhhhhhhheeeeeeeeee         eeeeeeeeee         eeeeeheeee         eeeeeheeeehhhhhhhhheeeee eeeehhhhhhhhhheeee eeee          eeee eeee",
    "  eeeeee        wwwwwklllllllllllllllllllllllllllllkwwwwwhheeeeeehhhhhhhhhhhhheeeeeee            eeeeeee            eeeeeee            eeeeeeehhhhhhhhhhhheeeeeeehhhhhhhhhhhheeeeeee            eeeeeee ",
    "   eeee         wwwwklllllllllllllllllllllllllllllllkwwwwhhhheeehhhhhhhhhhhhhhhheee                eee                eee                eeehwwwwwwwwwwwwwhheeehhhhhhhhhhhhhhhheee                eee   ",
    "    ee         wwwwwklllllllllllllllllllllllllllllllkwwwwwhhheehhhhhhhhhhhhhhhhhee                 ee                 eee                eeehwwwwwwwwwwwwwhheeehhhhhhhhhhhhhhhheee                eee   ",
    "    ee         wwwwklllllllllllllkkkkkkklllllllllllllkwwwwhhheehhhhhhhhhhhhhhhhhee                 ee                 eee                eeehwwwwwwwwwwwwwhheeehhhhhhhhhhhhhhhheee                eee   ",
    "    ee         wwwwklllllllllllkkwwwwwwwkklllllllllllkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwkkkkkkkwwwhheeehhhhhhhhhhhhhhhheee                eee   ",
    "    ee         wwwklllllllllllkwwwwwwwwwwwklllllllllllkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwklllllkwwwhheeehhhhhhhhhhhhhhhheee                eee   ",
    "    ee         wwwkllllllllllkwwwwwwwwwwwwwkllllllllllkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwklllllkwwwhheeehhhhhhhhhhhhhhhheee                eee   ",
    "    ee         wwwkllllllllllkwwwwww wwwwwwklllllllllllkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkllllllkwwwhheeehhhhhhhhhhhhhhhheee                eee   ",
    "    ee        wwwwklllllllllkwwwww     wwwwwklllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllkwwwhheeehhhhhhhhhhhhhhhheee                eee   ",
    "    ee        wwwwklllllllllkwwww       wwwwklllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllkwwwhheeehhhhhhhhhhhhhhhheee                eee   ",
    "    ee        wwwwklllllllllkwwww       wwwwklllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllkwwwhheeehhhhhhhhhhhhhhhheee                eee   ",
    "   eeee       wwwkkkkkkkkkkkkwww         wwwkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwhheeehhhhhhhhhhhhhhhheee                eee   ",
    "  eeeeee      wwwwkkkkkkkkkkkwwww       wwwwkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkwwweeeeeeehhhhhhhhhhhheeeeeee            eeeeeee ",
    "eeeeeeeeee    wwwwkkkkkkkkkkkwwww     eewwwwkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkwwweee eeeehhhhhhhhhheeeeheeee          eeeeheeee",
    "eeehhhheeeee  wwwwkkkkkkkkkkkwwwww  eeewwwwwkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwee   eeeeehhhhhheeeeehhheeeee      eeeeehhheee",
    "ehhhhhhhheeee  wwwkkkkkkkkkkkkwwwwwwewwwwwwkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkwww       eeeeehheeeeehhhhhhheeeee  eeeeehhhhhhhe",
    "hhhhhhhhhheeeeewwwkkkkkkkkkkkkwwwwwwwwwwwwwkkkkkkkkkkkkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwkkkkkkkkkwwwwwwwkkkkkkkkkkkkkwww         eeeeeeeehhhhhhhhhhheeeeeeeehhhhhhhhhh",
    "hhhhhhhhhhhheeewwwkkkkkkkkkkkkkwwwwwwwwwwwkkkkkkkkkkkkkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwkkkkkkkkkwwwwwwwkkkkkkkkkkkkkwww           eeeehhhhhhhhhhhhhhheeeehhhhhhhhhhhh",
    "hhhhhhhhhhhhheewwwwkkkkkkkkkkkkkkwwwwwwwkkkkkkkkkkkkkkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwkkkkkkkkkwwwwwwwkkkkkkkkkkkkkwww            eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhh",
    "hhhhhhhhhhhhheewwwwkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkwwww             eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee        wwwkkkkkkkkkwww wwwkkkkkkkkkwwwwwww            eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhh",
    "hhhhhhhhhhhhheewwwwwkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwww             eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee        wwwkkkkkkkkkwww wwwkkkkkkkkkwwwwwww            eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhh",
    "hhhhhhhhhhhhheeewwwwkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkwwww              eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee        wwwkkkkkkkkkwww wwwkkkkkkkkkwwwwwww            eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhh",
    "hhhhhhhhhhhhheeewwwwwkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwww              eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee        wwwkkkkkkkkkwww wwwkkkkkkkkkwww                eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhh",
    "hhhhhhhhhhhhheee wwwwwkkkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwww               eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee        wwwkkkkkkkkkwww wwwkkkkkkkkkwww                eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhh",
    "hhhhhhhhhhhhheee wwwwwwkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwwww               eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee        wwwkkkkkkkkkwww wwwwwwwwwwwwwww                eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhh",
    "hhhhhhhhhhhhheee  wwwwwwkkkkkkkkkkkkkkkkkkkkkkkkkwwwwww                eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee        wwwkkkkkkkkkwww wwwwwwwwwwwwwww                eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhh",
    "hhhhhhhhhhhhheee   wwwwwwkkkkkkkkkkkkkkkkkkkkkkkwwwwww                 eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee        wwwkkkkkkkkkwww wwwwwwwwwwwwwww                eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhh",
    "hhhhhhhhhhhhheee    wwwwwwkkkkkkkkkkkkkkkkkkkkkwwwwwwe                 eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee        wwwwwwwwwwwwwww             ee                 eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhh",
    "hhhhhhhhhhhheeeee    wwwwwwwkkkkkkkkkkkkkkkkkwwwwwwweee              eeeeehhhhhhhhhhhhhheeeeehhhhhhhhhhhhhheeeee       wwwwwwwwwwwwwww            eeee               eeeehhhhhhhhhhhhhhheeeehhhhhhhhhhhh",
    "hhhhhhhhhheeeeeeeee   wwwwwwwwkkkkkkkkkkkkkwwwwwwwweeeeee           eeeeeeeehhhhhhhhhhheeeeeeeehhhhhhhhhhheeeeeeee     wwwwwwwwwwwwwww          eeeeeeee           eeeeeeeehhhhhhhhhhheeeeeeeehhhhhhhhhh",
    "ehhhhhhhheeeehhheeee   wwwwwwwwwwwwwkwwwwwwwwwwwwwee  eeeee       eeeee  eeeeehhhhhhheeeee  eeeeehhhhhhheeeeehheeeee       eeeeehheeeee       eeeee  eeeee       eeeee  eeeeehhhhhhheeeee  eeeeehhhhhhhe",
    "eeehhhheeeeehhhhheeeee   wwwwwwwwwwwwwwwwwwwwwwwee     eeeee    eeeee      eeeehhhheeeee      eeeehhhheeeeehhhhhheeee    eeeeehhhhhheeee    eeeee      eeeee   eeeee      eeeeehhheeeee      eeeeehhheee",
    "eeeeeeeeeehhhhhhhhheeeeeeeewwwwwwwwwwwwwwwwwwwee         eeeeeeeeee         eeeeeeeeee         eeeeeeeeeehhhhhhhhheeeee eeeehhhhhhhhheeeee eeee         eeeee eeee          eeeeheeee          eeeeheeee",
    "  eeeeeehhhhhhhhhhhhheeeeeehhhhhhwwwwwwweeeeee             eeeeee             eeeeeee            eeeeeeehhhhhhhhhhhheeeeeeehhhhhhhhhhhheeeeeee            eeeeeee            eeeeeee            eeeeeeeh",
    "   eeeehhhhhhhhhhhhhhhheeehhhhhhhhhhhhhhhheee                eee                eee                eeehhhhhhhhhhhhhhhheeehhhhhhhhhhhhhhhheee                eee                eee                eeehhh",
    "    eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee                 ee                 ee                 eehhhhhhhhhhhhhhhhheeehhhhhhhhhhhhhhhheee                eee                eee                eeehhh",
    "    eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee                 ee                 ee                 eehhhhhhhhhhhhhhhhheeehhhhhhhhhhhhhhhheee                eee                eee                eeehhh",
    "    eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee                 ee                 ee                 eehhhhhhhhhhhhhhhhheeehhhhhhhhhhhhhhhheee                eee                eee                eeehhh",
    "    eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee                 ee                 ee                 eehhhhhhhhhhhhhhhhheeehhhhhhhhhhhhhhhheee                eee                eee                eeehhh",
    "    eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee                 ee                 ee                 eehhhhhhhhhhhhhhhhheeehhhhhhhhhhhhhhhheee                eee                eee                eeehhh",
    "    eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee                 ee                 ee                 eehhhhhhhhhhhhhhhhheeehhhhhhhhhhhhhhhheee                eee                eee                eeehhh",
    "    eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee                 ee                 ee                 eehhhhhhhhhhhhhhhhheeehhhhhhhhhhhhhhhheee                eee                eee                eeehhh",
    "    eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee                 ee                 ee                 eehhhhhhhhhhhhhhhhheeehhhhhhhhhhhhhhhheee                eee                eee                eeehhh",
    "    eehhhhhhhhhhhhhhhhheehhhhhhhhhhhhhhhhhee                 ee                 ee                 eehhhhhhhhhhhhhhhhheeehhhhhhhhhhhhhhhheee                eee                eee                eeehhh",
    "   eeeehhhhhhhhhhhhhhhheeehhhhhhhhhhhhhhhheee                eee                eee                eeehhhhhhhhhhhhhhhheeehhhhhhhhhhhhhhhheee                eee                eee                eeehhh",
    "  eeeeeehhhhhhhhhhhhheeeeeehhhhhhhhhhhhheeeeee             eeeeee             eeeeeee            eeeeeeehhhhhhhhhhhheeeeeeehhhhhhhhhhhheeeeeee            eeeeeee            eeeeeee            eeeeeeeh"
};

// A pointing hand, black outline and white fill; the fingertip is at (11, 5).
const char* const kHandCursor[] = {
    "32 32 3 1",
    "  c None",
    ". c #000000",
    "o c #FFFFFF",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "          ...                   ",
    "         .ooo.                  ",
    "         .ooo.                  ",
    "         .ooo.                  ",
    "         .ooo.                  ",
    "         .ooo....               ",
    "         .ooo.ooo....           ",
    "         .ooo.ooo.ooo....       ",
    "         .ooo.ooo.ooo.ooo.      ",
    "         .ooo.ooo.ooo.ooo.      ",
    "    ...  .ooo.ooo.ooo.ooo.      ",
    "   .ooo. .ooooooooooooooo.      ",
    "   .ooooooooooooooooooooo.      ",
    "    .oooooooooooooooooooo.      ",
    "     .ooooooooooooooooooo.      ",
    "      .oooooooooooooooooo.      ",
    "       .oooooooooooooooo.       ",
    "        .oooooooooooooo.        ",
    "         .oooooooooooo.         ",
    "         .oooooooooooo.         ",
    "         .oooooooooooo.         ",
    "         .oooooooooooo.         ",
    "         ..............         ",
    "                                ",
    "                                ",
    "                                ",
    "                                "
};

// Cuts a locale name at the first '_', '.' or '@' to leave just the language. For example,
// "nb_NO.UTF-8" has '_' at index 2, giving "nb", while "C" has none and comes back whole. An empty
// name returns empty. The result views the caller's characters, so it is valid only while they
// are.
std::string_view languagePart(std::string_view locale) {
  const size_t end = locale.find_first_of("_.@");
  return end == std::string_view::npos ? locale : locale.substr(0, end);
}

}  // namespace

// Built on the first call; C++ guarantees that a function-local static is initialised once, even
// with concurrent callers. The returned reference stays valid for the rest of the program.
const DialogTemplate& PropPageTemplate() {
  static const DialogTemplate t = buildPropPage();
  return t;
}

// A string literal, so the pointer stays valid for the whole run and must not be freed.
const char* PropPageCaption() { return "General"; }

// The comparison is exact and case-sensitive, so "NB_NO" and "nn_NO" both fall through to US
// English, as do "C", "POSIX" and an empty name. "no_NO" maps to Bokmål alongside "nb".
WORD LanguageOfLocale(std::string_view locale) {
  const std::string_view language = languagePart(locale);
  return language == "nb" || language == "no" ? kLanguageNorwegianBokmal : kLanguageUsEnglish;
}

// Only the first variable that is set and non-empty decides the result, even when it names a
// language with no template. With LC_ALL=C and LANG=nb_NO.UTF-8, LC_ALL wins, so US English is
// returned. A variable set to an empty string is skipped as if it were unset.
WORD UserLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The getenv result is used at once and not kept, because later environment changes may
    // invalidate it.
    if (value && *value) return LanguageOfLocale(value);
  }
  // Reached when none of the three variables is set or all are empty.
  return kLanguageUsEnglish;
}

// Both statics are initialised on the first call, whatever language is asked for, because control
// passes both declarations before the choice is made. Any code other than the Bokmål one,
// including the US English code and values that match no resource language, gets the English
// template.
const DialogTemplate& AboutTemplate(WORD language) {
  static const DialogTemplate english = buildAbout("About Keyhive", "Keyhive version 1.0");
  static const DialogTemplate norwegian = buildAbout("Om Keyhive OCX", "Keyhive versjon 1.0");
  return language == kLanguageNorwegianBokmal ? norwegian : english;
}

// Returns the first XPM line: the values line giving width, height, colour count and characters
// per pixel, then one line per colour, then one line per pixel row. No count is returned, so
// readers must take the row count from that first line.
const char* const* AboutBitmapXpm() { return kAboutBitmap; }

// The 32-by-32 image matches kHandCursorSize. The hot spot is kept separately in kHandCursorHotX
// and kHandCursorHotY, because XPM readers only find it when the values line carries it.
const char* const* HandCursorXpm() { return kHandCursor; }

}  // namespace keyhive_resources
