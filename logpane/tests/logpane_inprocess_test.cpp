// The Logpane control's code in this process: its binding to the type
// library and the time stamps it takes from the platform clock.
#include <gtest/gtest.h>

#include "interfaces/logpane/logpane_type_library.h"
#include "logpane/logpane_ctrl.h"
#include "logpane/tests/logpane_test_support.h"
#include "platform/ui/clock.h"

TEST(LogpaneTypeLibrary, DescriptionAndBindingAreComplete) {
  // checkTypeLibrary returns its problems as text, so an empty list means the type library
  // description is consistent, and a failure prints each problem it found.
  EXPECT_EQ(com::checkTypeLibrary(logpane::logpaneTypeLibrary()), std::vector<std::string>{});
  // dispatchTable is static, so the binding of the class to the type library is checked without
  // creating a control.
  const auto& table = CLogpaneCtrl::dispatchTable();
  EXPECT_EQ(table.problems(), std::vector<std::string>{});
  EXPECT_EQ(table.unboundMembers(), std::vector<std::string>{});
}

TEST(LogpaneTimeStamps, ComeFromThePlatformClock) {
  ui::TestClock clock(ui::LocalDateTime{2024, 2, 29, 13, 5, 9, 42});
  ui::ClockOverride useIt(clock);
  auto control = CLogpaneCtrl::create();
  ASSERT_TRUE(control);
  (void)logpane_test::logEvent(control.get(), 1, "a", "first");
  // From 13:05:09.042 this advances by 10:54:50.958, landing exactly on 24:00:00.000, which the
  // control must show as 00:00:00.000.
  clock.advance(std::chrono::hours(11) - std::chrono::minutes(5) - std::chrono::seconds(9) - std::chrono::milliseconds(42));
  (void)logpane_test::logEvent(control.get(), 1, "b", "at midnight");
  clock.advance(std::chrono::milliseconds(999));
  (void)logpane_test::logEvent(control.get(), 1, "c", "just before the second");
  std::vector<std::string> times;
  // Rows are read back by zero-based index, in the order they were logged.
  for (LONG i = 0; i < 3; ++i) {
    logpane_test::Row row;
    ASSERT_TRUE(logpane_test::getEvent(control.get(), i, row));
    times.push_back(row.time);
  }
  EXPECT_EQ(times, (std::vector<std::string>{"13:05:09.042", "00:00:00.000", "00:00:00.999"}));
}
