/*
 * Plain test entry: prepares the environment before gtest takes its flags and runs every test.
 */
#include <gtest/gtest.h>

#include "platform/testing/test_support.h"

int main(int argc, char** argv) {
  testing_support::prepareEnvironment();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
