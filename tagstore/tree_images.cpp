/*
 * Builds the browser tree's picture strip from character-art motifs. Each motif's rows map one
 * character to one pixel colour through colourOf. draw paints one 16 x 16 picture at a given
 * column offset. strip draws every motif twice side by side: first with the motif's own ink, then
 * with the 'x' pixels in blue, so picture 2k is the normal form and 2k + 1 the selected one.
 * Pixels marked '.' get kBackground, which transparentColour also returns, so callers can key it
 * out as transparent.
 */
#include "tagstore/tree_images.h"

#include <cstring>

namespace tree_images {
namespace {

// One motif, 16 rows of 16 characters:
//   . background (the transparent colour)   x the motif's ink (blue when selected)
//   k black   w white   l light grey   g grey   y yellow
struct Motif {
  // Colour used for 'x' cells in the normal picture. The selected picture replaces it with
  // kSelectedInk.
  QRgb ink;
  // Rows are read as kPictureSize columns. A shorter row is padded with background, and characters
  // past the sixteenth are never drawn.
  const char* rows[kPictureSize];
};

// Pure green doubles as the colour for '.' and for any character colourOf does not know. A motif
// must therefore not use this green as ink, or those pixels would turn transparent.
constexpr QRgb kBackground = qRgb(0, 255, 0);
// Only the 'x' cells change in the selected picture. Black, white, grey and yellow cells keep
// their colours.
constexpr QRgb kSelectedInk = qRgb(0, 0, 255);

// The array index is the pair number, so a picture's place in the strip follows this order. With
// kInnerPair 7 and kLeafPair 8, those two entries must stay the arrow and the digits.
constexpr Motif kMotifs[kPairCount] = {
    // 0: a small hierarchy diagram.
    {qRgb(0, 0, 0),
     {"................",
      ".....xxxxxx.....",
      ".....xwwwwx.....",
      ".....xwwwwx.....",
      ".....xxxxxx.....",
      ".......xx.......",
      ".......xx.......",
      "..xxxxxxxxxxxx..",
      "..xx........xx..",
      "..xx........xx..",
      "xxxxxx....xxxxxx",
      "xwwwwx....xwwwwx",
      "xwwwwx....xwwwwx",
      "xxxxxx....xxxxxx",
      "................",
      "................"}},
    // 1: a camera.
    {qRgb(0, 0, 0),
     {"................",
      "................",
      "................",
      "......xxxx......",
      ".xxxxxxxxxxxxxx.",
      ".xlllllllllllyx.",
      ".xllllxxxxllllx.",
      ".xlllxwwggxlllx.",
      ".xlllxwgggxlllx.",
      ".xlllxgggkxlllx.",
      ".xlllxggkkxlllx.",
      ".xllllxxxxllllx.",
      ".xxxxxxxxxxxxxx.",
      "................",
      "................",
      "................"}},
    // 2: a check mark in a circle.
    {qRgb(0, 128, 0),
     {"................",
      ".....xxxxxx.....",
      "...xxwwwwwwxx...",
      "..xwwwwwwwwwwx..",
      ".xwwwwwwwwwxwwx.",
      ".xwwwwwwwwxxwwx.",
      "xwwwwwwwwxxxwwwx",
      "xwwxwwwwxxxwwwwx",
      "xwwxxwwxxxwwwwwx",
      "xwwxxxxxxwwwwwwx",
      ".xwwxxxxxwwwwwx.",
      ".xwwwxxxwwwwwwx.",
      "..xwwwwxwwwwwx..",
      "...xxwwwwwwxx...",
      ".....xxxxxx.....",
      "................"}},
    // 3 to 6: framed tiles bearing "Free" and their number.
    {qRgb(255, 0, 0),
     {"xxxxxxxxxxxxxxxx",
      "xwwwwwwwwwwwwwwx",
      "xkkkwwwwwwwwwwwx",
      "xkwwwkkwwkwwwkwx",
      "xkkwwkwwkkkwkkkx",
      "xkwwwkwwkwwwkwwx",
      "xkwwwkwwwkkwwkkx",
      "xwwwwwwwwwwwwwwx",
      "xwwwwwkkkkwwwwwx",
      "xwwwwwwwwkwwwwwx",
      "xwwwwwwkkkwwwwwx",
      "xwwwwwwwwkwwwwwx",
      "xwwwwwwwwkwwwwwx",
      "xwwwwwkkkkwwwwwx",
      "xwwwwwwwwwwwwwwx",
      "xxxxxxxxxxxxxxxx"}},
    {qRgb(255, 0, 0),
     {"xxxxxxxxxxxxxxxx",
      "xwwwwwwwwwwwwwwx",
      "xkkkwwwwwwwwwwwx",
      "xkwwwkkwwkwwwkwx",
      "xkkwwkwwkkkwkkkx",
      "xkwwwkwwkwwwkwwx",
      "xkwwwkwwwkkwwkkx",
      "xwwwwwwwwwwwwwwx",
      "xwwwwwkwwkwwwwwx",
      "xwwwwwkwwkwwwwwx",
      "xwwwwwkkkkwwwwwx",
      "xwwwwwwwwkwwwwwx",
      "xwwwwwwwwkwwwwwx",
      "xwwwwwwwwkwwwwwx",
      "xwwwwwwwwwwwwwwx",
      "xxxxxxxxxxxxxxxx"}},
    {qRgb(255, 0, 0),
     {"xxxxxxxxxxxxxxxx",
      "xwwwwwwwwwwwwwwx",
      "xkkkwwwwwwwwwwwx",
      "xkwwwkkwwkwwwkwx",
      "xkkwwkwwkkkwkkkx",
      "xkwwwkwwkwwwkwwx",
      "xkwwwkwwwkkwwkkx",
      "xwwwwwwwwwwwwwwx",
      "xwwwwwkkkkwwwwwx",
      "xwwwwwkwwwwwwwwx",
      "xwwwwwkkkkwwwwwx",
      "xwwwwwwwwkwwwwwx",
      "xwwwwwwwwkwwwwwx",
      "xwwwwwkkkkwwwwwx",
      "xwwwwwwwwwwwwwwx",
      "xxxxxxxxxxxxxxxx"}},
    {qRgb(255, 0, 0),
     {"xxxxxxxxxxxxxxxx",
      "xwwwwwwwwwwwwwwx",
      "xkkkwwwwwwwwwwwx",
      "xkwwwkkwwkwwwkwx",
      "xkkwwkwwkkkwkkkx",
      "xkwwwkwwkwwwkwwx",
      "xkwwwkwwwkkwwkkx",
      "xwwwwwwwwwwwwwwx",
      "xwwwwwkkkkwwwwwx",
      "xwwwwwkwwwwwwwwx",
      "xwwwwwkkkkwwwwwx",
      "xwwwwwkwwkwwwwwx",
      "xwwwwwkwwkwwwwwx",
      "xwwwwwkkkkwwwwwx",
      "xwwwwwwwwwwwwwwx",
      "xxxxxxxxxxxxxxxx"}},
    // 7: an arrow pointing right.
    {qRgb(0, 128, 128),
     {"................",
      "................",
      "........x.......",
      "........xx......",
      "........xyx.....",
      ".xxxxxxxxyyx....",
      ".xyyyyyyyyyyx...",
      ".xyyyyyyyyyyyx..",
      ".xyyyyyyyyyyyx..",
      ".xyyyyyyyyyyx...",
      ".xxxxxxxxyyx....",
      "........xyx.....",
      "........xx......",
      "........x.......",
      "................",
      "................"}},
    // 8: the digits 0, 1 and 2 in steps.
    {qRgb(128, 0, 128),
     {"................",
      ".xxx............",
      ".x.x............",
      ".x.x............",
      ".x.x............",
      ".xxx...x........",
      "kkkkk.xx........",
      ".......x........",
      ".......x........",
      "......xxx..xxx..",
      ".....kkkkk...x..",
      "...........xxx..",
      "...........x....",
      "...........xxx..",
      "..........kkkkk.",
      "................"}},
};

// Any character not listed, '.' included, falls through to the background colour.
QRgb colourOf(char c, QRgb ink) {
  switch (c) {
    case 'x': return ink;
    case 'k': return qRgb(0, 0, 0);
    case 'w': return qRgb(255, 255, 255);
    case 'l': return qRgb(192, 192, 192);
    case 'g': return qRgb(128, 128, 128);
    case 'y': return qRgb(255, 255, 0);
    default: return kBackground;
  }
}

// left is the pixel column of the picture's left edge in the strip. The picture always fills rows
// 0 to kPictureSize - 1.
void draw(QImage& image, int left, const Motif& motif, QRgb ink) {
  for (int y = 0; y < kPictureSize; ++y) {
    const char* row = motif.rows[y];
    // The row length is measured so that a short row is never read past its terminator. Missing
    // cells are painted as '.'.
    const int length = static_cast<int>(std::strlen(row));
    for (int x = 0; x < kPictureSize; ++x)
      image.setPixel(left + x, y, colourOf(x < length ? row[x] : '.', ink));
  }
}

}  // namespace

QColor transparentColour() { return QColor(kBackground); }

QImage strip() {
  // The strip is 2 * 9 * 16 = 288 pixels wide and 16 high. Format_RGB32 has no alpha channel, so
  // transparency can only come from the colour key.
  QImage image(2 * kPairCount * kPictureSize, kPictureSize, QImage::Format_RGB32);
  for (int pair = 0; pair < kPairCount; ++pair) {
    const Motif& motif = kMotifs[pair];
    // For pair 7 the normal picture fills columns 224 to 239 and the selected one fills 240 to
    // 255.
    draw(image, 2 * pair * kPictureSize, motif, motif.ink);
    draw(image, (2 * pair + 1) * kPictureSize, motif, kSelectedInk);
  }
  return image;
}

}  // namespace tree_images
