// EventLog: the rows of the Logpane control, oldest first, never more than
// its capacity: appending beyond it drops the oldest row, lowering it drops
// as many of the oldest as needed. The rows live here whether or not the
// control has a window; the view only mirrors them.
//
// Kinds: any LONG is accepted and kept as given; for display it falls in one
// of four classes (kindClass): below 0 an error, 0 information, 1 an
// ordinary event, 2 and above a warning.
// Single-threaded: UI thread only.
#pragma once
#include <cstddef>
#include <deque>
#include <string>

#include "platform/com/types.h"
#include "platform/ui/clock.h"

namespace logpane {

enum class KindClass { Error, Information, Event, Warning };

[[nodiscard]] KindClass kindClass(LONG kind);
// "Error", "Information", "Event" or "Warning".
[[nodiscard]] const char* kindClassName(KindClass value);

// "HH:MM:SS.mmm", 24-hour clock.
[[nodiscard]] std::string timeStamp(const ui::LocalDateTime& time);

struct LogRow {
  LONG kind = 0;
  std::string sender;
  std::string text;
  std::string time;  // timeStamp() of the moment the row was logged
};

class EventLog {
 public:
  static constexpr LONG kDefaultCapacity = 1000;
  static constexpr LONG kMaximumCapacity = 100000;

  // 1 to kMaximumCapacity.
  [[nodiscard]] static bool isValidCapacity(LONG capacity);

  [[nodiscard]] LONG capacity() const { return capacity_; }
  // Sets a valid capacity (an invalid one is ignored and drops nothing);
  // returns the number of oldest rows dropped to fit it.
  std::size_t setCapacity(LONG capacity);

  // Appends a row; returns the number of oldest rows dropped (0 or 1).
  std::size_t append(LogRow row);

  [[nodiscard]] std::size_t size() const { return rows_.size(); }
  // Row `index` (0 the oldest), or null when there is none.
  [[nodiscard]] const LogRow* at(std::size_t index) const;
  [[nodiscard]] const std::deque<LogRow>& rows() const { return rows_; }

 private:
  std::size_t trim();

  std::deque<LogRow> rows_;
  LONG capacity_ = kDefaultCapacity;
};

}  // namespace logpane
