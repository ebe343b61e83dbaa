#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QImage>

#include "platform/ui/group_box.h"

namespace {

// Pixels of the colour on row y from x1 to x2.
int pixelsOnRow(const QImage& image, int y, int x1, int x2, QRgb colour) {
  int count = 0;
  for (int x = x1; x <= x2; ++x) count += image.pixel(x, y) == colour ? 1 : 0;
  return count;
}

TEST(GroupBoxDrawing, TheTopLineRunsThroughTheMiddleOfTheCaptionWhichBreaksIt) {
  QWidget window;
  window.resize(240, 120);
  auto* box = new ui::GroupBox(&window);
  box->setWindowText("Event");
  box->setGeometry(10, 10, 200, 90);
  window.show();
  QApplication::processEvents();
  const QImage image = box->groupBox()->grab().toImage();
  const QRgb shadow = box->groupBox()->palette().color(QPalette::Dark).rgb();
  const QRgb light = box->groupBox()->palette().color(QPalette::Light).rgb();
  const QRgb surface = image.pixel(100, 45);
  ASSERT_NE(surface, shadow);
  const QRect caption = box->captionRect();
  ASSERT_FALSE(caption.isEmpty());
  EXPECT_EQ(caption.top(), 0);
  const int line = caption.height() / 2;
  EXPECT_EQ(box->frameRect(), QRect(0, line, 200, 90 - line));

  // The top line: the shadow row, then the light one, on both sides of the
  // caption and not where it stands.
  EXPECT_EQ(pixelsOnRow(image, line, 0, caption.left() - 3, shadow), caption.left() - 2);
  EXPECT_EQ(pixelsOnRow(image, line, caption.right() + 3, 198, shadow), 198 - caption.right() - 2);
  EXPECT_EQ(pixelsOnRow(image, line, caption.left() - 1, caption.right() + 1, shadow), 0);
  EXPECT_EQ(pixelsOnRow(image, line + 1, caption.right() + 3, 197, light), 197 - caption.right() - 2);
  // The caption's ink lies both above and below that row.
  EXPECT_LT(pixelsOnRow(image, line - 2, caption.left(), caption.right(), surface), caption.width());
  EXPECT_LT(pixelsOnRow(image, line + 2, caption.left(), caption.right(), surface), caption.width());
  // Nothing of the frame above it.
  for (int y = 0; y < line; ++y) {
    EXPECT_EQ(image.pixel(0, y), surface) << y;
    EXPECT_EQ(image.pixel(199, y), surface) << y;
  }
  // The sides and the bottom run along the box's own edges.
  for (int y = line; y < 88; y += 10) {
    EXPECT_EQ(image.pixel(0, y), shadow) << y;
    EXPECT_EQ(image.pixel(199, y), light) << y;
    EXPECT_EQ(image.pixel(198, y), shadow) << y;
  }
  EXPECT_EQ(image.pixel(100, 88), shadow);
  EXPECT_EQ(image.pixel(100, 89), light);

  // Without a caption the top line is whole.
  box->setWindowText("");
  const QImage bare = box->groupBox()->grab().toImage();
  EXPECT_EQ(pixelsOnRow(bare, line, 0, 198, shadow), 199);
}

}  // namespace
