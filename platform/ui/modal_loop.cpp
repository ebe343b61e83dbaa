/*
 * Runs nested Qt event loops for modal waits and keeps the running ones on a static stack. Each
 * ModalLoop shares its State with a running exec(), which holds its own reference, so deleting the
 * object mid-run only clears owner and exits the loop. end() stores the first result and stops the
 * loop; exec() returns that result, or kAborted when the loop stopped another way.
 */
#include "platform/ui/modal_loop.h"

#include <algorithm>
#include <vector>

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace ui {

// Shared between the object and a running exec(), so that deleting the
// object while its loop runs leaves exec() nothing dangling to touch.
struct ModalLoop::State {
  ModalLoop* owner = nullptr;
  QPointer<QWidget> window;
  QEventLoop* loop = nullptr;
  bool running = false;
  bool ended = false;
  int result = kAborted;
};

namespace {

ModalLoop::EnteredCallback& enteredCallback() {
  static ModalLoop::EnteredCallback callback;
  return callback;
}

}  // namespace

std::vector<ModalLoop::State*>& ModalLoop::running() {
  static std::vector<State*> loops;
  return loops;
}

void ModalLoop::forget(State* state) {
  auto& loops = running();
  loops.erase(std::remove(loops.begin(), loops.end(), state), loops.end());
}

ModalLoop::ModalLoop(QWidget* window) : state_(std::make_shared<State>()) {
  state_->owner = this;
  state_->window = window;
}

ModalLoop::~ModalLoop() {
  state_->owner = nullptr;
  forget(state_.get());
  if (state_->loop) state_->loop->exit(kAborted);
}

int ModalLoop::exec() {
  std::shared_ptr<State> state = state_;
  if (state->running) return kAborted;
  if (state->ended) return state->result;

  QEventLoop loop;
  state->loop = &loop;
  state->running = true;
  running().push_back(state.get());
  if (enteredCallback()) {
    // Queued at zero delay so it fires once the loop processes events; by then the object may be
    // gone or the loop ended, hence the checks.
    QTimer::singleShot(0, &loop, [state] {
      EnteredCallback callback = enteredCallback();
      if (callback && state->owner && state->running && !state->ended) callback(*state->owner);
    });
  }
  loop.exec();

  state->running = false;
  state->loop = nullptr;
  forget(state.get());
  // The loop's exit code is not used: ended alone tells an end() from the destructor's exit or the
  // application quitting.
  return state->ended ? state->result : kAborted;
}

void ModalLoop::end(int result) {
  if (state_->ended) return;
  state_->ended = true;
  state_->result = result;
  // Before exec() starts there is no loop to exit, and exec() then returns the stored result at
  // once.
  if (state_->loop) state_->loop->exit(0);
}

bool ModalLoop::isRunning() const { return state_->running; }
bool ModalLoop::hasEnded() const { return state_->ended; }
QWidget* ModalLoop::window() const { return state_->window; }

ModalLoop* ModalLoop::innermost() {
  const auto& loops = running();
  return loops.empty() ? nullptr : loops.back()->owner;
}

int ModalLoop::depth() { return static_cast<int>(running().size()); }

bool ModalLoop::endInnermost(int result) {
  ModalLoop* loop = innermost();
  if (!loop) return false;
  loop->end(result);
  return true;
}

void ModalLoop::setEnteredCallback(EnteredCallback callback) {
  enteredCallback() = std::move(callback);
}

}  // namespace ui
