/*
 * Builds the date and time pickers on QDateEdit and QTimeEdit, handing their keys, stepping and
 * focus changes to a PickerFields helper, and turns the regional format letters into a Qt display
 * format. After every display-format change the picker calls formatChanged on the helper so it
 * works with the new layout of fields. Changes made from code raise fromCode_ through a
 * ScopedFlag, so the dateChanged or timeChanged connection sends DTN_DATETIMECHANGE only for the
 * user's edits.
 */
#include "platform/ui/date_time_picker.h"

#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimeEdit>

#include "platform/text/ascii.h"
#include "platform/text/time_marker.h"
#include "platform/ui/picker_fields.h"
#include "platform/ui/scoped_flag.h"

namespace ui {
namespace {

// A date or time editor whose typing, stepping and selection go field by
// field through PickerFields.
template <class Editor>
class FieldEditor final : public Editor {
 public:
  // lineEdit() is Qt's protected accessor, reachable here because the class derives from the
  // editor; the helper gets the editor as its parent.
  FieldEditor() : fields_(new PickerFields(this, this->lineEdit())) {}
  PickerFields& fields() { return *fields_; }
  // The spin buttons, the wheel and Up and Down all reach stepBy in QAbstractSpinBox, so all of
  // them step through the helper.
  void stepBy(int steps) override { fields_->step(steps); }

 protected:
  // Every field goes round its range, so both ways are always open.
  QAbstractSpinBox::StepEnabled stepEnabled() const override {
    if (this->isReadOnly()) return QAbstractSpinBox::StepNone;
    return QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
  }
  void keyPressEvent(QKeyEvent* event) override {
    // A key the helper handled is accepted and not seen by the editor; any other gets the editor's
    // default handling.
    if (fields_->key(*event))
      event->accept();
    else
      Editor::keyPressEvent(event);
  }
  void focusInEvent(QFocusEvent* event) override {
    Editor::focusInEvent(event);
    // The base runs first so the editor has the focus before the helper picks a field from the
    // reason (Tab selects the first, Backtab the last).
    fields_->focusIn(event->reason());
  }
  void focusOutEvent(QFocusEvent* event) override {
    // The helper is told first, so the digits typed into the field are taken before the editor's
    // own focus-out handling runs.
    fields_->leave();
    Editor::focusOutEvent(event);
  }
  // Tab and Shift+Tab leave the picker from any field (the arrows move
  // between the fields).
  bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

 private:
  PickerFields* fields_;  // a child of the editor
};

using DateEditor = FieldEditor<QDateEdit>;
using TimeEditor = FieldEditor<QTimeEdit>;

// Collects literal text and writes it quoted, as Qt formats want it.
class FormatWriter {
 public:
  // Literal text is gathered until the next field or finish, so neighbouring literals end up in
  // one quoted run.
  void literal(std::string_view text) { pending_ += toQString(text); }
  void field(const char* qtField) {
    flush();
    out_ += QLatin1String(qtField);
  }
  QString finish() {
    flush();
    return out_;
  }

 private:
  // Qt takes text between single quotes as literal, with a quote inside doubled: a pending "o'c"
  // is written 'o''c'.
  void flush() {
    if (pending_.isEmpty()) return;
    QString quoted = pending_;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    out_ += QLatin1Char('\'') + quoted + QLatin1Char('\'');
    pending_.clear();
  }
  QString out_;
  QString pending_;
};

}  // namespace

// E.g. "dd/mm/yyyy" with date separator "." gives dd'.'MM'.'yyyy: each run of two or four letters
// becomes a field, each slash the quoted separator.
QString qtDisplayFormat(std::string_view format, std::string_view dateSeparator,
                        std::string_view timeSeparator) {
  // Decided once for the whole format, so an h before the marker is already a 12-hour h.
  const bool twelveHour = platform::text::hasTimeMarker(format);
  FormatWriter out;
  size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    const char lower = platform::text::asciiLower(c);
    // Quoted text runs to the matching quote, or to the end when unclosed; the quotes themselves
    // are dropped and i steps past the closing one.
    if (c == '"' || c == '\'') {
      const size_t close = format.find(c, i + 1);
      const size_t end = close == std::string_view::npos ? format.size() : close;
      out.literal(format.substr(i + 1, end - i - 1));
      i = end == format.size() ? end : end + 1;
      continue;
    }
    // Checked before the letter runs so the letters of a marker are not read as fields.
    if (const size_t marker = platform::text::timeMarkerLength(format, i)) {
      // "ampm" shows the settings' markers; the written forms show their case.
      out.field(marker == 4 || platform::text::isAsciiUpper(c) ? "AP" : "ap");
      i += marker;
      continue;
    }
    if (c == '/') {
      out.literal(dateSeparator);
      ++i;
      continue;
    }
    if (c == ':') {
      out.literal(timeSeparator);
      ++i;
      continue;
    }
    // Runs are counted without regard to case, so "Dd" is a day of two digits.
    size_t run = 1;
    while (i + run < format.size() &&
           platform::text::asciiLower(format[i + run]) == lower)
      ++run;
    const char* field = nullptr;
    switch (lower) {
      case 'd': field = run == 1 ? "d" : run == 2 ? "dd" : nullptr; break;
      case 'm': field = run == 1 ? "M" : run == 2 ? "MM" : nullptr; break;
      // A year of one or two letters becomes yy, of three or four yyyy.
      case 'y': field = run <= 2 ? "yy" : run <= 4 ? "yyyy" : nullptr; break;
      case 'h':
        field = run == 1 ? (twelveHour ? "h" : "H") : run == 2 ? (twelveHour ? "hh" : "HH") : nullptr;
        break;
      // Minutes are n in the regional letters but m in Qt's, where M is the month.
      case 'n': field = run == 1 ? "m" : run == 2 ? "mm" : nullptr; break;
      case 's': field = run == 1 ? "s" : run == 2 ? "ss" : nullptr; break;
      case 'z': field = run == 1 ? "z" : run == 3 ? "zzz" : nullptr; break;
      default: break;
    }
    if (field)
      out.field(field);
    else
      out.literal(format.substr(i, run));
    i += run;
  }
  return out.finish();
}

DatePicker::DatePicker(QWidget* parent) : Control(parent, new DateEditor) {
  QDateEdit* edit = dateEdit();
  edit->setCalendarPopup(true);
  // The same range setDate checks; the start date equals CalendarDate's defaults.
  edit->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
  edit->setDate(QDate(2000, 1, 1));
  static_cast<DateEditor*>(edit)->fields().formatChanged();
  QObject::connect(edit, &QDateEdit::dateChanged, this, [this] {
    if (!fromCode_) sendNotify(DTN_DATETIMECHANGE);
  });
}

QDateEdit* DatePicker::dateEdit() const { return static_cast<QDateEdit*>(widget()); }

void DatePicker::setDisplayFormat(std::string_view format, std::string_view dateSeparator) {
  // Any dateChanged emitted while the format is replaced sends no notification.
  ScopedFlag guard(fromCode_);
  dateEdit()->setDisplayFormat(qtDisplayFormat(format, dateSeparator, ":"));
  static_cast<DateEditor*>(dateEdit())->fields().formatChanged();
}

CalendarDate DatePicker::date() const {
  const QDate d = dateEdit()->date();
  return {d.year(), d.month(), d.day()};
}

bool DatePicker::setDate(const CalendarDate& date) {
  const QDate d(date.year, date.month, date.day);
  // A date that does not exist, such as 31 June or month 13, makes QDate invalid; nothing is
  // changed before this check.
  if (!d.isValid() || d < dateEdit()->minimumDate() || d > dateEdit()->maximumDate()) return false;
  ScopedFlag guard(fromCode_);
  dateEdit()->setDate(d);
  return true;
}

std::string DatePicker::windowText() const { return fromQString(dateEdit()->text()); }

TimePicker::TimePicker(QWidget* parent) : Control(parent, new TimeEditor) {
  timeEdit()->setTime(QTime(0, 0, 0));
  static_cast<TimeEditor*>(timeEdit())->fields().formatChanged();
  QObject::connect(timeEdit(), &QTimeEdit::timeChanged, this, [this] {
    if (!fromCode_) sendNotify(DTN_DATETIMECHANGE);
  });
}

QTimeEdit* TimePicker::timeEdit() const { return static_cast<QTimeEdit*>(widget()); }

void TimePicker::setDisplayFormat(std::string_view format, std::string_view timeSeparator) {
  ScopedFlag guard(fromCode_);
  timeEdit()->setDisplayFormat(qtDisplayFormat(format, "/", timeSeparator));
  static_cast<TimeEditor*>(timeEdit())->fields().formatChanged();
}

TimeOfDay TimePicker::time() const {
  const QTime t = timeEdit()->time();
  return {t.hour(), t.minute(), t.second()};
}

bool TimePicker::setTime(const TimeOfDay& time) {
  // QTime::isValid checks each part's range (hour 0 to 23, minute and second 0 to 59) without
  // building a time.
  if (!QTime::isValid(time.hour, time.minute, time.second, 0)) return false;
  ScopedFlag guard(fromCode_);
  timeEdit()->setTime(QTime(time.hour, time.minute, time.second));
  return true;
}

std::string TimePicker::windowText() const { return fromQString(timeEdit()->text()); }

}  // namespace ui
