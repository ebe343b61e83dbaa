// EventLogView: how the Logpane control shows its rows while it has a
// window: a report list filling the window with three columns (time, sender,
// text; the headers are the control's captions), one row per logged event
// with a small round mark of its kind's colour before the time (red for an
// error, blue for information, green for an ordinary event, amber for a
// warning; the mark's tooltip names the kind), the newest row scrolled into
// view. The list is a child of the control's window; the control calls
// destroy() when that window is being destroyed, so the list goes first.
// Single-threaded: UI thread only.
#pragma once
#include <array>
#include <cstddef>
#include <string>

#include <QColor>
#include <QIcon>
#include <QPointer>

#include "logpane/event_log.h"

class QWidget;

namespace ui {
class ListView;
}

namespace logpane {

struct LogLook {
  QColor background;
  QColor text;
  std::string fontName;
  int fontSize = 8;  // points
};

class EventLogView {
 public:
  EventLogView() = default;
  EventLogView(const EventLogView&) = delete;
  EventLogView& operator=(const EventLogView&) = delete;

  // Creates the list inside `parent`, filling it.
  void create(QWidget* parent);
  // Deletes the list at once (its window is going).
  void destroy();
  [[nodiscard]] bool exists() const { return !list_.isNull(); }

  void resize(int width, int height);
  void setCaptions(const std::string& time, const std::string& sender, const std::string& text);
  void setLook(const LogLook& look);

  // Shows every row of the log in place of what was shown.
  void showAll(const EventLog& log);
  // Removes the `count` oldest rows shown.
  void dropOldest(std::size_t count);
  // Appends one row and scrolls it into view.
  void append(const LogRow& row);

 private:
  void addRow(const LogRow& row);
  [[nodiscard]] const QIcon& markOf(LONG kind);

  QPointer<ui::ListView> list_;
  std::array<QIcon, 4> marks_;  // by KindClass, drawn on first use
};

}  // namespace logpane
