/*
 * Reads the Logpane control's rows back through its dispatch interface, and runs each ProgramTest
 * in a fresh folder of its own. SetUpTestSuite registers the libraries once per process. SetUp
 * saves the current folder, switches into the test's folder, installs the test desktop and starts
 * the program unless the fixture declines. TearDown undoes these steps in reverse order. NewLines
 * keeps a count of the rows it has already returned, so that each call yields only the rows added
 * since the last one.
 */
#include "testprogram/tests/program_test_support.h"

#include <unistd.h>

#include <climits>
#include <ostream>

#include "interfaces/logpane/logpane_dispids.h"
#include "platform/testing/test_support.h"
#include "testprogram/HostCalls.h"
#include "testprogram/TKTest.h"

namespace timekeep_test_support {

// gtest calls this to show a LogLine in assertion failures, for example {2, "Keyhive", "Saved"},
// instead of dumping raw bytes.
void PrintTo(const LogLine& line, std::ostream* out) {
  *out << "{" << line.kind << ", \"" << line.sender << "\", \"" << line.text << "\"}";
}

std::vector<LogLine> LogLines(IDispatch* logpane) {
  std::vector<LogLine> lines;
  // The count is read once, and rows 0 to count-1 are then fetched by index. A count of 3 fetches
  // rows 0, 1 and 2.
  const LONG count = timekeep_test::GetLong(logpane, logpane::DISPID_EventCount);
  for (LONG i = 0; i < count; ++i) {
    LONG kind = 0;
    // Each BSTR starts as null so that it can be freed whether or not GetEvent filled it. The time
    // field is fetched only because GetEvent takes it, and it is then discarded.
    BSTR sender = nullptr;
    BSTR text = nullptr;
    BSTR time = nullptr;
    (void)timekeep_test::CallMethod(
        logpane, logpane::DISPID_GetEvent,
        {com::Variant::fromLong(i), com::Variant::reference(VT_I4, &kind), com::Variant::reference(VT_BSTR, &sender),
         com::Variant::reference(VT_BSTR, &text), com::Variant::reference(VT_BSTR, &time)});
    lines.push_back({kind, com::bstrToUtf8(sender), com::bstrToUtf8(text)});
    SysFreeString(sender);
    SysFreeString(text);
    SysFreeString(time);
  }
  return lines;
}

void ProgramTest::SetUpTestSuite() {
  // A static flag, so the libraries are registered only once per process, however many suites
  // derive from ProgramTest. A failed ASSERT returns before the flag is set, so the next suite
  // tries again.
  static bool registered = false;
  if (registered) return;
  for (const char* library : {"Keyhive", "Tmkp_2", "Logpane"}) {
    std::string error;
    ASSERT_EQ(testing_support::runRegsvr({testing_support::builtLibrary(library)}, &error), 0) << error;
  }
  registered = true;
}

void ProgramTest::SetUp() {
  char buffer[PATH_MAX];
  ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
  previousFolder_ = buffer;
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  folder = testing_support::freshDir(std::string(info->test_suite_name()) + "." + info->name());
  // The test works in its own folder, so files it writes by relative path stay apart from other
  // tests.
  ASSERT_EQ(chdir(folder.c_str()), 0);
  // No test ever meets a real message box: each is recorded and answered OK.
  desktop.messageBoxAnswerer = [](const ui::MessageBoxRequest&) { return IDOK; };
  desktopOverride = std::make_unique<ui::DesktopOverride>(desktop);
  // A fixture whose StartsProgram returns false calls StartProgram itself, for example after
  // preparing files in folder.
  if (StartsProgram()) StartProgram();
}

void ProgramTest::StartProgram() {
  program = std::make_unique<TimekeepTestProgram>();
  std::string failure;
  ASSERT_TRUE(program->Start(failure)) << failure;
}

void ProgramTest::TearDown() {
  // The program is destroyed while the desktop override is still installed.
  program.reset();
  desktopOverride.reset();
  // previousFolder_ stays empty when the getcwd assertion in SetUp failed, and then there is no
  // folder to return to.
  if (!previousFolder_.empty()) (void)chdir(previousFolder_.c_str());
}

std::vector<LogLine> ProgramTest::Log() const { return LogLines(TimekeepTestForm->LogpaneX()); }

std::vector<LogLine> ProgramTest::NewLines() {
  std::vector<LogLine> all = Log();
  // The min guards against a log now shorter than seen_, which gives an empty result. With seen_ 2
  // and 5 rows, rows 2 to 4 are returned.
  std::vector<LogLine> fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen_, all.size())), all.end());
  seen_ = all.size();
  return fresh;
}

}  // namespace timekeep_test_support
