// For tests of colours: while it lives, the application's style has a window
// colour (white) that differs from its button face, so a surface painted in
// the wrong one shows.
#pragma once
#include <QApplication>
#include <QColor>
#include <QPalette>

namespace testing_support {

inline const QColor kTestButtonFace(0xd4, 0xd0, 0xc8);

class TwoTonePalette {
 public:
  TwoTonePalette() : previous_(QApplication::palette()) {
    QPalette palette = previous_;
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Button, kTestButtonFace);
    QApplication::setPalette(palette);
  }
  ~TwoTonePalette() { QApplication::setPalette(previous_); }
  TwoTonePalette(const TwoTonePalette&) = delete;
  TwoTonePalette& operator=(const TwoTonePalette&) = delete;

 private:
  QPalette previous_;
};

}  // namespace testing_support
