/*
 * Derives the library's date and time formats from the C library's LC_TIME information.
 * readLocaleTimeInfo collects the locale's strftime patterns and markers, and parsePattern breaks
 * a pattern into field and literal pieces. dateFormatFrom, timeFormatFrom and
 * separatorBetweenFields rebuild from those pieces the format strings and separators of
 * RegionalSettings. regionalSettings builds these from the locale on first use and caches them in
 * a static optional, which installRegionalSettings and ScopedRegionalSettings replace.
 */
#include "platform/rtl/regional_settings.h"

#include <langinfo.h>
#include <locale.h>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace rtl {
namespace {

// One piece of a strftime pattern: a field (a format-letter run such as "dd"
// or "hh"; "ampm" for the marker) or literal text.
struct Piece {
  bool field = false;
  char kind = 0;  // 'd', 'm', 'y', 'h' (24-hour), 'i' (12-hour), 'n', 's', 'p'
  // For a field, the format letters it becomes (such as "dd" or "ampm"); for a literal, the text
  // itself.
  std::string text;
};

// Merges neighbouring literals into one piece, so that a separator is always a single run of text.
void appendLiteral(std::vector<Piece>& pieces, std::string_view text) {
  if (text.empty()) return;
  if (!pieces.empty() && !pieces.back().field)
    pieces.back().text.append(text);
  else
    pieces.push_back({false, 0, std::string(text)});
}

// A % at the very end is kept as literal text. depth limits the expansions of %D, %F, %T, %R and
// %r to three nested levels, so a 12-hour pattern that itself holds %r stops expanding.
void parsePattern(std::string_view pattern, std::string_view amPmPattern,
                  std::vector<Piece>& pieces, int depth = 0) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 >= pattern.size()) {
      appendLiteral(pieces, pattern.substr(i, 1));
      continue;
    }
    std::size_t j = i + 1;
    bool unpadded = false;
    // Skips the strftime flags. Only - and _ mark a number as unpadded, which picks the one-letter
    // form: "%-d" gives "d", while "%d" gives "dd".
    while (j < pattern.size() && std::string_view("-_0^#").find(pattern[j]) != std::string_view::npos) {
      unpadded = unpadded || pattern[j] == '-' || pattern[j] == '_';
      ++j;
    }
    while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') ++j;
    // A field width and an E or O modifier are skipped and change nothing.
    if (j < pattern.size() && (pattern[j] == 'E' || pattern[j] == 'O')) ++j;
    // A pattern that ends inside a conversion drops that conversion.
    if (j >= pattern.size()) break;
    const char conversion = pattern[j];
    // The loop's ++i then moves past the conversion letter.
    i = j;
    auto field = [&](char kind, std::string letters) { pieces.push_back({true, kind, std::move(letters)}); };
    auto nested = [&](std::string_view inner) {
      if (depth < 3) parsePattern(inner, amPmPattern, pieces, depth + 1);
    };
    switch (conversion) {
      case 'd': field('d', unpadded ? "d" : "dd"); break;
      case 'e': field('d', "d"); break;
      case 'm': field('m', unpadded ? "m" : "mm"); break;
      // A month name becomes the two-digit month number, since the format letters have no month
      // names.
      case 'b': case 'B': case 'h': field('m', "mm"); break;
      // Every year form, %y included, becomes four digits.
      case 'y': case 'Y': case 'G': case 'g': field('y', "yyyy"); break;
      case 'H': field('h', unpadded ? "h" : "hh"); break;
      case 'k': field('h', "h"); break;
      // 12-hour conversions get their own kind, 'i', which timeFormatFrom uses when deciding on a
      // marker.
      case 'I': field('i', unpadded ? "h" : "hh"); break;
      case 'l': field('i', "h"); break;
      case 'M': field('n', "nn"); break;
      case 'S': field('s', "ss"); break;
      case 'p': case 'P': field('p', "ampm"); break;
      case 'D': nested("%m/%d/%y"); break;
      case 'F': nested("%Y-%m-%d"); break;
      case 'T': nested("%H:%M:%S"); break;
      case 'R': nested("%H:%M"); break;
      // %r uses the locale's 12-hour pattern when there is one, else the POSIX default.
      case 'r': nested(amPmPattern.empty() ? std::string_view("%I:%M:%S %p") : amPmPattern); break;
      case 'n': appendLiteral(pieces, "\n"); break;
      case 't': appendLiteral(pieces, "\t"); break;
      case '%': appendLiteral(pieces, "%"); break;
      default: break;  // weekday names, time zones and the like show nothing here
    }
  }
}

// The literal text between the first two fields of the given kinds.
std::string separatorBetweenFields(const std::vector<Piece>& pieces, std::string_view kinds) {
  // Collects literal text only after the first matching field and returns it at the second; a
  // literal after a non-matching field still counts. Pieces dd, ".", mm give "."; with fewer than
  // two matching fields the result is the empty text.
  bool seenField = false;
  std::string between;
  for (const Piece& piece : pieces) {
    if (piece.field && kinds.find(piece.kind) != std::string_view::npos) {
      if (seenField) return between;
      seenField = true;
    } else if (seenField && !piece.field) {
      between += piece.text;
    }
  }
  return {};
}

// Also true for the empty text.
bool isBlank(std::string_view text) {
  return text.find_first_not_of(" \t\n") == std::string_view::npos;
}

// Keeps the first field of each of d, m and y, in pattern order, and joins them with "/", which
// formatting turns into the date separator. "%d.%m.%Y" gives "dd/mm/yyyy".
std::string dateFormatFrom(const std::vector<Piece>& pieces) {
  std::string order;
  std::string format;
  for (const Piece& piece : pieces) {
    if (!piece.field || std::string_view("dmy").find(piece.kind) == std::string_view::npos ||
        order.find(piece.kind) != std::string::npos)
      continue;
    if (!format.empty()) format += '/';
    format += piece.text;
    order += piece.kind;
  }
  // A date shown without one of its numbers could not be read back.
  for (char kind : std::string_view("dmy")) {
    if (order.find(kind) != std::string::npos) continue;
    if (!format.empty()) format += '/';
    format += kind == 'd' ? "dd" : kind == 'm' ? "mm" : "yyyy";
  }
  return format;
}

// Keeps the letters of the first hour field and notes which other fields and markers appear.
// Minutes are always written with two digits.
std::string timeFormatFrom(const std::vector<Piece>& pieces, bool haveMarkers) {
  std::string hour;
  bool twelveHour = false;
  bool minute = false;
  bool second = false;
  bool marker = false;
  bool markerFirst = false;
  for (const Piece& piece : pieces) {
    if (!piece.field) continue;
    switch (piece.kind) {
      case 'h': case 'i':
        if (hour.empty()) hour = piece.text;
        twelveHour = twelveHour || piece.kind == 'i';
        break;
      case 'n': minute = true; break;
      case 's': second = true; break;
      case 'p':
        // Records whether the first marker came before any hour field, which puts "ampm" in front:
        // "%p %I:%M" gives "ampm hh:nn".
        if (!marker) markerFirst = hour.empty();
        marker = true;
        break;
      default: break;
    }
  }
  // A pattern with no hour falls back to the full 24-hour form.
  if (hour.empty()) return "hh:nn:ss";
  // A marker is used only when the locale gives both strings. It is then used for a %p as well as
  // for a 12-hour field, and since formatting switches to 12-hour whenever a marker is present,
  // "%H:%M %p" prints 12-hour hours.
  const bool useMarker = haveMarkers && (marker || twelveHour);
  if (twelveHour && !useMarker) hour = "hh";  // 12-hour without markers is ambiguous
  std::string format = hour;
  // Seconds still bring the minutes: "%H:%S" gives "hh:nn:ss".
  if (minute || second) format += ":nn";
  if (second) format += ":ss";
  if (useMarker) format = markerFirst ? "ampm " + format : format + " ampm";
  return format;
}

// Stays empty until the first read or install.
std::optional<RegionalSettings>& installedSettings() {
  static std::optional<RegionalSettings> settings;
  return settings;
}

}  // namespace

// Parses the date and time patterns separately, each with the 12-hour pattern available for %r.
// When a pattern has no text between two fields, the separators default to "/" and ":": "%H.%M"
// gives ".", and "%H%M" gives ":". A time separator made only of blanks is also replaced by ":".
RegionalSettings translateLocaleTimeInfo(const LocaleTimeInfo& info) {
  RegionalSettings settings;
  std::vector<Piece> datePieces;
  parsePattern(info.dateFormat, info.timeFormatAmPm, datePieces);
  settings.shortDateFormat = dateFormatFrom(datePieces);
  settings.dateSeparator = separatorBetweenFields(datePieces, "dmy");
  if (settings.dateSeparator.empty()) settings.dateSeparator = "/";

  settings.amString = info.amString;
  settings.pmString = info.pmString;
  // A locale with an empty am or pm string gets no marker, so its hours print on the 24-hour
  // clock.
  const bool haveMarkers = !info.amString.empty() && !info.pmString.empty();
  std::vector<Piece> timePieces;
  parsePattern(info.timeFormat, info.timeFormatAmPm, timePieces);
  settings.longTimeFormat = timeFormatFrom(timePieces, haveMarkers);
  settings.timeSeparator = separatorBetweenFields(timePieces, "hins");
  if (settings.timeSeparator.empty() || isBlank(settings.timeSeparator))
    settings.timeSeparator = ":";
  return settings;
}

LocaleTimeInfo readLocaleTimeInfo() {
  // The empty name takes LC_TIME from the environment, and the C locale is tried if that fails. If
  // both fail, every field stays empty and the translation gives "dd/mm/yyyy" and "hh:nn:ss".
  locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr))
    locale = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
  LocaleTimeInfo info;
  if (locale == static_cast<locale_t>(nullptr)) return info;
  auto item = [locale](nl_item which) {
    const char* text = nl_langinfo_l(which, locale);
    // A null result becomes the empty text. Each string is copied before freelocale releases the
    // locale.
    return std::string(text ? text : "");
  };
  info.dateFormat = item(D_FMT);
  info.timeFormat = item(T_FMT);
  info.timeFormatAmPm = item(T_FMT_AMPM);
  info.amString = item(AM_STR);
  info.pmString = item(PM_STR);
  freelocale(locale);
  return info;
}

RegionalSettings settingsFromLocale() { return translateLocaleTimeInfo(readLocaleTimeInfo()); }

// Loads from the locale on the first call only, so later changes to the locale are not seen unless
// settings are installed.
const RegionalSettings& regionalSettings() {
  std::optional<RegionalSettings>& settings = installedSettings();
  if (!settings) settings = settingsFromLocale();
  return *settings;
}

// Fills an empty separator so that "/" and ":" in a format never vanish; any other empty field is
// kept as given.
void installRegionalSettings(RegionalSettings settings) {
  if (settings.dateSeparator.empty()) settings.dateSeparator = "/";
  if (settings.timeSeparator.empty()) settings.timeSeparator = ":";
  installedSettings() = std::move(settings);
}

// Reads regionalSettings first, which loads the locale's settings if none were installed, so the
// destructor reinstalls those rather than leaving nothing in place.
ScopedRegionalSettings::ScopedRegionalSettings(RegionalSettings settings)
    : previous_(regionalSettings()) {
  installRegionalSettings(std::move(settings));
}

// Restores by installing again, which applies the separator defaults once more.
ScopedRegionalSettings::~ScopedRegionalSettings() { installRegionalSettings(std::move(previous_)); }

}  // namespace rtl
