// In-place activation for autocall: a top-level host window in which an
// object that offers IInPlaceControl is activated (`--window`), a PNG of the
// control's window (`shot FILE`), and the object's verbs (`verb NAME`).
// Objects without IInPlaceControl are refused with a clear failure.
// The host never runs the message loop itself: showing and grabbing
// windows does not deliver posted messages or timers.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/com/unknown.h"
#include "platform/control/geometry.h"
#include "platform/control/in_place_control.h"
#include "tools/autocall/command_line.h"
#include "tools/autocall/failure.h"

class QWidget;

namespace autocall {

class WindowHost {
 public:
  explicit WindowHost(IUnknown& object);
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Makes the host window at the control's extent, activates the control in
  // it and shows it.
  [[nodiscard]] std::optional<Failure> activate();
  // Saves a PNG of the control's window.
  [[nodiscard]] std::optional<Failure> shot(const std::string& file);
  // Runs a verb given by name ("Properties") or number (-7); the host window
  // and its rectangle are the verb's parent and position once activated.
  [[nodiscard]] std::optional<Failure> verb(const Word& name);
  // Resizes the host window and the control's rectangle to width x height
  // pixels (`size W H`), as a container does when its site grows.
  [[nodiscard]] std::optional<Failure> resize(long width, long height);
  // Deactivates the control and destroys the host window.
  void close();

 private:
  [[nodiscard]] QWidget* controlWindow() const;

  com::ComPtr<IInPlaceControl> control_;
  std::unique_ptr<QWidget> host_;
  control::Rect position_;
};

// The failure for an object that offers no in-place activation.
[[nodiscard]] Failure inPlaceNotAvailable();

}  // namespace autocall
