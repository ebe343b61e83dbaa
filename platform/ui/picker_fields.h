// The typing of the date and time pickers, field by field (the rules are
// listed in date_time_picker.h). Only the pickers use it.
#pragma once

#include <QObject>
#include <QString>

#include <vector>

class QDateTimeEdit;
class QKeyEvent;
class QLineEdit;

namespace ui {

class PickerFields : public QObject {
 public:
  // The editor's text is drawn by this object from its display format; line
  // is the editor's own line edit.
  PickerFields(QDateTimeEdit* edit, QLineEdit* line);

  // Reads the editor's display format again (after it changed).
  void formatChanged();
  // Tab selects the first field, Backtab the last; other reasons keep it.
  void focusIn(Qt::FocusReason reason);
  // Takes the digits typed into the selected field, as leaving it does.
  void leave();
  // True when the key was handled; the editor gets the others.
  bool key(const QKeyEvent& event);
  // Steps the selected field, round its range.
  void step(int steps);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Kind { Text, Year, ShortYear, Month, Day, Hour, Hour12, Minute, Second, Marker, Milliseconds };
  struct Part {
    Kind kind = Kind::Text;
    QString text;  // Text: the characters shown; a field: its Qt format code
  };
  struct Moment {
    int year, month, day, hour, minute, second;
  };

  // The values a field takes when typed.
  [[nodiscard]] static int lowest(Kind kind);
  [[nodiscard]] static int largest(Kind kind);
  [[nodiscard]] bool editable(const Part& part) const;
  [[nodiscard]] const Part* selectedPart() const;
  [[nodiscard]] Moment moment() const;
  // m in that month, with the day last given, or the month's last day.
  [[nodiscard]] Moment inMonth(Moment m, int year, int month) const;
  void write(const Moment& m, bool keepWantedDay);
  // Puts value, typed as that many digits, into the field; false, and
  // nothing changed, when the value is impossible there.
  bool take(const Part& part, int value, int digits);
  void digit(int value);
  void separator(QChar c);
  void marker(QChar c);
  void takePending();
  void select(int field);
  void valueChanged();
  [[nodiscard]] QString shown(const Part& part, const Moment& m) const;
  void render();

  QDateTimeEdit* edit_;
  QLineEdit* line_;
  std::vector<Part> parts_;
  std::vector<int> fields_;  // the parts that take typing, in order
  std::vector<std::pair<int, int>> spans_;  // start and length of each field as shown
  int current_ = 0;          // index into fields_
  QString pending_;          // digits typed into the selected field, not yet taken
  bool typed_ = false;       // whether a digit went into the selected field
  int wantedDay_ = 0;        // the day last given, kept through shorter months
  bool keepWantedDay_ = false;
};

}  // namespace ui
