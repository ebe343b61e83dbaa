#include "scheduler/CheckedTagWriter.h"

#include <cstdio>
#include <utility>

#include "platform/com/error_info.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/text_conversion.h"
#include "scheduler/KHVAccess.h"

namespace {

std::string twoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

CheckedTagWriter::CheckedTagWriter(keyhive::KeyhiveWrapper& keyhive, std::string eventNode)
    : keyhive_(keyhive), eventNode_(std::move(eventNode)) {}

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

bool CheckedTagWriter::date(std::string_view dateText) {
  const rtl::CalendarDate parts = rtl::decodeDate(rtl::textToDate(dateText));
  return text(KHVAccess::kYear, rtl::integerToText(parts.year)) &&
         text(KHVAccess::kMonth, twoDigits(parts.month)) && text(KHVAccess::kDay, twoDigits(parts.day));
}
