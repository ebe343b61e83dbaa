/*
 * Implements the real desktop services with Qt widgets and posix_spawnp, and chooses between them
 * and an installed override. Every wait for the user (message box, file dialog, pop-up menu) runs
 * in a ModalLoop ended by the widget's own closing signal. installed() holds the override pointer
 * that DesktopOverride sets and restores. Link openers are spawned without waiting, and the ones
 * that have ended are reaped at the next openLink.
 */
#include "platform/ui/desktop.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

#include <QAction>
#include <QCursor>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QShowEvent>

#include "platform/ui/control.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal_loop.h"
#include "platform/ui/window.h"

// Passed to posix_spawnp so the opener inherits this process's environment.
extern char** environ;

namespace ui {
namespace {

// A function-local static: null means the SystemDesktop is in force.
Desktop*& installed() {
  static Desktop* desktop = nullptr;
  return desktop;
}

QWidget* ownerWidget(HWND owner) {
  // An unknown handle (or 0) gives null, so the Qt widget gets no parent.
  Window* window = Window::fromHandle(owner);
  return window ? window->window() : nullptr;
}

// A message box centred on the window over (the screen without one) and
// kept on the screen, placed once its size is final.
class PlacedMessageBox final : public QMessageBox {
 public:
  PlacedMessageBox(QWidget* owner, QWidget* over) : QMessageBox(owner), over_(over) {}

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    // Only the show event the application caused places the box; spontaneous ones from the window
    // system leave it where it is.
    if (!event->spontaneous()) centreOn(*this, over_);
  }

 private:
  QPointer<QWidget> over_;
};

// Shows a Qt dialog application-modal and runs a ModalLoop until it closes;
// false when the loop was aborted (the application quit).
bool runModal(QDialog& dialog) {
  dialog.setWindowModality(Qt::ApplicationModal);
  ModalLoop loop(&dialog);
  QObject::connect(&dialog, &QDialog::finished, &dialog, [&loop] { loop.end(0); });
  dialog.show();
  // Ending with kAborted (the application quitting) reports false, whatever the dialog's result.
  return loop.exec() != ModalLoop::kAborted;
}

int idOf(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    // Any other button maps to 0, which messageBox turns into refusingAnswer.
    default: return 0;
  }
}

// Children started by openLink, reaped when they have ended so none stays
// a zombie; the opener is never waited for.
std::vector<pid_t>& startedOpeners() {
  static std::vector<pid_t> pids;
  return pids;
}

void reapEndedOpeners() {
  auto& pids = startedOpeners();
  // waitpid with WNOHANG returns 0 while the child still runs, and its pid once reaped (or -1 on
  // error); every nonzero result drops the pid.
  pids.erase(std::remove_if(pids.begin(), pids.end(),
                            [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
             pids.end());
}

}  // namespace

int SystemDesktop::messageBox(const MessageBoxRequest& request) {
  QWidget* owner = ownerWidget(request.owner);
  // Without an owner the box is still centred, on the default owner's window.
  PlacedMessageBox box(owner, owner ? owner : defaultOwner());
  box.setWindowTitle(toQString(request.caption));
  box.setText(toQString(request.text));
  // Plain text, so markup in the message is shown as it is and not rendered.
  box.setTextFormat(Qt::PlainText);
  switch (request.flags & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  // MB_DEFBUTTON2 makes the second button the default: Cancel for OK/Cancel, No for the Yes/No
  // kinds; an unknown type shows OK alone.
  const bool second = (request.flags & MB_DEFBUTTON2) != 0;
  switch (request.flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setDefaultButton(second ? QMessageBox::Cancel : QMessageBox::Ok);
      break;
    case MB_YESNOCANCEL:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setDefaultButton(second ? QMessageBox::No : QMessageBox::Yes);
      break;
    case MB_YESNO:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(second ? QMessageBox::No : QMessageBox::Yes);
      break;
    default:
      box.setStandardButtons(QMessageBox::Ok);
      break;
  }
  if (!runModal(box)) return refusingAnswer(request.flags);
  const int id = idOf(box.standardButton(box.clickedButton()));
  // An aborted loop, or a box closed with no button mapped to an id, gives the refusing answer for
  // these flags.
  return id != 0 ? id : refusingAnswer(request.flags);
}

std::optional<std::string> SystemDesktop::openFileName(const OpenFileRequest& request) {
  QFileDialog dialog(ownerWidget(request.owner),
                     toQString(request.title.empty() ? std::string("Open") : request.title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  const QStringList filters = qtNameFilters(request.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(toQString(request.defaultExtension));
  if (!request.initialDir.empty()) dialog.setDirectory(toQString(request.initialDir));
  if (!request.initialFile.empty()) dialog.selectFile(toQString(request.initialFile));
  // A cancelled or aborted dialog, like an empty selection, gives no file.
  if (!runModal(dialog) || dialog.result() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return withDefaultExtension(fromQString(chosen.first()), request.defaultExtension);
}

int SystemDesktop::popupMenu(const PopupMenuRequest& request) {
  QMenu menu(ownerWidget(request.owner));
  for (const PopupMenuItem& item : request.items) {
    if (item.isSeparator()) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(toQString(item.text));
    // The id rides in the action's data and is read back when the action is triggered; disabled
    // actions cannot be triggered.
    action->setData(item.id);
    action->setEnabled(item.enabled);
  }
  // In a ModalLoop like every other wait for the user, so that it can be
  // found and ended from outside.
  int chosen = 0;
  ModalLoop loop(&menu);
  QObject::connect(&menu, &QMenu::triggered, &menu,
                   [&chosen](QAction* action) { chosen = action->data().toInt(); });
  QObject::connect(&menu, &QMenu::aboutToHide, &menu, [&loop] { loop.end(0); });
  menu.popup(QPoint(request.x, request.y));
  // A menu that did not appear would never send aboutToHide, so waiting on the loop would never
  // end.
  if (!menu.isVisible()) return 0;
  loop.exec();
  // Still 0 when the menu closed without a choice (Escape, a click outside).
  return chosen;
}

ScreenPoint SystemDesktop::cursorPosition() {
  const QPoint at = QCursor::pos();
  return {at.x(), at.y()};
}

bool SystemDesktop::openLink(const std::string& link) {
  reapEndedOpeners();
  std::string program = "xdg-open";
  std::string argument = link;
  // The strings own the argument buffers and outlive the spawn; posix_spawnp looks up the program
  // in PATH.
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // True only says the opener was started, not that it managed to open the link.
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  startedOpeners().push_back(pid);
  return true;
}

Desktop& currentDesktop() {
  // Built on first use and returned whenever no override is installed.
  static SystemDesktop system;
  Desktop* desktop = installed();
  return desktop ? *desktop : system;
}

// Saving the previous pointer makes overrides nest: with A then B installed, B's end restores A
// and A's end restores null.
DesktopOverride::DesktopOverride(Desktop& desktop) : previous_(installed()) {
  installed() = &desktop;
}

DesktopOverride::~DesktopOverride() { installed() = previous_; }

ScreenPoint GetCursorPos() { return currentDesktop().cursorPosition(); }

bool OpenLink(const std::string& link) {
  // An empty link is refused here before it reaches any services.
  if (link.empty()) return false;
  return currentDesktop().openLink(link);
}

}  // namespace ui
