// Pictures of the browser on the sample file, for review: saved as PNG files
// into the folder that KEYHIVE_BROWSER_SHOTS names (skipped without it).
// Nothing is compared.
#include <gtest/gtest.h>

#include <QPixmap>
#include <QString>
#include <cstdlib>
#include <filesystem>

#include "platform/testing/test_support.h"
#include "tagstore/tests/browser_test_support.h"

using browser_test::HostedControl;

TEST(BrowserScreenshots, SavedForReview) {
  const char* folder = std::getenv("KEYHIVE_BROWSER_SHOTS");
  // An unset or empty variable skips the test, so ordinary runs write no files.
  if (!folder || !*folder) GTEST_SKIP() << "set KEYHIVE_BROWSER_SHOTS to a folder to save the pictures";
  std::filesystem::create_directories(folder);
  const std::string ini = testing_support::freshDir("shots") + "/sample.ini";
  // The controls work on a copy of the sample file, placed in a fresh folder.
  std::filesystem::copy_file(KEYHIVE_SAMPLE_INI, ini);

  const auto save = [&](HostedControl& c, const char* name) {
    const std::string path = std::string(folder) + "/" + name;
    // grab() renders the browser widget alone, without the host window around it.
    EXPECT_TRUE(c.browser()->grab().save(QString::fromStdString(path), "PNG")) << path;
  };

  HostedControl editor;
  editor.activate(520, 340);
  editor.wrapper().SetIniFile(ini);
  editor.clickItem("Plant.Line1.Motor");
  save(editor, "browser-editor.png");

  // Each picture uses its own hosted control, so settings from one shot do not carry into the
  // next.
  HostedControl rooted;
  rooted.activate(520, 340);
  rooted.wrapper().SetIniFile(ini);
  rooted.wrapper().SetRootImage(1);
  rooted.wrapper().SetRoot("plant.line1");
  rooted.clickItem("Plant.Line1");
  rooted.clickRow(0);
  save(rooted, "browser-root.png");

  HostedControl browsing;
  browsing.activate(420, 260);
  browsing.wrapper().SetIniFile(ini);
  browsing.wrapper().SetShowMode(1);
  browsing.wrapper().SetRootImage(3);
  browsing.clickItem("Settings.Alarms");
  save(browsing, "browser-mode.png");
}
