/*
 * Writes one event node's tags through the Keyhive control, each at the path node, dot, tag, and
 * returns whether the store took each write.
 */
#include "scheduler/CheckedTagWriter.h"

#include <utility>

#include "platform/com/error_info.h"
#include "scheduler/KHVAccess.h"

CheckedTagWriter::CheckedTagWriter(keyhive::KeyhiveWrapper& keyhive, std::string eventNode)
    : keyhive_(keyhive), eventNode_(std::move(eventNode)) {}

// A failing call result throws; otherwise the store's own yes or no passes through.
bool CheckedTagWriter::checked(bool written) {
  const HRESULT hr = keyhive_.lastResult();
  if (FAILED(hr)) throw com::ComError(hr, "The Keyhive control failed writing a tag");
  return written;
}

bool CheckedTagWriter::text(const char* tag, std::string_view value) {
  return checked(keyhive_.SetString(path(tag), value));
}

bool CheckedTagWriter::integer(const char* tag, LONG value) { return checked(keyhive_.SetInt(path(tag), value)); }

bool CheckedTagWriter::boolean(const char* tag, bool value) { return checked(keyhive_.SetBool(path(tag), value)); }

// Encoding first means a bad date throws before any write; && stops at the first refused tag.
bool CheckedTagWriter::date(std::string_view dateText) {
  const KHVAccess::DateTags tags = KHVAccess::EncodeDate(dateText);
  return text(KHVAccess::kYear, tags.Year) && text(KHVAccess::kMonth, tags.Month) &&
         text(KHVAccess::kDay, tags.Day);
}
