/*
 * Cuts a bitmap strip into equal-width pictures after turning one colour transparent. The colour
 * match ignores alpha: only the red, green and blue bits are compared. Each matching pixel is set
 * to 0, which is fully transparent black in ARGB32.
 */
#include "platform/ui/image_list.h"

namespace ui {

ImageList ImageList::fromStrip(const QImage& strip, int pictureWidth, QColor transparent) {
  ImageList list;
  if (strip.isNull() || pictureWidth < 1) return list;
  QImage image = strip.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = transparent.rgb() & 0x00FFFFFFu;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & 0x00FFFFFFu) == key) line[x] = 0;
  }
  list.size_ = QSize(pictureWidth, image.height());
  // With a strip 50 wide and pictureWidth 16, pictures start at 0, 16 and 32; the last 2 columns
  // are dropped.
  for (int left = 0; left + pictureWidth <= image.width(); left += pictureWidth)
    list.pictures_.push_back(QPixmap::fromImage(image.copy(left, 0, pictureWidth, image.height())));
  return list;
}

QPixmap ImageList::picture(int index) const {
  if (index < 0 || index >= count()) return {};
  return pictures_[static_cast<std::size_t>(index)];
}

}  // namespace ui
