// A group box: a frame with a caption. In a form it holds the components
// placed in it (their positions are relative to the box); in a template it
// is only drawn around the controls that follow it.
//
// Drawn in the classic form: an etched frame whose top line runs through the
// middle of the caption's first line and is broken where the caption stands,
// near the box's left edge. The box's rectangle is the frame's outer edge
// below that line, so controls placed a line below the box's top sit clear
// of it.
#pragma once
#include <string>
#include <string_view>

#include <QRect>

#include "platform/ui/control.h"

class QGroupBox;

namespace ui {

class GroupBox : public Control {
 public:
  explicit GroupBox(QWidget* parent = nullptr);

  [[nodiscard]] std::string windowText() const override;
  void setWindowText(std::string_view text) override;

  [[nodiscard]] QWidget* childContainer() override;
  [[nodiscard]] QGroupBox* groupBox() const;

  // Where the caption is drawn (empty without one) and the outer edge of the
  // frame, in the box's coordinates. The frame's lines are kFrameLine
  // pixels wide, inside that edge.
  [[nodiscard]] QRect captionRect() const;
  [[nodiscard]] QRect frameRect() const;
  static constexpr int kFrameLine = 2;
};

}  // namespace ui
