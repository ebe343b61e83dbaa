// `next-modal FILE`: the next modal loop that runs with a window (a dialog
// or message box the object shows while a command runs) has its window saved
// to FILE as a PNG once the loop runs, then is ended as by the Escape key, so
// that the command returns. Loops without a window are left alone.
//
// The grab hangs on the platform's modal loop stack, which is one for the
// process (the ui layer is a shared library), so loops started inside a
// loaded server library are seen. The grabber never runs the message loop.
// Only one grabber is armed at a time: it owns the loops' entered callback.
#pragma once
#include <string>

#include "tools/autocall/output.h"

namespace ui {
class ModalLoop;
}

namespace autocall {

class ModalGrabber {
 public:
  // Failures to save print as `error` lines to `output`.
  explicit ModalGrabber(Output& output);
  ~ModalGrabber();
  ModalGrabber(const ModalGrabber&) = delete;
  ModalGrabber& operator=(const ModalGrabber&) = delete;

  // Arms a grab into `file`, replacing an armed one.
  void arm(std::string file);
  void disarm();
  [[nodiscard]] bool armed() const { return armed_; }

 private:
  void grabAndEnd(ui::ModalLoop& loop);

  Output& output_;
  std::string file_;
  bool armed_ = false;
};

}  // namespace autocall
