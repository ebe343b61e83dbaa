// Bitmap 204 of the Keyhive library: the strip of the browser tree's 18
// pictures, 16 x 16 pixels each in 16 colours on RGB(0, 255, 0) (the
// transparent colour). Nine pairs, drawn for this project: picture 2k is
// pair k's normal picture, 2k + 1 its selected one, the same motif in blue.
//   0 a small hierarchy diagram   1 a camera   2 a check mark in a circle
//   3 to 6 red-framed tiles "Free 3" to "Free 6"
//   7 an arrow pointing right (inner items)   8 the digits 0, 1, 2 in steps (leaves)
#pragma once
#include <QColor>
#include <QImage>

namespace tree_images {

inline constexpr int kPictureSize = 16;
inline constexpr int kPairCount = 9;
inline constexpr int kInnerPair = 7;
inline constexpr int kLeafPair = 8;

// The transparent colour.
[[nodiscard]] QColor transparentColour();

// The strip, 288 x 16 pixels.
[[nodiscard]] QImage strip();

}  // namespace tree_images
