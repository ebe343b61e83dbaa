#include "platform/rtl/text_conversion.h"

#include "platform/rtl/clock.h"
#include "platform/rtl/errors.h"
#include "platform/rtl/regional_settings.h"
#include "platform/text/ascii.h"

namespace rtl {
namespace {

using platform::text::isDecimalDigit;

// Dates, times and integers are read with spaces (not tabs) around their parts.
std::string_view trimSpaces(std::string_view text) { return platform::text::trimmed(text, " "); }

// Reads a text left to right; every scan skips the blanks in front of what
// it looks for.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // A number of one to maxDigits digits; digits tells how many were read.
  bool number(int maxDigits, int& value, int& digits) {
    skipBlanks();
    value = 0;
    digits = 0;
    while (at_ < text_.size() && isDecimalDigit(text_[at_])) {
      if (++digits > maxDigits) return false;
      value = value * 10 + (text_[at_++] - '0');
    }
    return digits > 0;
  }

  // A separator; one that is all blanks is matched by the blanks skipped.
  bool separator(std::string_view separator) {
    const std::size_t before = at_;
    skipBlanks();
    const std::string_view word = trimSpaces(separator);
    if (word.empty()) return at_ > before;
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  // A word compared without regard to the case of A to Z.
  bool word(std::string_view word) {
    skipBlanks();
    if (word.empty() || !platform::text::startsWithIgnoreAsciiCase(text_.substr(at_), word)) return false;
    at_ += word.size();
    return true;
  }

  bool atEnd() {
    skipBlanks();
    return at_ == text_.size();
  }

 private:
  void skipBlanks() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// The order of the day, month and year numbers: the letters d, m and y as
// they first appear in the format outside quotes; letters the format lacks
// follow in the order d, m, y.
std::string dateOrder(std::string_view format) {
  std::string order;
  char quote = 0;
  for (char c : format) {
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      continue;
    }
    const char letter = platform::text::asciiLower(c);
    if ((letter == 'd' || letter == 'm' || letter == 'y') && order.find(letter) == std::string::npos)
      order += letter;
  }
  for (char letter : {'d', 'm', 'y'})
    if (order.find(letter) == std::string::npos) order += letter;
  return order;
}

// Whether the marker is one of the settings' and which.
enum class Marker { none, morning, afternoon };

Marker scanMarker(Scanner& scanner, const RegionalSettings& settings) {
  if (settings.amString.empty() || settings.pmString.empty()) return Marker::none;
  // The longer marker first, in case one begins with the other.
  const bool pmFirst = settings.pmString.size() > settings.amString.size();
  const std::string& first = pmFirst ? settings.pmString : settings.amString;
  const std::string& second = pmFirst ? settings.amString : settings.pmString;
  if (scanner.word(first)) return pmFirst ? Marker::afternoon : Marker::morning;
  if (scanner.word(second)) return pmFirst ? Marker::morning : Marker::afternoon;
  return Marker::none;
}

}  // namespace

int windowedYear(int year, int currentYear) {
  const int base = currentYear - 50;
  year += base / 100 * 100;
  if (year < base) year += 100;
  return year;
}

std::optional<int> tryTextToInteger(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return platform::text::parseDecimalInteger(text.substr(first == std::string_view::npos ? text.size() : first));
}

int textToInteger(std::string_view text) {
  if (std::optional<int> value = tryTextToInteger(text)) return *value;
  throw ConversionError(MessageId::invalidInteger, text);
}

std::string integerToText(int value) { return std::to_string(value); }

std::optional<DateTime> tryTextToDate(std::string_view text) {
  const RegionalSettings& settings = regionalSettings();
  Scanner scanner(text);
  int numbers[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int count = 0;
  while (count < 3) {
    if (count > 0 && !scanner.separator(settings.dateSeparator)) break;
    if (!scanner.number(4, numbers[count], digits[count])) return std::nullopt;
    ++count;
  }
  if (count < 2 || !scanner.atEnd()) return std::nullopt;

  std::string order = dateOrder(settings.shortDateFormat);
  const int currentYear = decodeDate(now()).year;
  int year = currentYear;
  if (count == 2) order.erase(order.find('y'), 1);
  int month = 0;
  int day = 0;
  for (int i = 0; i < count; ++i) {
    switch (order[static_cast<std::size_t>(i)]) {
      case 'd': day = numbers[i]; break;
      case 'm': month = numbers[i]; break;
      default:
        year = digits[i] <= 2 ? windowedYear(numbers[i], currentYear) : numbers[i];
        break;
    }
  }
  DateTime result = 0;
  if (!tryEncodeDate(year, month, day, result)) return std::nullopt;
  return result;
}

DateTime textToDate(std::string_view text) {
  if (std::optional<DateTime> value = tryTextToDate(text)) return *value;
  throw ConversionError(MessageId::invalidDate, text);
}

std::optional<DateTime> tryTextToTime(std::string_view text) {
  const RegionalSettings& settings = regionalSettings();
  Scanner scanner(text);
  Marker marker = scanMarker(scanner, settings);
  int hour = 0;
  int minute = 0;
  int second = 0;
  int digits = 0;
  if (!scanner.number(2, hour, digits) || !scanner.separator(settings.timeSeparator) ||
      !scanner.number(2, minute, digits))
    return std::nullopt;
  if (scanner.separator(settings.timeSeparator) && !scanner.number(2, second, digits))
    return std::nullopt;
  if (marker == Marker::none) marker = scanMarker(scanner, settings);
  if (!scanner.atEnd()) return std::nullopt;
  if (marker != Marker::none) {
    if (hour < 1 || hour > 12) return std::nullopt;
    hour %= 12;
    if (marker == Marker::afternoon) hour += 12;
  }
  DateTime result = 0;
  if (!tryEncodeTime(hour, minute, second, 0, result)) return std::nullopt;
  return result;
}

DateTime textToTime(std::string_view text) {
  if (std::optional<DateTime> value = tryTextToTime(text)) return *value;
  throw ConversionError(MessageId::invalidTime, text);
}

}  // namespace rtl
