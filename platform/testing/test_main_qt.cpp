/*
 * Qt test entry: environment first, so Qt sees its settings, then gtest flags, then a QApplication
 * alive while all tests run.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/testing/test_support.h"

int main(int argc, char** argv) {
  testing_support::prepareEnvironment();
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
