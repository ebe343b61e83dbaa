/*
 * Checks how ui::Application relates to the process's QApplication and event loop. It adopts the
 * QApplication that already exists, and the first instance becomes current(). It points the
 * run-time library's clock at the platform clock. runFor pumps the loop for a bounded time, and
 * quit ends the main loop together with a modal loop nested inside it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include "platform/rtl/clock.h"
#include "platform/rtl/date_time.h"
#include "platform/ui/application.h"
#include "platform/ui/clock.h"
#include "platform/ui/modal_loop.h"
#include "platform/ui/tests/test_window.h"
#include "platform/ui/timer.h"

using namespace std::chrono_literals;

// The test process already owns a QApplication, so this object adopts it. A second Application
// made meanwhile does not replace current(). Leaving the scope clears current() but leaves qApp in
// place.
TEST(Application, AdoptsTheRunningQApplication) {
  QApplication* existing = qApp;
  ASSERT_NE(existing, nullptr);
  {
    ui::Application app;
    EXPECT_FALSE(app.ownsQApplication());
    EXPECT_EQ(app.qApplication(), existing);
    EXPECT_EQ(ui::Application::current(), &app);
    ui::Application second;
    EXPECT_EQ(ui::Application::current(), &app);
    EXPECT_EQ(ui::Application::screenDpi(), 96.0);
  }
  EXPECT_EQ(ui::Application::current(), nullptr);
  EXPECT_EQ(qApp, existing) << "an adopted QApplication stays";
}

// A program's application object points the run-time library at the
// platform clock, whichever libraries the program loads.
TEST(Application, TheRunTimeLibraryReadsThePlatformClock) {
  ui::Application app;
  // Two seconds after 23:59:58.500 is 00:00:00.500 on 2024-03-01, so today() must already show the
  // first of March.
  ui::TestClock clock(ui::LocalDateTime{2024, 2, 29, 23, 59, 58, 500});
  ui::ClockOverride useIt(clock);
  EXPECT_EQ(rtl::now(), rtl::combineDateAndTime(rtl::encodeDate(2024, 2, 29), rtl::encodeTime(23, 59, 58, 500)));
  clock.advance(std::chrono::seconds(2));
  EXPECT_EQ(rtl::today(), rtl::encodeDate(2024, 3, 1));
}

TEST(Application, RunForRunsTheLoopForAboutThatTime) {
  QElapsedTimer elapsed;
  elapsed.start();
  ui::Application::runFor(120ms);
  // 119 rather than 120 allows a millisecond of timer rounding; the 2000 ms bound only catches a
  // loop that fails to stop.
  EXPECT_GE(elapsed.elapsed(), 119);
  EXPECT_LT(elapsed.elapsed(), 2000);
}

// quit() ends the main loop and the modal loop running inside it; loops
// started afterwards run normally again.
TEST(Application, QuitEndsTheMainLoopAndTheModalLoopsInside) {
  ui::Application app;
  app.quit(9);  // not running: nothing happens
  EXPECT_FALSE(app.isRunning());

  int modalResult = 0;
  // The opener fires once inside app.exec(), turns itself off and runs a nested modal loop. Within
  // that loop the quitter calls quit(3), which must abort the modal loop with kAborted and make
  // app.exec() return 3.
  ui::Timer opener;
  opener.setInterval(10);
  opener.setOnTimer([&] {
    opener.setEnabled(false);
    ui::ModalLoop loop;
    ui::Timer quitter;
    quitter.setInterval(30);
    quitter.setOnTimer([&] { app.quit(3); });
    modalResult = loop.exec();
  });
  EXPECT_EQ(app.exec(), 3);
  EXPECT_EQ(modalResult, ui::ModalLoop::kAborted);
  EXPECT_FALSE(app.isRunning());

  // After quit, runFor must still pump timers: a 10 ms timer should tick at least three times in
  // 60 ms.
  int ticks = 0;
  ui::Timer after;
  after.setInterval(10);
  after.setOnTimer([&] { ++ticks; });
  ui::Application::runFor(60ms);
  EXPECT_GE(ticks, 3);
}
