// The date and time pickers driven as a user drives them: a click on a field,
// then digits, separators and arrow keys.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>

#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/clock.h"
#include "platform/ui/date_time_picker.h"
#include "platform/ui/tests/recording_dialog.h"

namespace {

template <class Value>
struct Typing {
  const char* format;
  const char* separator;
  Value start;
  const char* click;  // the field clicked first, as shown; null: the focus comes by Tab
  const char* keys;
  Value result;
};
using DateTyping = Typing<ui::CalendarDate>;
using TimeTyping = Typing<ui::TimeOfDay>;

template <class Value>
void PrintTo(const Typing<Value>& c, std::ostream* os) {
  *os << c.format << " " << c.keys;
}

QAbstractSpinBox* editorOf(ui::DatePicker* picker) { return picker->dateEdit(); }
QAbstractSpinBox* editorOf(ui::TimePicker* picker) { return picker->timeEdit(); }
bool set(ui::DatePicker* picker, const ui::CalendarDate& value) { return picker->setDate(value); }
bool set(ui::TimePicker* picker, const ui::TimeOfDay& value) { return picker->setTime(value); }
ui::CalendarDate valueOf(ui::DatePicker* picker) { return picker->date(); }
ui::TimeOfDay valueOf(ui::TimePicker* picker) { return picker->time(); }

// A date picker (id 1) and a time picker (id 2) in a shown, active dialog.
class PickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    using namespace ui;
    DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
    t.cx = 130;
    t.cy = 40;
    t.items = {{ControlClass::DateTimePicker, 1, "", {5, 5, 120, 12}, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
               {ControlClass::DateTimePicker, 2, "", {5, 20, 120, 12},
                WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_TIMEFORMAT}};
    ASSERT_TRUE(dialog.create(t));
    date = dialog.itemAs<ui::DatePicker>(1);
    time = dialog.itemAs<ui::TimePicker>(2);
    ASSERT_TRUE(date && time);
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  }

  // Clicks on the middle of the first place where the picker shows `field`.
  static void clickOn(QAbstractSpinBox* picker, const QString& field) {
    auto* line = picker->findChild<QLineEdit*>();
    const int at = line->text().indexOf(field);
    ASSERT_GE(at, 0) << line->text().toStdString() << " has no " << field.toStdString();
    const int middle = at + field.size() / 2 + (field.size() == 1 ? 1 : 0);
    for (int x = 0; x < line->width(); ++x) {
      if (line->cursorPositionAt(QPoint(x, line->height() / 2)) == middle) {
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, line->height() / 2));
        return;
      }
    }
    FAIL() << "no place shows " << field.toStdString();
  }
  static std::string selected(QAbstractSpinBox* picker) {
    return picker->findChild<QLineEdit*>()->selectedText().toStdString();
  }
  // The digits and separators as typed; "<" ">" "^" "v" stand for the arrow keys.
  static void type(QAbstractSpinBox* picker, const std::string& keys) {
    for (char c : keys) {
      switch (c) {
        case '<': QTest::keyClick(picker, Qt::Key_Left); break;
        case '>': QTest::keyClick(picker, Qt::Key_Right); break;
        case '^': QTest::keyClick(picker, Qt::Key_Up); break;
        case 'v': QTest::keyClick(picker, Qt::Key_Down); break;
        default: QTest::keyClicks(picker, QString(QChar(c))); break;
      }
    }
  }
  // The case's picker in its format and start value, clicked or tabbed
  // into and typed into.
  template <class Picker, class Value>
  static void drive(Picker* picker, const Typing<Value>& c) {
    picker->setDisplayFormat(c.format, c.separator);
    ASSERT_TRUE(set(picker, c.start));
    if (c.click)
      clickOn(editorOf(picker), c.click);
    else
      editorOf(picker)->setFocus(Qt::TabFocusReason);
    type(editorOf(picker), c.keys);
    EXPECT_EQ(valueOf(picker), c.result) << c.keys << " shows " << picker->windowText();
  }
  size_t changes(int id) const {
    size_t n = 0;
    for (const auto& r : dialog.received)
      if (r.id == id && r.code == DTN_DATETIMECHANGE) ++n;
    return n;
  }

  ui_test::RecordingDialog dialog;
  ui::DatePicker* date = nullptr;
  ui::TimePicker* time = nullptr;
};

class DateTypingTest : public PickerTest, public ::testing::WithParamInterface<DateTyping> {};
TEST_P(DateTypingTest, GivesTheDate) { drive(date, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Keys, DateTypingTest,
    ::testing::Values(
        // A complete field moves on; a separator typed after that is passed over.
        DateTyping{"mm/dd/yyyy", "/", {2024, 6, 15}, "06", "12/04/2026", {2026, 12, 4}},
        DateTyping{"mm/dd/yyyy", "/", {2024, 6, 15}, nullptr, "12042026", {2026, 12, 4}},
        // A separator completes a field of one digit.
        DateTyping{"m/d/yyyy", "/", {2024, 6, 15}, nullptr, "1/4/2026", {2026, 1, 4}},
        // A first digit no two-digit value starts with completes the field.
        DateTyping{"mm/dd/yyyy", "/", {2024, 6, 15}, "06", "49", {2024, 4, 9}},
        // Month 13 is not taken, the separator moves on, "4" is a whole day,
        // "5/" is no year, then 2026 is.
        DateTyping{"mm/dd/yyyy", "/", {2024, 6, 15}, "06", "13/45/2026", {2026, 6, 4}},
        // No day 32, no year 99: the old value stays, and so does the field
        // for the next try.
        DateTyping{"mm/dd/yyyy", "/", {2024, 6, 15}, "15", "32", {2024, 6, 15}},
        DateTyping{"mm/dd/yyyy", "/", {2024, 6, 15}, "15", "3230", {2024, 6, 30}},
        DateTyping{"mm/dd/yyyy", "/", {2024, 6, 15}, "2024", "0099", {2024, 6, 15}},
        // A month too short for the day clips it, and a later month gives the
        // day back.
        DateTyping{"mm/dd/yyyy", "/", {2024, 6, 15}, "15", "31", {2024, 6, 30}},
        DateTyping{"mm/dd/yyyy", "/", {2024, 2, 10}, "10", "3>", {2024, 2, 3}},
        DateTyping{"mm/dd/yyyy", "/", {2024, 1, 31}, "01", "02", {2024, 2, 29}},
        DateTyping{"mm/dd/yyyy", "/", {2024, 1, 31}, "01", "^^", {2024, 3, 31}},
        DateTyping{"mm/dd/yyyy", "/", {2024, 2, 29}, "2024", "2023", {2023, 2, 28}},
        // The user's order and separator.
        DateTyping{"dd/mm/yyyy", ".", {2024, 6, 15}, nullptr, "31.12.2025", {2025, 12, 31}},
        DateTyping{"dd/mm/yyyy", ".", {2024, 6, 15}, nullptr, "3/.", {2024, 6, 3}},
        DateTyping{"yyyy/mm/dd", "-", {2024, 6, 15}, nullptr, "2025-3-7", {2025, 3, 7}},
        DateTyping{"d/m/yy", ".", {2024, 6, 15}, nullptr, "7.6.65", {2065, 6, 7}},
        // Arrows: up and down step the field round its range, left and right
        // move between the fields.
        DateTyping{"mm/dd/yyyy", "/", {2024, 6, 15}, "06", "vvvvvv", {2024, 12, 15}},
        DateTyping{"mm/dd/yyyy", "/", {2024, 6, 30}, "30", "^", {2024, 6, 1}},
        DateTyping{"mm/dd/yyyy", "/", {2024, 6, 15}, "15", "<3>>2025", {2025, 3, 15}},
        DateTyping{"mm/dd/yyyy", "/", {2024, 6, 15}, "15", "1>", {2024, 6, 1}}));

// A year typed into the four-digit year field of the short date formats of
// four locales, and the field left by Tab, by a separator or by Enter. The
// picker shows what it holds afterwards: a year of one or two digits is made
// whole within fifty years of the current one (2026 here), three and four
// digits are taken as they are, and a year outside 100 to 9999 is not taken.
struct YearTyping {
  std::string locale;
  const char* format;
  const char* separator;
  std::string keys;  // the date, the year typed last
  const char* leave;  // "tab", "separator" or "enter"
  int year;         // expected
  std::string shown;
};

void PrintTo(const YearTyping& c, std::ostream* os) { *os << c.locale << " " << c.keys << " " << c.leave; }

std::vector<YearTyping> yearTypings() {
  struct Locale {
    const char* name;
    const char* format;
    const char* separator;
    bool dayFirst;
  };
  const Locale locales[] = {{"C", "mm/dd/yyyy", "/", false},
                            {"en_US", "mm/dd/yyyy", "/", false},
                            {"en_GB", "dd/mm/yyyy", "/", true},
                            {"de_DE", "dd/mm/yyyy", ".", true}};
  struct Year {
    const char* typed;
    int year;
    const char* shown;
  };
  const Year years[] = {{"7", 2007, "2007"},  {"27", 2027, "2027"}, {"75", 2075, "2075"},
                        {"76", 1976, "1976"}, {"132", 132, "0132"}, {"2031", 2031, "2031"},
                        {"0099", 2026, "2026"}};
  std::vector<YearTyping> rows;
  for (const Locale& l : locales)
    for (const Year& y : years)
      for (const char* leave : {"tab", "separator", "enter"}) {
        const std::string sep = l.separator;
        const std::string date = l.dayFirst ? "31" + sep + "12" : "12" + sep + "31";
        const std::string shownDate = date + sep + y.shown;
        rows.push_back({l.name, l.format, l.separator, date + sep + y.typed, leave, y.year, shownDate});
      }
  return rows;
}

class YearTypingTest : public PickerTest, public ::testing::WithParamInterface<YearTyping> {
 protected:
  ui::TestClock clock_{ui::LocalDateTime{2026, 12, 16, 23, 0, 0, 0}};
  ui::ClockOverride clockOverride_{clock_};
};

TEST_P(YearTypingTest, ThePickerHoldsTheYearItShows) {
  const YearTyping& c = GetParam();
  date->setDisplayFormat(c.format, c.separator);
  ASSERT_TRUE(date->setDate({2026, 6, 15}));
  date->dateEdit()->setFocus(Qt::TabFocusReason);
  type(date->dateEdit(), c.keys);
  const std::string leave = c.leave;
  if (leave == "tab")
    QTest::keyClick(date->dateEdit(), Qt::Key_Tab);
  else if (leave == "enter")
    QTest::keyClick(date->dateEdit(), Qt::Key_Return);
  else
    type(date->dateEdit(), c.separator);
  EXPECT_EQ(date->date(), (ui::CalendarDate{c.year, 12, 31}));
  EXPECT_EQ(date->windowText(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Locales, YearTypingTest, ::testing::ValuesIn(yearTypings()));

class TimeTypingTest : public PickerTest, public ::testing::WithParamInterface<TimeTyping> {};
TEST_P(TimeTypingTest, GivesTheTime) { drive(time, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Keys, TimeTypingTest,
    ::testing::Values(TimeTyping{"hh:nn:ss", ":", {13, 5, 9}, "13", "0915", {9, 15, 9}},
                      TimeTyping{"hh:nn:ss", ":", {13, 5, 9}, "05", "7", {13, 7, 9}},
                      TimeTyping{"hh:nn:ss", ":", {13, 5, 9}, "13", "25", {13, 5, 9}},
                      TimeTyping{"hh:nn:ss", ":", {13, 5, 9}, "13", "2522", {22, 5, 9}},
                      TimeTyping{"hh:nn:ss", ":", {13, 5, 9}, "13", "74500", {7, 45, 0}},
                      TimeTyping{"h:nn:ss", ".", {13, 5, 9}, nullptr, "9.3.", {9, 3, 9}},
                      // Minutes and seconds go round without carrying.
                      TimeTyping{"hh:nn:ss", ":", {13, 59, 9}, "59", "^", {13, 0, 9}},
                      TimeTyping{"hh:nn:ss", ":", {23, 5, 9}, "23", "^", {0, 5, 9}},
                      TimeTyping{"hh:nn:ss", ":", {13, 5, 9}, "09", "<v", {13, 4, 9}},
                      // The 12-hour clock keeps its half of the day; the marker
                      // steps and takes its first letter.
                      TimeTyping{"h:nn:ss AMPM", ":", {13, 5, 9}, "1", "9", {21, 5, 9}},
                      TimeTyping{"h:nn:ss AMPM", ":", {13, 5, 9}, "1", "12", {12, 5, 9}},
                      TimeTyping{"h:nn:ss AMPM", ":", {13, 5, 9}, "PM", "v", {1, 5, 9}},
                      TimeTyping{"h:nn:ss AMPM", ":", {1, 5, 9}, "AM", "p", {13, 5, 9}}));

TEST_F(PickerTest, AClickSelectsTheFieldUnderItAndOnlyTakenValuesAreReported) {
  time->setDisplayFormat("hh:nn:ss", ":");
  ASSERT_TRUE(time->setTime({13, 5, 9}));
  clickOn(time->timeEdit(), "05");
  EXPECT_EQ(selected(time->timeEdit()), "05");
  clickOn(time->timeEdit(), "13");
  EXPECT_EQ(selected(time->timeEdit()), "13");

  type(time->timeEdit(), "2");  // waiting for its second digit
  EXPECT_EQ(time->time(), (ui::TimeOfDay{13, 5, 9}));
  EXPECT_EQ(changes(2), 0u);
  type(time->timeEdit(), "5");  // 25 is no hour
  EXPECT_EQ(changes(2), 0u);
  EXPECT_EQ(time->windowText(), "13:05:09");
  EXPECT_EQ(selected(time->timeEdit()), "13");
  type(time->timeEdit(), "09");
  EXPECT_EQ(changes(2), 1u);
  EXPECT_EQ(selected(time->timeEdit()), "05");

  // Leaving a field takes the digit typed into it.
  type(time->timeEdit(), "3>");
  EXPECT_EQ(time->time(), (ui::TimeOfDay{9, 3, 9}));
  EXPECT_EQ(selected(time->timeEdit()), "09");

  date->setDisplayFormat("dd/mm/yyyy", ".");
  ASSERT_TRUE(date->setDate({2024, 6, 15}));
  clickOn(date->dateEdit(), "2024");
  EXPECT_EQ(selected(date->dateEdit()), "2024");
  time->timeEdit()->setFocus(Qt::TabFocusReason);
  date->dateEdit()->setFocus(Qt::BacktabFocusReason);
  EXPECT_EQ(selected(date->dateEdit()), "2024");
  time->timeEdit()->setFocus(Qt::TabFocusReason);
  date->dateEdit()->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(selected(date->dateEdit()), "15");
}

TEST_F(PickerTest, TabAndShiftTabLeaveThePickerFromAnyField) {
  date->setDisplayFormat("mm/dd/yyyy", "/");
  time->setDisplayFormat("hh:nn:ss", ":");
  ASSERT_TRUE(date->setDate({2024, 6, 15}));
  ASSERT_TRUE(time->setTime({13, 5, 9}));
  clickOn(date->dateEdit(), "15");
  QTest::keyClick(date->dateEdit(), Qt::Key_Tab);
  EXPECT_TRUE(time->timeEdit()->hasFocus());
  EXPECT_EQ(selected(time->timeEdit()), "13");
  // Without the focus no field shows selected, also after a change.
  ASSERT_TRUE(date->setDate({2025, 1, 2}));
  EXPECT_EQ(selected(date->dateEdit()), "");
  clickOn(time->timeEdit(), "05");
  QTest::keyClick(time->timeEdit(), Qt::Key_Backtab);
  EXPECT_TRUE(date->dateEdit()->hasFocus());
  EXPECT_EQ(selected(date->dateEdit()), "2025") << "Shift+Tab into a picker selects its last field";
}

}  // namespace
