#include "scheduler/KHVAccess.h"

#include <cstdio>
#include <utility>

#include "interfaces/keyhive/keyhive_wrapper.h"
#include "platform/com/error_info.h"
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

LONG readInteger(const char* tag) { return tagManager().GetInt(tagPath(tag), -1); }

void writeInteger(const char* tag, LONG value) { (void)tagManager().SetInt(tagPath(tag), value); }

bool readBoolean(const char* tag) { return tagManager().GetBool(tagPath(tag), false); }

void writeBoolean(const char* tag, bool value) { (void)tagManager().SetBool(tagPath(tag), value); }

std::string twoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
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

void CheckCall(const keyhive::KeyhiveWrapper& keyhive, const char* what) {
  const HRESULT hr = keyhive.lastResult();
  if (FAILED(hr)) throw com::ComError(hr, std::string("The Keyhive control failed ") + what);
}

namespace {

std::string checkedRoot(keyhive::KeyhiveWrapper& keyhive) {
  std::string root = keyhive.Root();
  CheckCall(keyhive, "reading Root");
  return root;
}

std::vector<std::string> namesUnder(keyhive::KeyhiveWrapper& keyhive, const std::string& root) {
  const std::string listing = keyhive.Browse(EventsNode(root));
  CheckCall(keyhive, "reading the events");
  return EventNames(listing);
}

}  // namespace

std::vector<std::string> ListEventNames(keyhive::KeyhiveWrapper& keyhive) {
  return namesUnder(keyhive, checkedRoot(keyhive));
}

bool EventExists(keyhive::KeyhiveWrapper& keyhive, std::string_view name) {
  const bool exists = keyhive.Exists(EventNode(checkedRoot(keyhive), name));
  CheckCall(keyhive, "testing an event");
  return exists;
}

bool CaptionInUse(keyhive::KeyhiveWrapper& keyhive, std::string_view caption, std::string_view exceptName) {
  const std::string root = checkedRoot(keyhive);
  bool inUse = false;
  for (const std::string& name : namesUnder(keyhive, root)) {
    if (name == exceptName) continue;
    const SelectedEvent event(keyhive.control(), EventNode(root, name));
    if (ReadCaption() == caption) inUse = true;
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
std::string ReadCommand() { return readText(kCommand); }
LONG ReadFrequency() { return readInteger(kFrequency); }
bool ReadReadOnly() { return readBoolean(kReadOnly); }
bool ReadPeriodConfigOnly() { return readBoolean(kPeriodConfigOnly); }
std::string ReadTime() { return readText(kTime); }
LONG ReadOrder() { return readInteger(kOrder); }
void WriteOrder(LONG value) { writeInteger(kOrder, value); }
bool ReadEnabled() { return readBoolean(kEnabled); }
void WriteEnabled(bool value) { writeBoolean(kEnabled, value); }
LONG ReadPeriod() { return readInteger(kPeriod); }
LONG ReadDayOfWeek() { return readInteger(kDayOfWeek); }
LONG ReadDayOfMonth() { return readInteger(kDayOfMonth); }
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

}  // namespace KHVAccess
