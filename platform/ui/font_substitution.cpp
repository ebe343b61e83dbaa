/*
 * Registers Qt font substitutions for the dialog families once per process. dialogFont then
 * searches downward from a requested pixel size for the first size whose measurements fit the
 * expected base units. It caches the size chosen for each family, size and base-unit pair.
 */
#include "platform/ui/font_substitution.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include <QFontMetrics>
#include <QStringList>

#include "platform/ui/control.h"

namespace ui {

void installFontSubstitutions() {
  static std::once_flag once;
  // call_once runs the registration a single time even if several threads call at once.
  std::call_once(once, [] {
    const QStringList substitutes{QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                  QStringLiteral("DejaVu Sans")};
    // Each named family gets the same three substitutes, tried in list order.
    for (const char* family : {"MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Tahoma"})
      QFont::insertSubstitutions(QString::fromLatin1(family), substitutes);
  });
}

namespace {

// The 52 letters' total advance is compared with 52 times the width, which bounds the average
// width without rounding it. Example: with width 6 the total may be at most 312 pixels.
bool fits(const QFont& font, DialogBaseUnits expected) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return letters <= 52 * expected.width && metrics.height() <= expected.height;
}

}  // namespace

QFont dialogFont(std::string_view family, int pixelSize, DialogBaseUnits expected) {
  installFontSubstitutions();
  QFont font(toQString(family));
  // A size of zero or less returns the family at its default size, and nothing is cached.
  if (pixelSize <= 0) return font;
  // Measuring is not free, and every dialog asks again.
  using Key = std::tuple<std::string, int, int, int>;
  static std::map<Key, int> chosen;
  const Key key{std::string(family), pixelSize, expected.width, expected.height};
  if (auto it = chosen.find(key); it != chosen.end()) {
    font.setPixelSize(it->second);
    return font;
  }
  int size = pixelSize;
  // The smallest size is never measured: when nothing from pixelSize down to smallest + 1 fits,
  // the loop ends with size == smallest. Example: pixelSize 13 tries 13 to 5, then settles on 4.
  for (const int smallest = std::max(1, pixelSize / 3); size > smallest; --size) {
    font.setPixelSize(size);
    if (fits(font, expected)) break;
  }
  font.setPixelSize(size);
  chosen.emplace(key, size);
  return font;
}

}  // namespace ui
