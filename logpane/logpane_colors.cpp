#include "logpane/logpane_colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace logpane {
namespace {

constexpr OLE_COLOR kSystemFlag = 0x80000000;

// The palette role nearest to a system colour index.
QPalette::ColorRole roleOf(unsigned index) {
  switch (index) {
    case 5: return QPalette::Base;                          // window
    case 7:                                                 // menu text
    case 8: return QPalette::Text;                          // window text
    case 13: return QPalette::Highlight;                    // highlight
    case 14: return QPalette::HighlightedText;              // highlight text
    case 16: return QPalette::Dark;                         // button shadow
    case 17: return QPalette::PlaceholderText;              // grey text
    case 18: return QPalette::ButtonText;                   // button text
    case 20: return QPalette::Light;                        // button highlight
    case 23: return QPalette::ToolTipText;                  // info text
    case 24: return QPalette::ToolTipBase;                  // info background
    case 4:                                                 // menu
    case 15: return QPalette::Button;                       // button face
    default: return QPalette::Window;
  }
}

}  // namespace

bool isValidColor(OLE_COLOR color) {
  if ((color & 0xFF000000u) == 0) return true;
  return (color & 0xFF000000u) == kSystemFlag && (color & 0x00FFFFFFu) <= 30;
}

QColor toQColor(OLE_COLOR color) {
  if (!isValidColor(color)) return {};
  if (color & kSystemFlag) {
    const QPalette palette = qGuiApp ? QGuiApplication::palette() : QPalette();
    return palette.color(QPalette::Active, roleOf(color & 0xFFu));
  }
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

}  // namespace logpane
