#include "scheduler/KHVAccess.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "interfaces/keyhive/keyhive_wrapper.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/text_conversion.h"

namespace KHVAccess {
namespace {

struct Selection {
  IDispatch* tagManager = nullptr;  // not owned
  std::string prefix;
};

Selection& selection() {
  static Selection current;
  return current;
}

// The innermost live SelectedEvent; each links to the one around it.
SelectedEvent*& innermostScope() {
  static SelectedEvent* innermost = nullptr;
  return innermost;
}

std::string tagPath(const char* tag) { return selection().prefix + "." + tag; }

// A wrapper of the selected control for one call (null when none is selected).
keyhive::KeyhiveWrapper tagManager() { return keyhive::KeyhiveWrapper(selection().tagManager); }

std::string readText(const char* tag) {
  keyhive::KeyhiveWrapper keyhive = tagManager();
  std::string value = keyhive.GetString(tagPath(tag), kMissing);
  return SUCCEEDED(keyhive.lastResult()) ? value : std::string(kMissing);
}

void writeText(const char* tag, std::string_view value) { (void)tagManager().SetString(tagPath(tag), value); }

LONG readInteger(const char* tag) { return tagManager().GetInt(tagPath(tag), -1); }

void writeInteger(const char* tag, LONG value) { (void)tagManager().SetInt(tagPath(tag), value); }

bool readBoolean(const char* tag) { return tagManager().GetBool(tagPath(tag), false); }

void writeBoolean(const char* tag, bool value) { (void)tagManager().SetBool(tagPath(tag), value); }

std::string twoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// The event names of a control's events node, with the Root they are under;
// nothing when the Root cannot be read.
std::optional<std::pair<std::string, std::vector<std::string>>> listedEvents(IDispatch* keyhive) {
  keyhive::KeyhiveWrapper control(keyhive);
  std::string root = control.Root();
  if (FAILED(control.lastResult())) return std::nullopt;
  std::vector<std::string> names = EventNames(control.Browse(EventsNode(root)));
  return std::make_pair(std::move(root), std::move(names));
}

}  // namespace

DateTags EncodeDate(std::string_view date) {
  const rtl::CalendarDate parts = rtl::decodeDate(rtl::textToDate(date));
  return {rtl::integerToText(parts.year), twoDigits(parts.month), twoDigits(parts.day)};
}

std::string EventsNode(std::string_view root) {
  return root.empty() ? std::string("Events") : std::string(root) + ".Events";
}

std::string EventNode(std::string_view root, std::string_view name) {
  return EventsNode(root) + "." + std::string(name);
}

bool UnusableEventName(std::string_view name) {
  return name.empty() || name == kMissing || name.find_first_of(";:") != std::string_view::npos;
}

std::vector<std::string> EventNames(std::string_view listing) {
  std::vector<std::string> names;
  std::size_t start = listing.find(';');
  while (start != std::string_view::npos) {
    const std::size_t end = listing.find(';', start + 1);
    if (end == std::string_view::npos) break;  // text after the last ";"
    if (end > start + 1) names.emplace_back(listing.substr(start + 1, end - start - 1));
    start = end;
  }
  return names;
}

std::vector<std::string> ListEventNames(IDispatch* keyhive) {
  auto listed = listedEvents(keyhive);
  return listed ? std::move(listed->second) : std::vector<std::string>();
}

bool EventExists(IDispatch* keyhive, std::string_view name) {
  keyhive::KeyhiveWrapper control(keyhive);
  const std::string root = control.Root();
  if (FAILED(control.lastResult())) return false;
  return control.Exists(EventNode(root, name));
}

bool CaptionInUse(IDispatch* keyhive, std::string_view caption, std::string_view exceptName) {
  const auto listed = listedEvents(keyhive);
  if (!listed) return false;
  bool inUse = false;
  for (const std::string& name : listed->second) {
    const SelectedEvent event(keyhive, EventNode(listed->first, name));
    if (ReadCaption() == caption && name != exceptName) inUse = true;
  }
  return inUse;
}

void SelectEvent(IDispatch* tagManager, std::string_view prefix) {
  selection().tagManager = tagManager;
  selection().prefix = std::string(prefix);
}

SelectedEvent::SelectedEvent(IDispatch* tagManager, std::string_view prefix)
    : node_(prefix),
      outerTagManager_(selection().tagManager),
      outerPrefix_(selection().prefix),
      outer_(innermostScope()) {
  innermostScope() = this;
  SelectEvent(tagManager, prefix);
}

SelectedEvent::~SelectedEvent() {
  innermostScope() = outer_;
  selection().tagManager = outerTagManager_;
  selection().prefix = std::move(outerPrefix_);
}

IDispatch* CurrentTagManager() { return selection().tagManager; }

const std::string& CurrentPrefix() { return selection().prefix; }

void ReleaseTagManager(IDispatch* tagManager) {
  if (!tagManager) return;
  if (selection().tagManager == tagManager) selection().tagManager = nullptr;
  // Nor may a scope that ends later put it back.
  for (SelectedEvent* scope = innermostScope(); scope; scope = scope->outer_)
    if (scope->outerTagManager_ == tagManager) scope->outerTagManager_ = nullptr;
}

std::string ReadCaption() { return readText(kCaption); }
void WriteCaption(std::string_view value) { writeText(kCaption, value); }
std::string ReadCommand() { return readText(kCommand); }
void WriteCommand(std::string_view value) { writeText(kCommand, value); }
LONG ReadFrequency() { return readInteger(kFrequency); }
void WriteFrequency(LONG value) { writeInteger(kFrequency, value); }
bool ReadReadOnly() { return readBoolean(kReadOnly); }
void WriteReadOnly(bool value) { writeBoolean(kReadOnly, value); }
bool ReadPeriodConfigOnly() { return readBoolean(kPeriodConfigOnly); }
void WritePeriodConfigOnly(bool value) { writeBoolean(kPeriodConfigOnly, value); }
std::string ReadTime() { return readText(kTime); }
void WriteTime(std::string_view value) { writeText(kTime, value); }
LONG ReadOrder() { return readInteger(kOrder); }
void WriteOrder(LONG value) { writeInteger(kOrder, value); }
bool ReadEnabled() { return readBoolean(kEnabled); }
void WriteEnabled(bool value) { writeBoolean(kEnabled, value); }
LONG ReadPeriod() { return readInteger(kPeriod); }
void WritePeriod(LONG value) { writeInteger(kPeriod, value); }
LONG ReadDayOfWeek() { return readInteger(kDayOfWeek); }
void WriteDayOfWeek(LONG value) { writeInteger(kDayOfWeek, value); }
LONG ReadDayOfMonth() { return readInteger(kDayOfMonth); }
void WriteDayOfMonth(LONG value) { writeInteger(kDayOfMonth, value); }
std::string ReadText(const char* tag) { return readText(tag); }
LONG ReadInteger(const char* tag) { return readInteger(tag); }

std::string ReadDate() {
  const std::string day = readText(kDay);
  const std::string month = readText(kMonth);
  const std::string year = readText(kYear);
  if (day == kMissing || month == kMissing || year == kMissing) return {};
  const int d = rtl::textToInteger(day);
  const int m = rtl::textToInteger(month);
  const int y = rtl::textToInteger(year);
  return rtl::formatShortDate(rtl::encodeDate(y, m, d));
}

void WriteDate(std::string_view date) {
  const DateTags tags = EncodeDate(date);
  writeText(kYear, tags.Year);
  writeText(kMonth, tags.Month);
  writeText(kDay, tags.Day);
}

}  // namespace KHVAccess
