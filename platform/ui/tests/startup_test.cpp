// Runs without a QApplication of its test main: the application object makes
// its own here, headless.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QGuiApplication>

#include "platform/ui/application.h"
#include "platform/ui/tests/test_window.h"

using ui_test::CountedRecord;

TEST(ApplicationStartup, FallsBackToOffscreenAndFreesQueuedRecordsWhenItEnds) {
  // With every display variable removed, the application has to pick the offscreen platform on its
  // own.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("QT_QPA_PLATFORM");
  // The test needs a process with no QApplication yet, so that ui::Application creates and owns
  // one.
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  int destroyed = 0;
  {
    ui::Application app;
    EXPECT_TRUE(app.ownsQApplication());
    EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
    EXPECT_EQ(ui::Application::screenDpi(), 96.0);

    std::vector<ui_test::LoggedMessage> log;
    auto* window = new ui_test::LoggingWindow(&log);
    EXPECT_TRUE(ui::PostMessage(window->hwnd(), WM_USER, 0, 0,
                                std::make_unique<CountedRecord>(&destroyed, "late")));
    // Deleting the window does not drop its queued message; the record waits in the queue until
    // the application ends.
    delete window;
    EXPECT_EQ(destroyed, 0) << "still queued";
  }
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
  EXPECT_EQ(destroyed, 1) << "freed with the queue, never delivered";
  // With no application left, posting fails but still destroys the record it was handed, so
  // destroyed reaches 2.
  EXPECT_FALSE(ui::PostMessage(1, WM_USER, 0, 0, std::make_unique<CountedRecord>(&destroyed, "none")));
  EXPECT_EQ(destroyed, 2);
}
