/*
 * Turns a QDateTimeEdit's line edit into a row of fields that keys and clicks select, type into or
 * step, writing each change back to the editor's date and time. formatChanged splits the display
 * format into parts and lists the editable ones; render rebuilds the text from the editor's value
 * and records each field's span for the mouse filter. Typed digits wait in pending_ until the
 * field is complete, a separator or a move commits them, or focus leaves. wantedDay_ remembers the
 * day asked for across shorter months.
 */
#include "platform/ui/picker_fields.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <cstdlib>

#include "platform/rtl/text_conversion.h"
#include "platform/ui/clock.h"

namespace ui {
namespace {

// Wraps cyclically, also from below: wrap(0, 1, 12) gives 12 and wrap(13, 1, 12) gives 1.
int wrap(int value, int low, int high) {
  const int span = high - low + 1;
  return low + ((value - low) % span + span) % span;
}

// A key that the editor and the dialog around it keep: focus moves, the
// default and cancel buttons, the calendar, shortcuts.
bool passesThrough(const QKeyEvent& event) {
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return true;
  const int key = event.key();
  return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter ||
         key == Qt::Key_Escape || (key >= Qt::Key_F1 && key <= Qt::Key_F35);
}

}  // namespace

// The editor's value signal keeps wantedDay_ and the shown text in step with every change of the
// editor's date and time.
PickerFields::PickerFields(QDateTimeEdit* edit, QLineEdit* line) : QObject(edit), edit_(edit), line_(line) {
  line_->installEventFilter(this);
  QObject::connect(edit_, &QDateTimeEdit::dateTimeChanged, this, [this] { valueChanged(); });
  wantedDay_ = edit_->date().day();
  formatChanged();
}

// The display format split into fields and the text between them, as Qt
// reads it: quoted text as it is ('' a quote), the letters in runs.
void PickerFields::formatChanged() {
  parts_.clear();
  const QString format = edit_->displayFormat();
  auto text = [this](const QString& t) {
    if (!parts_.empty() && parts_.back().kind == Kind::Text)
      parts_.back().text += t;
    else
      parts_.push_back({Kind::Text, t});
  };
  for (qsizetype i = 0; i < format.size();) {
    const QChar c = format[i];
    // Inside quotes, a doubled quote adds one quote and a single quote closes the text.
    if (c == QLatin1Char('\'')) {
      QString quoted;
      qsizetype j = i + 1;
      while (j < format.size()) {
        if (format[j] == QLatin1Char('\'')) {
          if (j + 1 < format.size() && format[j + 1] == QLatin1Char('\'')) {
            quoted += QLatin1Char('\'');
            j += 2;
            continue;
          }
          break;
        }
        quoted += format[j++];
      }
      // An empty quoted pair stands for one quote; an unclosed quote takes the rest of the format,
      // and the step below then ends the loop.
      text(j == i + 1 && j < format.size() ? QStringLiteral("'") : quoted);
      i = j + 1;
      continue;
    }
    qsizetype run = 1;
    while (i + run < format.size() && format[i + run] == c) ++run;
    const QString code = format.mid(i, run);
    Kind kind = Kind::Text;
    switch (c.unicode()) {
      // Runs of a length that has no field here, such as ddd or yyy, become text parts.
      case 'd': kind = run <= 2 ? Kind::Day : Kind::Text; break;
      case 'M': kind = run <= 2 ? Kind::Month : Kind::Text; break;
      case 'y': kind = run == 2 ? Kind::ShortYear : run == 4 ? Kind::Year : Kind::Text; break;
      case 'H': kind = run <= 2 ? Kind::Hour : Kind::Text; break;
      case 'h': kind = run <= 2 ? Kind::Hour12 : Kind::Text; break;
      case 'm': kind = run <= 2 ? Kind::Minute : Kind::Text; break;
      case 's': kind = run <= 2 ? Kind::Second : Kind::Text; break;
      case 'z': kind = run == 1 || run == 3 ? Kind::Milliseconds : Kind::Text; break;
      case 'A':
      case 'a': {
        const bool withP = i + 1 < format.size() && format[i + 1] == (c == QLatin1Char('A') ? QLatin1Char('P') : QLatin1Char('p'));
        parts_.push_back({Kind::Marker, withP ? format.mid(i, 2) : QString(c)});
        i += withP ? 2 : 1;
        continue;
      }
      default: break;
    }
    if (kind == Kind::Text)
      text(code);
    else
      parts_.push_back({kind, code});
    i += run;
  }
  // "h" is of the 12-hour clock only beside a marker.
  const bool twelveHour =
      std::any_of(parts_.begin(), parts_.end(), [](const Part& part) { return part.kind == Kind::Marker; });
  for (Part& part : parts_)
    if (part.kind == Kind::Hour12 && !twelveHour) part.kind = Kind::Hour;
  // fields_ lists the part indices of the editable parts in text order; current_ and spans_ are
  // indexed by it.
  fields_.clear();
  for (int p = 0; p < static_cast<int>(parts_.size()); ++p)
    if (editable(parts_[p])) fields_.push_back(p);
  // Keeps current_ inside the new list: 4 with three fields becomes 2, and no fields gives 0.
  current_ = std::clamp(current_, 0, std::max(0, static_cast<int>(fields_.size()) - 1));
  pending_.clear();
  typed_ = false;
  render();
}

bool PickerFields::editable(const Part& part) const {
  return part.kind != Kind::Text && part.kind != Kind::Milliseconds;
}

const PickerFields::Part* PickerFields::selectedPart() const {
  return fields_.empty() ? nullptr : &parts_[fields_[current_]];
}

PickerFields::Moment PickerFields::moment() const {
  const QDate d = edit_->date();
  const QTime t = edit_->time();
  return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

void PickerFields::write(const Moment& m, bool keepWantedDay) {
  const QDate date(m.year, m.month, m.day);
  const QTime time(m.hour, m.minute, m.second);
  // While the flag is set, valueChanged leaves wantedDay_ alone; only the parts that differ are
  // set.
  keepWantedDay_ = keepWantedDay;
  if (date != edit_->date()) edit_->setDate(date);
  if (time != edit_->time()) edit_->setTime(time);
  keepWantedDay_ = false;
}

int PickerFields::lowest(Kind kind) {
  return kind == Kind::Month || kind == Kind::Day || kind == Kind::Hour12 ? 1 : 0;
}
int PickerFields::largest(Kind kind) {
  switch (kind) {
    case Kind::Year: return 9999;
    case Kind::ShortYear: return 99;
    case Kind::Month: return 12;
    case Kind::Day: return 31;  // of some month
    case Kind::Hour: return 23;
    case Kind::Hour12: return 12;
    default: return 59;
  }
}

PickerFields::Moment PickerFields::inMonth(Moment m, int year, int month) const {
  m.year = year;
  m.month = month;
  // The day asked for last, cut to the month's length: wanted day 31 moved to February 2023 gives
  // 28, and moved on to March gives 31 again.
  m.day = std::min(wantedDay_ > 0 ? wantedDay_ : m.day, QDate(year, month, 1).daysInMonth());
  return m;
}

bool PickerFields::take(const Part& part, int value, int digits) {
  // Out-of-range values are refused and nothing is written, so month 13 or day 0 is dropped and
  // the caller keeps the field.
  if (value < lowest(part.kind) || value > largest(part.kind)) return false;
  Moment m = moment();
  switch (part.kind) {
    case Kind::Year:
    case Kind::ShortYear: {
      // A short year keeps the current century: 2024 with 7 typed becomes 2007. A four-digit field
      // given one or two digits goes through rtl::windowedYear with the current year; years
      // outside the editor's range are refused.
      int year = m.year / 100 * 100 + value;
      if (part.kind == Kind::Year) year = digits <= 2 ? rtl::windowedYear(value, localNow().year) : value;
      if (year < edit_->minimumDate().year() || year > edit_->maximumDate().year()) return false;
      write(inMonth(m, year, m.month), true);
      return true;
    }
    case Kind::Month: write(inMonth(m, m.year, value), true); return true;
    case Kind::Day:
      // A shorter month shows its last day until a later month gives the day
      // back.
      m.day = std::min(value, QDate(m.year, m.month, 1).daysInMonth());
      write(m, false);
      // Set after write, because write's change signal would otherwise replace it with the clamped
      // day.
      wantedDay_ = value;
      return true;
    case Kind::Hour: m.hour = value; break;
    // Keeps the half of the day: at 15:00 typing 3 gives 15 and typing 12 gives 12; at 09:00
    // typing 12 gives 0.
    case Kind::Hour12: m.hour = value % 12 + (m.hour >= 12 ? 12 : 0); break;
    case Kind::Minute: m.minute = value; break;
    case Kind::Second: m.second = value; break;
    default: return false;
  }
  write(m, false);
  return true;
}

void PickerFields::digit(int value) {
  const Part* part = selectedPart();
  if (!part || part->kind == Kind::Marker) return;
  typed_ = true;
  pending_ += QChar(u'0' + value);
  const bool fourDigits = part->kind == Kind::Year;
  // A field is complete with its last digit, or with a first digit that no
  // value of two digits starts with.
  const bool complete = pending_.size() == (fourDigits ? 4 : 2) ||
                        (!fourDigits && pending_.size() == 1 && value * 10 > largest(part->kind));
  // For a month, 2 completes at once (20 > 12) while 1 waits for a second digit; a four-digit year
  // always waits for four digits.
  if (complete) {
    const int typed = pending_.toInt();
    const int digits = static_cast<int>(pending_.size());
    pending_.clear();
    // A refused value is dropped and the field stays selected; an accepted one moves to the next
    // field, except from the last.
    if (take(*part, typed, digits) && current_ + 1 < static_cast<int>(fields_.size())) select(current_ + 1);
  }
  render();
}

// c is one of the format's separators: the field being typed is done, its
// digits are taken and the next field is selected. Before a digit is typed
// into the field (as right after the last one moved on) it is passed over.
void PickerFields::separator(QChar c) {
  if (!typed_) return;
  if (std::none_of(parts_.begin(), parts_.end(),
                   [c](const Part& part) { return part.kind == Kind::Text && part.text.contains(c); }))
    return;
  takePending();
  if (current_ + 1 < static_cast<int>(fields_.size())) select(current_ + 1);
  typed_ = false;
  render();
}

void PickerFields::marker(QChar c) {
  const QLocale locale = edit_->locale();
  Moment m = moment();
  // Only the first letter counts, case-insensitively, against the locale's AM and PM texts; a
  // letter matching neither text, or the half already shown, changes nothing.
  auto startsWith = [c](const QString& text) { return !text.isEmpty() && text[0].toLower() == c.toLower(); };
  if (startsWith(locale.amText()) && m.hour >= 12)
    m.hour -= 12;
  else if (startsWith(locale.pmText()) && m.hour < 12)
    m.hour += 12;
  else
    return;
  write(m, false);
}

// Commits digits left in the field, so typing 1 in a month field and moving on sets January.
void PickerFields::takePending() {
  if (pending_.isEmpty()) return;
  const int typed = pending_.toInt();
  const int digits = static_cast<int>(pending_.size());
  pending_.clear();
  if (const Part* part = selectedPart()) (void)take(*part, typed, digits);
}

void PickerFields::select(int field) {
  current_ = field;
  pending_.clear();
  typed_ = false;
}

void PickerFields::leave() {
  takePending();
  render();
}

void PickerFields::focusIn(Qt::FocusReason reason) {
  takePending();
  // Tab enters at the first field and Backtab at the last; other focus reasons keep the field last
  // used.
  if (reason == Qt::TabFocusReason) select(0);
  if (reason == Qt::BacktabFocusReason) select(std::max(0, static_cast<int>(fields_.size()) - 1));
  typed_ = false;
  render();
}

void PickerFields::step(int steps) {
  // Pending digits land first, so the step starts from the typed value.
  takePending();
  const Part* part = selectedPart();
  if (!part || steps == 0) {
    render();
    return;
  }
  Moment m = moment();
  bool keepWantedDay = false;
  switch (part->kind) {
    case Kind::Year:
    case Kind::ShortYear:
      // Years clamp to the editor's range; the other fields wrap without carrying, so December up
      // one gives January of the same year.
      m = inMonth(m, std::clamp(m.year + steps, edit_->minimumDate().year(), edit_->maximumDate().year()), m.month);
      keepWantedDay = true;
      break;
    case Kind::Month:
      m = inMonth(m, m.year, wrap(m.month + steps, 1, 12));
      keepWantedDay = true;
      break;
    // Days wrap within the current month: 31 January up one gives 1 January.
    case Kind::Day: m.day = wrap(m.day + steps, 1, QDate(m.year, m.month, 1).daysInMonth()); break;
    case Kind::Hour:
    // A 12-hour field steps through all 24 hours, so 11 up one gives 12 and switches the half of
    // the day.
    case Kind::Hour12: m.hour = wrap(m.hour + steps, 0, 23); break;
    case Kind::Minute: m.minute = wrap(m.minute + steps, 0, 59); break;
    case Kind::Second: m.second = wrap(m.second + steps, 0, 59); break;
    case Kind::Marker:
      if (std::abs(steps) % 2 == 1) m.hour = (m.hour + 12) % 24;
      break;
    default: break;
  }
  write(m, keepWantedDay);
  render();
}

bool PickerFields::key(const QKeyEvent& event) {
  if (edit_->isReadOnly()) return false;
  if (passesThrough(event)) {
    // Keys that leave for the dialog commit pending digits first, except Escape; returning false
    // lets them go on.
    if (event.key() != Qt::Key_Escape) leave();
    return false;
  }
  switch (event.key()) {
    case Qt::Key_Up: step(1); return true;
    case Qt::Key_Down: step(-1); return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      takePending();
      const int to = current_ + (event.key() == Qt::Key_Left ? -1 : 1);
      if (to >= 0 && to < static_cast<int>(fields_.size())) select(to);
      typed_ = false;
      render();
      return true;
    }
    default: break;
  }
  const QString text = event.text();
  // A single character is read as a digit, as a marker letter when a marker is selected, or else
  // as a possible separator.
  if (text.size() == 1 && !fields_.empty()) {
    const QChar c = text[0];
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
      digit(c.unicode() - u'0');
    else if (selectedPart()->kind == Kind::Marker)
      marker(c);
    else
      separator(c);
  }
  // Everything else would edit the text out of its fields.
  return true;
}

bool PickerFields::eventFilter(QObject* watched, QEvent* event) {
  if (watched != line_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      if (!fields_.empty()) {
        // The field nearest to the place clicked.
        const int at = line_->cursorPositionAt(mouse->position().toPoint());
        int best = 0;
        int bestDistance = -1;
        for (int f = 0; f < static_cast<int>(spans_.size()); ++f) {
          const auto [start, length] = spans_[f];
          // Distance from the cursor position to the field's span, 0 inside it: with spans (0,2)
          // and (3,2), position 3 picks the second field; on ties the earlier field wins.
          const int distance = at < start ? start - at : at > start + length ? at - start - length : 0;
          if (bestDistance < 0 || distance < bestDistance) {
            best = f;
            bestDistance = distance;
          }
        }
        takePending();
        select(best);
        render();
      }
      // The press is swallowed even without fields, so the line edit never moves its own cursor or
      // selection.
      return true;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
      // Dragging with the left button is swallowed too, so no text selection spans fields.
      return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton ||
             (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton);
    default: return false;
  }
}

void PickerFields::valueChanged() {
  if (!keepWantedDay_) wantedDay_ = edit_->date().day();
  render();
}

QString PickerFields::shown(const Part& part, const Moment& m) const {
  const QLocale locale = edit_->locale();
  const QTime time(m.hour, m.minute, m.second);
  switch (part.kind) {
    case Kind::Text: return part.text;
    case Kind::Hour12:
      // Alone, Qt reads "h" as the 24-hour clock.
      return locale.toString(QTime(m.hour % 12 == 0 ? 12 : m.hour % 12, 0), part.text.size() == 2 ? "HH" : "H");
    case Kind::Year:
    case Kind::ShortYear:
    case Kind::Month:
    case Kind::Day: return locale.toString(QDate(m.year, m.month, m.day), part.text);
    default: return locale.toString(time, part.text);
  }
}

// Draws the text with the digits typed so far in the selected field, and
// selects that field while the editor has the focus (without it no field
// shows selected).
void PickerFields::render() {
  if (fields_.empty()) return;
  const Moment m = moment();
  QString text;
  spans_.clear();
  for (int p = 0; p < static_cast<int>(parts_.size()); ++p) {
    const Part& part = parts_[p];
    QString piece = shown(part, m);
    // Typed digits replace the field's value, padded with zeros to the code's length: pending 1 in
    // MM shows 01, and 20 in yyyy shows 0020.
    if (p == fields_[current_] && !pending_.isEmpty())
      piece = pending_.rightJustified(part.text.size() > 1 && part.kind != Kind::Marker ? part.text.size() : 1,
                                      QLatin1Char('0'));
    // spans_ gets one entry per editable part, in the order of fields_.
    if (editable(part)) spans_.emplace_back(static_cast<int>(text.size()), static_cast<int>(piece.size()));
    text += piece;
  }
  // The line edit's signals are blocked while its text is replaced, and the text is set only when
  // it differs.
  const QSignalBlocker blocker(line_);
  if (line_->text() != text) line_->setText(text);
  if (!edit_->hasFocus()) {
    line_->deselect();
    return;
  }
  const auto [start, length] = spans_[current_];
  line_->setSelection(start, length);
}

}  // namespace ui
