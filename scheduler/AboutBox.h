// TTimekeepXAbout: the scheduler's About box, a small fixed-size form with
// the About frame (TFrameAbout, filled from the library's own version
// resource as the form is made) and an OK button that Enter and Escape press
// too; it opens in the centre of the screen. ShowAbout is the one way in.
// Single-threaded: UI thread only.
#pragma once
#include "platform/ui/form.h"
#include "platform/ui/push_button.h"
#include "scheduler/FrameAbout.h"

class TTimekeepXAbout final : public ui::Form {
 public:
  // Builds the form, top-level and without an owner, with a new frame.
  TTimekeepXAbout();
  ~TTimekeepXAbout() override;

  ui::PushButton* OkBtn = nullptr;
  TFrameAbout* FrameAbout1 = nullptr;
};

// Makes an About box, shows it modally until it is closed (OK, Enter,
// Escape, the close box) and destroys it, also when making or showing it
// throws; the exception then goes on to the caller.
void ShowAbout();
