/*
 * Reads and writes the Keyhive event store. A file-static Selection holds the control and the
 * event prefix that every tag reader and writer uses. SelectedEvent scopes save and restore that
 * selection, linked as a stack through innermostScope. Each tag call goes through selectedCall,
 * which gives the tag's default when no control is selected; otherwise it makes one wrapped call
 * and checks it with CheckCall. Functions that take a caller's control read Root first where they
 * need the events node. ScheduleTags keeps each schedule tag after its first read.
 */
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

// The one library-wide selection; prefix is the event node path that tagPath puts in front of each
// tag name.
struct Selection {
  IDispatch* tagManager = nullptr;  // not owned
  std::string prefix;
};

// A function-local static is built at first use, so its state does not depend on the order in
// which static objects are initialised.
Selection& selection() {
  static Selection current;
  return current;
}

// The innermost live SelectedEvent; each links to the one around it.
SelectedEvent*& innermostScope() {
  static SelectedEvent* innermost = nullptr;
  return innermost;
}

// Example: prefix "Events.Backup" and tag "Time" give "Events.Backup.Time".
std::string tagPath(const char* tag) { return selection().prefix + "." + tag; }

// A wrapper of the selected control for one call (null when none is selected).
keyhive::KeyhiveWrapper tagManager() { return keyhive::KeyhiveWrapper(selection().tagManager); }

// One call of the selected control, checked: its answer, or `none` when no
// control is selected.
template <class T, class Call>
T selectedCall(T none, const char* what, Call call) {
  // Tested before a wrapper is made, so no call reaches a null control and CheckCall never runs
  // for one.
  if (!selection().tagManager) return none;
  keyhive::KeyhiveWrapper keyhive = tagManager();
  T value = call(keyhive);
  // The check comes after the call, so a failed call throws com::ComError and its value is never
  // returned.
  CheckCall(keyhive, what);
  return value;
}

std::string readText(const char* tag) {
  // kMissing is both the default handed to the control and the answer with no selection, so
  // callers test one text for both cases.
  return selectedCall(std::string(kMissing), "reading a tag",
                      [&](keyhive::KeyhiveWrapper& k) { return k.GetString(tagPath(tag), kMissing); });
}

LONG readInteger(const char* tag) {
  return selectedCall(LONG{-1}, "reading a tag", [&](keyhive::KeyhiveWrapper& k) { return k.GetInt(tagPath(tag), -1); });
}

bool readBoolean(const char* tag) {
  return selectedCall(false, "reading a tag", [&](keyhive::KeyhiveWrapper& k) { return k.GetBool(tagPath(tag), false); });
}

bool writeText(const char* tag, std::string_view value) {
  return selectedCall(false, "writing a tag", [&](keyhive::KeyhiveWrapper& k) { return k.SetString(tagPath(tag), value); });
}

bool writeInteger(const char* tag, LONG value) {
  return selectedCall(false, "writing a tag", [&](keyhive::KeyhiveWrapper& k) { return k.SetInt(tagPath(tag), value); });
}

bool writeBoolean(const char* tag, bool value) {
  return selectedCall(false, "writing a tag", [&](keyhive::KeyhiveWrapper& k) { return k.SetBool(tagPath(tag), value); });
}

std::string twoDigits(int value) {
  char text[16];
  // Example: 7 gives "07", and a value of 100 or more keeps all its digits; 16 bytes hold any int.
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

DateTags EncodeDate(std::string_view date) {
  const rtl::CalendarDate parts = rtl::decodeDate(rtl::textToDate(date));
  // The year is written without padding, and month 3 and day 9 become "03" and "09".
  return {rtl::integerToText(parts.year), twoDigits(parts.month), twoDigits(parts.day)};
}

std::string EventsNode(std::string_view root) {
  // An empty root gives "Events"; root "Site" gives "Site.Events".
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
  // Example: "x;a;;b;tail" starts at the first ";", yields "a", skips the empty run, yields "b",
  // and stops because "tail" has no closing ";".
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
  // FAILED tests only the severity bit, so success codes other than S_OK do not throw.
  if (FAILED(hr)) throw com::ComError(hr, std::string("The Keyhive control failed ") + what);
}

std::string IniFile(keyhive::KeyhiveWrapper& keyhive) {
  std::string value = keyhive.IniFile();
  CheckCall(keyhive, "reading IniFile");
  return value;
}

void SetIniFile(keyhive::KeyhiveWrapper& keyhive, std::string_view value) {
  keyhive.SetIniFile(value);
  CheckCall(keyhive, "setting IniFile");
}

std::string Root(keyhive::KeyhiveWrapper& keyhive) {
  std::string value = keyhive.Root();
  CheckCall(keyhive, "reading Root");
  return value;
}

void SetRoot(keyhive::KeyhiveWrapper& keyhive, std::string_view value) {
  keyhive.SetRoot(value);
  CheckCall(keyhive, "setting Root");
}

namespace {

std::string listingUnder(keyhive::KeyhiveWrapper& keyhive, const std::string& root) {
  // Takes a root the caller has already read, so CaptionInUse can use one Root read for the
  // listing and for every event node.
  std::string listing = keyhive.Browse(EventsNode(root));
  CheckCall(keyhive, "reading the events");
  return listing;
}

}  // namespace

// Root is read and checked first, so a failed Root read throws before Browse is called.
std::string EventsListing(keyhive::KeyhiveWrapper& keyhive) { return listingUnder(keyhive, Root(keyhive)); }

std::vector<std::string> ListEventNames(keyhive::KeyhiveWrapper& keyhive) { return EventNames(EventsListing(keyhive)); }

bool EventExists(keyhive::KeyhiveWrapper& keyhive, std::string_view name) {
  const bool exists = keyhive.Exists(EventNode(Root(keyhive), name));
  CheckCall(keyhive, "testing an event");
  return exists;
}

bool AddEventNode(keyhive::KeyhiveWrapper& keyhive, std::string_view node) {
  const bool added = keyhive.AddNode(node);
  CheckCall(keyhive, "adding an event");
  return added;
}

bool DeleteEventNode(keyhive::KeyhiveWrapper& keyhive, std::string_view node) {
  const bool deleted = keyhive.DeleteNode(node);
  CheckCall(keyhive, "deleting an event");
  return deleted;
}

OneWrite::OneWrite(keyhive::KeyhiveWrapper& keyhive) {
  const std::string file = IniFile(keyhive);
  // An empty IniFile leaves group_ empty, and commit then reports true without writing anything.
  if (!file.empty()) group_.emplace(file);
}

// Only a Failed result counts as failure; any other write result is success.
bool OneWrite::commit() { return !group_ || group_->commit() != profile::WriteResult::Failed; }

bool CaptionInUse(keyhive::KeyhiveWrapper& keyhive, std::string_view caption, std::string_view exceptName) {
  // One state of the file for the whole walk, looked at once.
  const profile::ConsistentReads reads;
  const std::string root = Root(keyhive);
  bool inUse = false;
  // Root is read once and reused for the listing and for each event node, so every name resolves
  // under the same root.
  for (const std::string& name : EventNames(listingUnder(keyhive, root))) {
    if (name == exceptName) continue;
    // The scope selects each event only for this iteration and restores the outer selection when
    // it ends, so the caller's selection is the same after the walk.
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
  // Linking in before selecting makes this scope's saved control reachable by ReleaseTagManager
  // for as long as it lives.
  innermostScope() = this;
  SelectEvent(tagManager, prefix);
}

SelectedEvent::~SelectedEvent() {
  // Restoring depends on scopes ending innermost first, as automatic objects do; otherwise the
  // stack and the selection would go out of step.
  innermostScope() = outer_;
  selection().tagManager = outerTagManager_;
  selection().prefix = std::move(outerPrefix_);
}

IDispatch* CurrentTagManager() { return selection().tagManager; }

const std::string& CurrentPrefix() { return selection().prefix; }

void ReleaseTagManager(IDispatch* tagManager) {
  // A null control matches nothing and is ignored.
  if (!tagManager) return;
  if (selection().tagManager == tagManager) selection().tagManager = nullptr;
  // Nor may a scope that ends later put it back.
  for (SelectedEvent* scope = innermostScope(); scope; scope = scope->outer_)
    if (scope->outerTagManager_ == tagManager) scope->outerTagManager_ = nullptr;
}

std::string ReadCaption() { return readText(kCaption); }
bool WriteCaption(std::string_view value) { return writeText(kCaption, value); }
std::string ReadCommand() { return readText(kCommand); }
bool WriteCommand(std::string_view value) { return writeText(kCommand, value); }
LONG ReadFrequency() { return readInteger(kFrequency); }
bool WriteFrequency(LONG value) { return writeInteger(kFrequency, value); }
bool ReadReadOnly() { return readBoolean(kReadOnly); }
bool WriteReadOnly(bool value) { return writeBoolean(kReadOnly, value); }
bool ReadPeriodConfigOnly() { return readBoolean(kPeriodConfigOnly); }
bool WritePeriodConfigOnly(bool value) { return writeBoolean(kPeriodConfigOnly, value); }
std::string ReadTime() { return readText(kTime); }
bool WriteTime(std::string_view value) { return writeText(kTime, value); }
LONG ReadOrder() { return readInteger(kOrder); }
bool WriteOrder(LONG value) { return writeInteger(kOrder, value); }
bool ReadEnabled() { return readBoolean(kEnabled); }
bool WriteEnabled(bool value) { return writeBoolean(kEnabled, value); }
LONG ReadPeriod() { return readInteger(kPeriod); }
bool WritePeriod(LONG value) { return writeInteger(kPeriod, value); }
LONG ReadDayOfWeek() { return readInteger(kDayOfWeek); }
bool WriteDayOfWeek(LONG value) { return writeInteger(kDayOfWeek, value); }
LONG ReadDayOfMonth() { return readInteger(kDayOfMonth); }
bool WriteDayOfMonth(LONG value) { return writeInteger(kDayOfMonth, value); }
std::string ReadText(const char* tag) { return readText(tag); }

LONG ReadInteger(const char* tag) { return readInteger(tag); }
bool WriteText(const char* tag, std::string_view value) { return writeText(tag, value); }
bool WriteInteger(const char* tag, LONG value) { return writeInteger(tag, value); }
bool WriteBoolean(const char* tag, bool value) { return writeBoolean(tag, value); }

bool WriteDate(std::string_view value) {
  const DateTags tags = EncodeDate(value);
  // && stops at the first refused write, so a refused Year leaves Month and Day unwritten;
  // EncodeDate runs first, so a bad date throws before any write.
  return writeText(kYear, tags.Year) && writeText(kMonth, tags.Month) && writeText(kDay, tags.Day);
}

namespace {

template <class T, class Read>
T remembered(std::optional<T>& value, Read read) {
  // A read that throws never assigns, so the optional stays empty and the next use reads again.
  if (!value) value = read();
  return *value;
}

}  // namespace

// Each getter uses the selection current at its first call only; later changes of the selection
// are not seen.
LONG ScheduleTags::Period() { return remembered(period_, ReadPeriod); }
std::string ScheduleTags::Date() { return remembered(date_, ReadDate); }
std::string ScheduleTags::Time() { return remembered(time_, ReadTime); }
LONG ScheduleTags::DayOfWeek() { return remembered(dayOfWeek_, ReadDayOfWeek); }
LONG ScheduleTags::DayOfMonth() { return remembered(dayOfMonth_, ReadDayOfMonth); }

std::string ReadDate() {
  // A tag that reads "ERROR" decides the result: the tags after it are not
  // asked for.
  const std::string day = readText(kDay);
  if (day == kMissing) return {};
  const std::string month = readText(kMonth);
  if (month == kMissing) return {};
  const std::string year = readText(kYear);
  if (year == kMissing) return {};
  // The texts are converted only after all three reads succeed, so a conversion error throws with
  // no further calls to the store.
  const int d = rtl::textToInteger(day);
  const int m = rtl::textToInteger(month);
  const int y = rtl::textToInteger(year);
  return rtl::formatShortDate(rtl::encodeDate(y, m, d));
}

}  // namespace KHVAccess
