#include "platform/ui/font_substitution.h"

#include <mutex>

#include <QFont>
#include <QStringList>

namespace ui {

void installFontSubstitutions() {
  static std::once_flag once;
  std::call_once(once, [] {
    const QStringList substitutes{QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                  QStringLiteral("DejaVu Sans")};
    for (const char* family : {"MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Tahoma"})
      QFont::insertSubstitutions(QString::fromLatin1(family), substitutes);
  });
}

}  // namespace ui
