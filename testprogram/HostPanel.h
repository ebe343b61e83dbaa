// A panel without bevel that holds one hosted control. Its geometry is set
// at once (a hosted control is activated at the panel's size before the form
// is ever shown), and it keeps the edges it is anchored to at their distance
// from the parent's edges when the parent is resized.
// Single-threaded: UI thread only.
#pragma once
#include <QWidget>

namespace timekeep_test {

class HostPanel final : public QWidget {
 public:
  // anchors: ui::Anchor bits (left and top always hold).
  HostPanel(QWidget* parent, const char* name, QRect geometry, unsigned anchors);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  unsigned anchors_;
  int rightGap_;
  int bottomGap_;
};

}  // namespace timekeep_test
