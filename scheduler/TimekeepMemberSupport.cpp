// What the event members of TTimekeep2X share: the IniFile test, the events
// node and its listing, the existence test, the stored spelling of a name,
// the lookup of an existing event, the selection of an event, the patching of run-time records and the
// OnError table.
#include <iterator>
#include <optional>
#include <string>

#include "platform/com/bstr.h"
#include "platform/text/ascii.h"
#include "scheduler/KHVAccess.h"
#include "scheduler/LibraryResources.h"
#include "scheduler/TimekeepImpl.h"

namespace {

using namespace timekeep_resources;

// The OnError ids and the string ids of their descriptions, by OnError id.
struct ErrorText {
  TTimekeep2X::ErrorId id;
  StringId text;
};
// RaiseError reads a description as kErrorTexts[Id], so entry i must carry OnError id i, and a new
// id needs its row at its own index.
constexpr ErrorText kErrorTexts[] = {
    {TTimekeep2X::errNoIniFile, IDS_NO_INI_FILE},
    {TTimekeep2X::errEventExists, IDS_EVENT_ALREADY_EXISTS},
    {TTimekeep2X::errNoSuchEvent, IDS_EVENT_DOES_NOT_EXIST},
    {TTimekeep2X::errCaptionInUse, IDS_CAPTION_ALREADY_EXISTS},
    {TTimekeep2X::errDotInName, IDS_DOT_IN_EVENT_NAME},
    {TTimekeep2X::errDotInCaption, IDS_DOT_IN_CAPTION},
    {TTimekeep2X::errReadOnly, IDS_EVENT_READ_ONLY},
    {TTimekeep2X::errPeriodConfigOnly, IDS_EVENT_PERIOD_CONFIG_ONLY},
};

// Checked at compile time: each entry's id equals its index, and the table ends at
// errPeriodConfigOnly, so swapping two rows or leaving one out fails the build.
constexpr bool byErrorId() {
  for (std::size_t i = 0; i < std::size(kErrorTexts); ++i)
    if (kErrorTexts[i].id != static_cast<LONG>(i)) return false;
  return std::size(kErrorTexts) == TTimekeep2X::errPeriodConfigOnly + 1;
}
static_assert(byErrorId(), "kErrorTexts holds every OnError id, indexed by it");

}  // namespace

void TTimekeep2X::RaiseError(ErrorId Id, const std::string& EventName) {
  // An id outside the table is still fired, but with an empty description rather than a read past
  // the table's end.
  const bool known = Id >= 0 && Id < static_cast<LONG>(std::size(kErrorTexts));
  FireError(Id, EventName, known ? LoadText(kErrorTexts[Id].text) : std::string());
}

// True means errNoIniFile has been raised already, so callers only need to stop.
bool TTimekeep2X::IniFileMissing() {
  if (!GetIniFile().empty()) return false;
  RaiseError(errNoIniFile, {});
  return true;
}

std::vector<std::string> TTimekeep2X::StoredEventNames() { return KHVAccess::ListEventNames(Keyhive); }

bool TTimekeep2X::EventNodeExists(const std::string& EventName) { return KHVAccess::EventExists(Keyhive, EventName); }

// Each call lists every event; the first name equal to EventName ignoring ASCII case wins, so
// "backup" yields a stored "Backup", and with no match EventName comes back unchanged.
std::string TTimekeep2X::StoredSpelling(const std::string& EventName) {
  for (const std::string& name : StoredEventNames())
    if (platform::text::equalsIgnoreAsciiCase(name, EventName)) return name;
  return EventName;
}

// On a missing event the error is raised here, and the empty result tells the caller to stop
// without raising it again.
std::optional<std::string> TTimekeep2X::ExistingEvent(const std::string& EventName) {
  if (EventNodeExists(EventName)) return StoredSpelling(EventName);
  RaiseError(errNoSuchEvent, EventName);
  return std::nullopt;
}

KHVAccess::SelectedEvent TTimekeep2X::SelectEventNode(const std::string& EventName) {
  return KHVAccess::SelectedEvent(Keyhive.control(), KHVAccess::EventNode(GetRoot(), EventName));
}

// The IniFile test comes first, so Checks and the lookup never run without one; a Checks that
// returns false ends the call with no error raised here.
std::optional<std::string> TTimekeep2X::OpenEvent(const std::string& EventName, const std::function<bool()>& Checks) {
  if (IniFileMissing()) return std::nullopt;
  if (Checks && !Checks()) return std::nullopt;
  return ExistingEvent(EventName);
}

void TTimekeep2X::OnExistingEvent(
    BSTR EventName,
    const std::function<void(const std::string& Name, const std::string& Stored, const std::string& Node)>& Body) {
  const std::string name = com::bstrToUtf8(EventName);
  const std::optional<std::string> stored = OpenEvent(name);
  if (!stored) return;
  // selected lives until the function returns, so the event stays selected for the whole of Body,
  // which gets the caller's spelling, the stored one and the node.
  const auto selected = SelectEventNode(*stored);
  Body(name, *stored, selected.node());
}

// The order first: the cheaper question, and the one that rules out the
// events of other rows.
bool TTimekeep2X::SelectedEventIsRow(const std::string& Caption, LONG Row) {
  return KHVAccess::ReadOrder() == Row && KHVAccess::ReadCaption() == Caption;
}

// Selects every listed event in turn and visits those whose stored order and caption match; the
// result counts the names listed, not the visits.
std::size_t TTimekeep2X::ForEachEventOfRow(const std::string& Caption, LONG Row,
                                           const std::function<void(const std::string& Name)>& Visit) {
  const std::string root = GetRoot();
  const std::vector<std::string> names = StoredEventNames();
  for (const std::string& name : names) {
    const KHVAccess::SelectedEvent selected(Keyhive.control(), KHVAccess::EventNode(root, name));
    if (SelectedEventIsRow(Caption, Row)) Visit(name);
  }
  return names.size();
}

// Does nothing without FEventRecs and skips null records; the name must match exactly, case
// included, so callers pass the stored spelling.
void TTimekeep2X::PatchRecords(const std::string& EventName, const std::function<void(EventRec&)>& patch) {
  if (!FEventRecs) return;
  for (const auto& record : *FEventRecs)
    if (record && record->Name == EventName) patch(*record);
}
