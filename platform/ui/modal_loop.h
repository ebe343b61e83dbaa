// Modal loops: a nested event loop that a modal dialog (or anything that must
// wait for the user) runs until it is ended with a result. Posted messages
// and timers go on inside it. The running loops form a stack, so a test or a
// tool can find the innermost one, with its window, and end it.
//
// The loop only runs events: showing the window and blocking input to others
// is the dialog's business. Single-threaded: UI thread only.
#pragma once
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace ui {

class ModalLoop {
 public:
  // exec()'s result when the loop stopped without end(): the application
  // quit, or the ModalLoop object was deleted while running.
  static constexpr int kAborted = -1;

  // window: the dialog this loop serves (may be null).
  explicit ModalLoop(QWidget* window = nullptr);
  ~ModalLoop();
  ModalLoop(const ModalLoop&) = delete;
  ModalLoop& operator=(const ModalLoop&) = delete;

  // Runs the loop until end() and returns end()'s result. When end() came
  // first (even before exec), returns that result at once. A second exec
  // while this loop runs returns kAborted without running.
  int exec();

  // Ends the loop with result; the first end() counts. Ending an outer loop
  // while an inner one runs takes effect when the inner one has returned.
  void end(int result);

  [[nodiscard]] bool isRunning() const;
  [[nodiscard]] bool hasEnded() const;
  // The window given at construction; null once that widget is deleted.
  [[nodiscard]] QWidget* window() const;

  // The innermost running loop, or null.
  [[nodiscard]] static ModalLoop* innermost();
  // Number of running loops.
  [[nodiscard]] static int depth();
  // Ends the innermost running loop; false when none runs.
  static bool endInnermost(int result);

  // Called from inside every loop once it has started to run (the loop's
  // window, if shown before exec, is on screen by then). Null clears it.
  using EnteredCallback = std::function<void(ModalLoop& loop)>;
  static void setEnteredCallback(EnteredCallback callback);

 private:
  struct State;
  static std::vector<State*>& running();
  static void forget(State* state);

  std::shared_ptr<State> state_;
};

}  // namespace ui
