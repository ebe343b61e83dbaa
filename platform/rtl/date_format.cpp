/*
 * Turns a DateTime into text in one left-to-right pass over a format string, after decoding the
 * value into a calendar date and a time of day. Quoted text, separators and time markers are
 * handled before letter runs. Each run of one letter, counted without regard to case, goes to
 * appendField, and any run it rejects is copied unchanged. A 'c' expands into the settings' short
 * date and long time by recursing with composite off. The public functions differ only in the
 * format and settings they pass.
 */
#include "platform/rtl/date_format.h"

#include "platform/text/ascii.h"
#include "platform/text/time_marker.h"

namespace rtl {
namespace {

using platform::text::asciiLower;

// Pads with zeros up to width digits and never truncates: 7 at width 2 gives "07", while 2024 at
// width 2 stays "2024".
void appendNumber(std::string& out, int value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
  out += digits;
}

// Writes one letter run; false when the run is no field and is copied.
bool appendField(std::string& out, char letter, std::size_t count, const CalendarDate& date,
                 const TimeOfDay& time, bool twelveHour) {
  switch (letter) {
    case 'd':
      if (count > 2) return false;
      appendNumber(out, date.day, static_cast<int>(count));
      return true;
    case 'm':
      if (count > 2) return false;
      appendNumber(out, date.month, static_cast<int>(count));
      return true;
    case 'y':
      if (count > 4) return false;
      // One or two y letters both give two digits, so 2005 gives "05"; three or four letters give
      // the full year.
      if (count <= 2)
        appendNumber(out, date.year % 100, 2);
      else
        appendNumber(out, date.year, 4);
      return true;
    case 'h': {
      if (count > 2) return false;
      int hour = time.hour;
      // Maps 0 and 12 to 12, so hour 0 prints as 12 and hour 13 as 1.
      if (twelveHour) hour = hour % 12 == 0 ? 12 : hour % 12;
      appendNumber(out, hour, static_cast<int>(count));
      return true;
    }
    case 'n':
      if (count > 2) return false;
      appendNumber(out, time.minute, static_cast<int>(count));
      return true;
    case 's':
      if (count > 2) return false;
      appendNumber(out, time.second, static_cast<int>(count));
      return true;
    case 'z':
      // A run of two z letters is rejected and copied as "zz". One z prints the milliseconds
      // unpadded (45 gives "45") and three pad them to three digits ("045").
      if (count != 1 && count != 3) return false;
      appendNumber(out, time.millisecond, count == 3 ? 3 : 1);
      return true;
    default:
      return false;
  }
}

// Copies a marker in the case written: the first letter's case decides for a
// one-letter form, each letter's case for the two-letter form.
void appendWrittenMarker(std::string& out, std::string_view written, bool afternoon) {
  // The written form's length tells the shapes apart: 3 for "a/p", 5 for "am/pm". Index 2 or
  // offset 3 picks the afternoon half, so "A/P" writes "A" or "P" in the case written.
  if (written.size() == 3) {  // "a/p"
    out += written[afternoon ? 2 : 0];
  } else {                    // "am/pm"
    out += written.substr(afternoon ? 3 : 0, 2);
  }
}

// composite: whether "c" expands (off inside its own expansion, so that a
// settings format holding a "c" cannot recurse).
std::string formatWith(std::string_view format, DateTime value, const RegionalSettings& settings,
                       bool composite) {
  const CalendarDate date = decodeDate(value);
  const TimeOfDay time = decodeTime(value);
  // One marker anywhere in the format switches every hour field to the 12-hour clock, including an
  // hour field written before the marker.
  const bool twelveHour = platform::text::hasTimeMarker(format);
  const bool afternoon = time.hour >= 12;
  std::string out;
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i];
    // A quote runs to the next quote of the same kind. An unclosed quote takes the rest of the
    // format as literal text, and the loop then ends.
    if (c == '"' || c == '\'') {
      const std::size_t close = format.find(c, i + 1);
      const std::size_t end = close == std::string_view::npos ? format.size() : close;
      out.append(format.substr(i + 1, end - i - 1));
      i = end == format.size() ? end : end + 1;
      continue;
    }
    if (c == '/') { out += settings.dateSeparator; ++i; continue; }
    if (c == ':') { out += settings.timeSeparator; ++i; continue; }
    // Checked before letter runs, so the letters of a marker are never read as fields. A nonzero
    // result is the marker's length, and 0 means no marker starts here.
    if (const std::size_t marker = platform::text::timeMarkerLength(format, i)) {
      if (marker == 4)  // "ampm"
        out += afternoon ? settings.pmString : settings.amString;
      else
        appendWrittenMarker(out, format.substr(i, marker), afternoon);
      i += marker;
      continue;
    }
    const char letter = asciiLower(c);
    // The nested calls pass false, so a 'c' inside the settings' formats falls through to
    // appendField, which rejects it, and is copied as a letter. The time is added only when every
    // decoded field, milliseconds included, is zero-free of midnight.
    if (letter == 'c' && composite) {
      out += formatWith(settings.shortDateFormat, value, settings, false);
      if (time != TimeOfDay{}) out += ' ' + formatWith(settings.longTimeFormat, value, settings, false);
      ++i;
      continue;
    }
    // Counts the run in either case, so "dD" is one two-letter day field.
    std::size_t count = 1;
    while (i + count < format.size() && asciiLower(format[i + count]) == letter) ++count;
    if (!appendField(out, letter, count, date, time, twelveHour)) out.append(format.substr(i, count));
    i += count;
  }
  return out;
}

}  // namespace

std::string formatDateTime(std::string_view format, DateTime value,
                           const RegionalSettings& settings) {
  return formatWith(format, value, settings, true);
}

std::string formatDateTime(std::string_view format, DateTime value) {
  return formatDateTime(format, value, regionalSettings());
}

std::string formatShortDate(DateTime value) {
  const RegionalSettings& settings = regionalSettings();
  return formatDateTime(settings.shortDateFormat, value, settings);
}

std::string formatLongTime(DateTime value) {
  const RegionalSettings& settings = regionalSettings();
  return formatDateTime(settings.longTimeFormat, value, settings);
}

// The colons here still become settings.timeSeparator. With no marker in this format, the hours
// come out on the 24-hour clock.
std::string formatTime24(DateTime value) { return formatDateTime("hh:nn:ss", value); }

// A lone "c" at the top level expands to the short date and, unless the time is midnight, the long
// time.
std::string dateTimeToText(DateTime value) { return formatDateTime("c", value); }

}  // namespace rtl
