#include "platform/control/active_form/ole_color.h"

#include <QApplication>
#include <QPalette>

namespace control {
namespace {

// The palette role that stands for each system colour index.
QPalette::ColorRole roleOf(int index) {
  switch (index) {
    case 1:                      // desktop
    case 12:                     // application workspace
    case 15:                     // button face
    case 4:                      // menu
    case 22:                     // 3-D light
    case 25:                     // unused
      return QPalette::Button;
    case 5: return QPalette::Base;                // window
    case 6:                                       // window frame
    case 21: return QPalette::Shadow;             // 3-D dark shadow
    case 7:                                       // menu text
    case 8: return QPalette::Text;                // window text
    case 9:                                       // caption text
    case 14: return QPalette::HighlightedText;    // highlight text
    case 13:                                      // highlight
    case 2:                                       // active caption
    case 26:                                      // hot light
    case 27: return QPalette::Highlight;          // gradient active caption
    case 16: return QPalette::Dark;               // button shadow
    case 17: return QPalette::PlaceholderText;    // grey text
    case 18: return QPalette::ButtonText;         // button text
    case 20: return QPalette::Light;              // button highlight
    case 23: return QPalette::ToolTipText;        // info text
    case 24: return QPalette::ToolTipBase;        // info background
    default: return QPalette::Window;             // captions, borders and the rest
  }
}

}  // namespace

bool isValidOleColor(OLE_COLOR color) {
  if ((color & 0xFF000000u) == 0) return true;
  return (color & 0xFF000000u) == kSystemColorFlag && (color & 0x00FFFFFFu) <= 30;
}

QColor toQColor(OLE_COLOR color) {
  if (!isValidOleColor(color)) return {};
  if (color & kSystemColorFlag) {
    const QPalette palette = qApp ? QApplication::palette() : QPalette();
    return palette.color(QPalette::Active, roleOf(static_cast<int>(color & 0xFF)));
  }
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

}  // namespace control
