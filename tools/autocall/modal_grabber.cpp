#include "tools/autocall/modal_grabber.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "platform/ui/message_vocabulary.h"
#include "platform/ui/modal_loop.h"
#include "tools/autocall/failure.h"
#include "tools/autocall/value_text.h"

namespace autocall {
namespace {

void sendEscape(const QPointer<QWidget>& window, QEvent::Type type) {
  if (!window) return;
  QKeyEvent key(type, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &key);
}

// True while `loop` still runs and has not been ended. Compares the pointer
// with the running loops before touching it: the loop may be gone.
bool stillRunning(ui::ModalLoop* loop) {
  return ui::ModalLoop::innermost() == loop && !loop->hasEnded();
}

}  // namespace

ModalGrabber::ModalGrabber(Output& output) : output_(output) {}

ModalGrabber::~ModalGrabber() { disarm(); }

void ModalGrabber::arm(std::string file) {
  file_ = std::move(file);
  armed_ = true;
  ui::ModalLoop::setEnteredCallback([this](ui::ModalLoop& loop) {
    if (armed_ && loop.window()) grabAndEnd(loop);
  });
}

void ModalGrabber::disarm() {
  if (armed_) ui::ModalLoop::setEnteredCallback(nullptr);
  armed_ = false;
}

void ModalGrabber::grabAndEnd(ui::ModalLoop& loop) {
  const std::string file = file_;
  disarm();
  QPointer<QWidget> window(loop.window());
  if (!window->grab().save(QString::fromStdString(file), "PNG"))
    output_.line(errorLine({E_FAIL, "cannot write " + quoteText(file)}));

  ui::ModalLoop* running = &loop;
  sendEscape(window, QEvent::KeyPress);
  sendEscape(window, QEvent::KeyRelease);
  // A window that takes no Escape is closed as by its close box, and a loop
  // that still runs is ended with the Escape key's answer.
  if (stillRunning(running) && window && window->isVisible()) window->close();
  if (stillRunning(running)) running->end(IDCANCEL);
}

}  // namespace autocall
