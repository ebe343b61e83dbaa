// An image list: pictures of one size cut from a bitmap strip, with one
// colour made transparent. Item views show its pictures by index; an index
// that names no picture shows none.
#pragma once
#include <vector>

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSize>

namespace ui {

class ImageList {
 public:
  ImageList() = default;

  // Cuts the strip from the left into pictures pictureWidth wide and as tall
  // as the strip (a last part narrower than that is dropped); every pixel of
  // the transparent colour becomes transparent. An empty strip or a width
  // below 1 gives an empty list.
  [[nodiscard]] static ImageList fromStrip(const QImage& strip, int pictureWidth,
                                           QColor transparent);

  [[nodiscard]] int count() const { return static_cast<int>(pictures_.size()); }
  [[nodiscard]] QSize pictureSize() const { return size_; }
  // The picture at index; a null pixmap when index names none.
  [[nodiscard]] QPixmap picture(int index) const;

 private:
  std::vector<QPixmap> pictures_;
  QSize size_;
};

}  // namespace ui
