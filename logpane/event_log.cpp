/*
 * Implements EventLog's bounded queue and its kind and time helpers. append and setCapacity both
 * go through trim, which pops rows from the front until the size fits the capacity. Both return
 * the number dropped, so a view can remove the same count.
 */
#include "logpane/event_log.h"

#include <cstdio>
#include <utility>

namespace logpane {

// For example -5 is an Error, 0 Information, 1 an Event and 7 a Warning.
KindClass kindClass(LONG kind) {
  if (kind < 0) return KindClass::Error;
  if (kind == 0) return KindClass::Information;
  if (kind == 1) return KindClass::Event;
  return KindClass::Warning;
}

const char* kindClassName(KindClass value) {
  switch (value) {
    case KindClass::Error: return "Error";
    case KindClass::Information: return "Information";
    case KindClass::Event: return "Event";
    case KindClass::Warning: return "Warning";
  }
  return "Event";
}

std::string timeStamp(const ui::LocalDateTime& time) {
  char text[48];
  // The modulos keep each field to its width, so 9:05:03.042 gives "09:05:03.042".
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", time.hour % 100, time.minute % 100, time.second % 100,
                time.millisecond % 1000);
  return text;
}

bool EventLog::isValidCapacity(LONG capacity) { return capacity >= 1 && capacity <= kMaximumCapacity; }

std::size_t EventLog::setCapacity(LONG capacity) {
  // Returns 0 and leaves the capacity and rows as they were.
  if (!isValidCapacity(capacity)) return 0;
  capacity_ = capacity;
  return trim();
}

std::size_t EventLog::append(LogRow row) {
  rows_.push_back(std::move(row));
  return trim();
}

const LogRow* EventLog::at(std::size_t index) const { return index < rows_.size() ? &rows_[index] : nullptr; }

std::size_t EventLog::trim() {
  std::size_t dropped = 0;
  while (rows_.size() > static_cast<std::size_t>(capacity_)) {
    rows_.pop_front();
    ++dropped;
  }
  return dropped;
}

}  // namespace logpane
