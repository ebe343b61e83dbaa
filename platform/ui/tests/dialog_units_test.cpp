/*
 * Checks conversion from dialog units to pixels with fixed base units of 6 by 13. x and width
 * scale by 6/4 and y and height by 13/8, each through MulDiv, which rounds halves away from zero.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/ui/dialog_units.h"

using ui::DialogRect;

struct UnitsCase {
  const char* what;
  DialogRect units;
  DialogRect pixels;
};

class DialogUnitsToPixels : public ::testing::TestWithParam<UnitsCase> {};

TEST_P(DialogUnitsToPixels, ConvertsEachFieldWithMulDivRounding) {
  EXPECT_EQ(ui::dialogUnitsToPixels(GetParam().units), GetParam().pixels) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    MsSansSerif8, DialogUnitsToPixels,
    ::testing::Values(
        // Halves round away from zero: 10.5 -> 11, 193.5 -> 194.
        UnitsCase{"label at 7,7 129x8", {7, 7, 129, 8}, {11, 11, 194, 13}},
        UnitsCase{"list at 139,19 129x150", {139, 19, 129, 150}, {209, 31, 194, 244}},
        UnitsCase{"button at 25,174 53x14", {25, 174, 53, 14}, {38, 283, 80, 23}},
        UnitsCase{"keypad key at 172,113 41x24", {172, 113, 41, 24}, {258, 184, 62, 39}},
        UnitsCase{"whole template 275x195", {0, 0, 275, 195}, {0, 0, 413, 317}},
        UnitsCase{"negative rounds away from zero", {-7, -7, 0, 0}, {-11, -11, 0, 0}}));

// A zero divisor and a quotient too large for int both give -1. max * 2 / 2 still returns max, so
// the product is held wider than int.
TEST(MulDiv, FailsWithMinusOneOnZeroDivisorOrOverflow) {
  EXPECT_EQ(ui::MulDiv(10, 3, 0), -1);
  EXPECT_EQ(ui::MulDiv(std::numeric_limits<int>::max(), 4, 2), -1);
  EXPECT_EQ(ui::MulDiv(std::numeric_limits<int>::max(), 2, 2), std::numeric_limits<int>::max());
  // 5 / -2 is -2.5, which rounds away from zero to -3.
  EXPECT_EQ(ui::MulDiv(5, 1, -2), -3);
}

TEST(DialogBaseUnits, FixedForEightPointAndScaledByPointSize) {
  // At 8 points the font name is ignored; 16 points doubles both units.
  EXPECT_EQ(ui::dialogBaseUnits("MS Sans Serif", 8), (ui::DialogBaseUnits{6, 13}));
  EXPECT_EQ(ui::dialogBaseUnits("Whatever Is Installed", 8), (ui::DialogBaseUnits{6, 13}));
  EXPECT_EQ(ui::dialogBaseUnits("MS Sans Serif", 16), (ui::DialogBaseUnits{12, 26}));
}
