// Shared by TimekeepTest's tests: a fixture that registers the three
// libraries once per binary, runs each test in a fresh current folder with a
// test desktop answering every message box, and starts the program's forms in
// their fixed order; and the log read back from the Logpane control.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/ui/test_desktop.h"
#include "testprogram/Program.h"

namespace timekeep_test_support {

struct LogLine {
  LONG kind = 0;
  std::string sender;
  std::string text;
  friend bool operator==(const LogLine&, const LogLine&) = default;
};
void PrintTo(const LogLine& line, std::ostream* out);

// Every row of the log, oldest first.
[[nodiscard]] std::vector<LogLine> LogLines(IDispatch* logpane);

class ProgramTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Starts the program in the test's folder (SetUp does it unless told not to).
  void StartProgram();
  [[nodiscard]] std::vector<LogLine> Log() const;
  // The lines written since the last call.
  [[nodiscard]] std::vector<LogLine> NewLines();

  virtual bool StartsProgram() const { return true; }

  std::string folder;
  ui::TestDesktop desktop;
  std::unique_ptr<ui::DesktopOverride> desktopOverride;
  std::unique_ptr<TimekeepTestProgram> program;

 private:
  std::string previousFolder_;
  std::size_t seen_ = 0;
};

}  // namespace timekeep_test_support
