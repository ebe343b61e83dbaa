/*
 * Turns a dialog template into a Qt window of controls and runs it either modeless or under a
 * ModalLoop, imitating the dialog manager on top of Qt events. Key presses, the close box, mouse
 * presses and context-menu requests become window messages sent through SendMessage to
 * handleMessage. handleMessage passes WM_COMMAND and WM_NOTIFY on to bound handlers or to onOK and
 * onCancel. build must run before initialise, which sends WM_INITDIALOG, and create and doModal
 * return early once built_ is set. Each control's destroyed signal keeps controls_ and tabOrder_
 * free of dead pointers, and tabStops flattens them with hosted containers for the Tab walk.
 */
#include "platform/ui/dialog.h"

#include "platform/ui/font_substitution.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QShowEvent>
#include <QWindow>

#include "platform/ui/edit.h"
#include "platform/ui/messages.h"
#include "platform/ui/push_button.h"
#include "platform/ui/scoped_flag.h"
#include "platform/ui/template_controls.h"

namespace ui {

Dialog::Dialog(QWidget* parent) : Window(parent) {}

Dialog::~Dialog() {
  // The controls go after this object's members (with the widget): they
  // must not report their end to the lists any more.
  for (Control* control : controls_) QObject::disconnect(control, nullptr, this, nullptr);
}

// Building and running --------------------------------------------------------

void Dialog::build(const DialogTemplate& dialogTemplate, QWidget* parent, bool child) {
  built_ = true;
  // The font name is passed along, but dialogBaseUnits ignores it, so the geometry depends only on
  // the point size.
  const DialogBaseUnits base = dialogBaseUnits(dialogTemplate.fontName, dialogTemplate.pointSize);
  if (child) {
    if (parent) setParent(parent, Qt::Widget);
    move(0, 0);
  } else {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
  }
  // In pixels, as the fixed base units are: the template's geometry is the
  // same whatever the screen's resolution, and so must its texts be.
  const int points = dialogTemplate.pointSize > 0 ? dialogTemplate.pointSize : 8;
  // MulDiv(points, 96, 72) converts points to pixels at 96 per inch, with rounding: for 8 points,
  // (768 + 36) / 72 gives 11 pixels.
  setFont(dialogFont(dialogTemplate.fontName, MulDiv(points, 96, 72), base));
  setWindowTitle(toQString(dialogTemplate.caption));
  // The surface in the button face, as every form has it.
  QPalette surface = palette();
  surface.setColor(QPalette::Window, surface.color(QPalette::Button));
  setPalette(surface);
  // Without autofill, the Window colour set in the palette above would not be painted behind the
  // controls.
  setAutoFillBackground(true);
  // Example with the default 6 x 13 base: cx 200 gives MulDiv(200, 6, 4) = 300 pixels, and cy 100
  // gives (1300 + 4) / 8 = 163 pixels.
  const int width = dialogXToPixels(dialogTemplate.cx, base);
  const int height = dialogYToPixels(dialogTemplate.cy, base);
  // A top-level dialog without WS_THICKFRAME cannot be resized; child dialogs and resizable frames
  // only get an initial size.
  if (!child && !(dialogTemplate.style & WS_THICKFRAME))
    setFixedSize(width, height);
  else
    resize(width, height);

  // Each BS_DEFPUSHBUTTON item overwrites defaultId_, so the last one in template order wins; with
  // none, Enter sends IDOK.
  defaultId_ = IDOK;
  for (const DialogItemTemplate& entry : dialogTemplate.items) {
    // A null control from the factory is ignored by addControl.
    Control* control = createTemplateControl(entry, this, base);
    addControl(control);
    if (entry.controlClass == ControlClass::Button &&
        (entry.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      defaultId_ = entry.id;
  }
  // Tab order is whatever order controls_ holds at this point, which is template order for the
  // template's items.
  setTabOrder(controls_);
}

bool Dialog::create(const DialogTemplate& dialogTemplate, QWidget* parent) {
  if (built_) return false;
  const bool child = (dialogTemplate.style & WS_CHILD) != 0;
  build(dialogTemplate, parent, child);
  if (!child && parent) {
    // winId forces a native window, so windowHandle is non-null and the dialog can be made
    // transient for the parent's top-level window.
    winId();
    if (QWindow* window = windowHandle()) window->setTransientParent(parent->window()->windowHandle());
  }
  // A WM_INITDIALOG handler may delete the dialog; the guard stops any member access afterwards.
  QPointer<Dialog> self(this);
  initialise();
  if (!self) return true;
  if (!child) centreWhenShown(parent);
  // ended_ is set when endDialog ran during onInitDialog, and then the dialog is not shown.
  if ((dialogTemplate.style & WS_VISIBLE) && !ended_) show();
  return true;
}

int Dialog::doModal(const DialogTemplate& dialogTemplate, QWidget* owner) {
  if (built_) return -1;
  // Without an owner given, the default owner (the window the user works
  // in) owns the dialog; one that is going away (hidden) owns nothing.
  if (!owner) owner = defaultOwner();
  // A hidden owner is dropped, so the dialog is neither made transient for it nor centred over it.
  if (owner && !owner->isVisible()) owner = nullptr;
  build(dialogTemplate, nullptr, false);
  // The loop exists before initialise, so an endDialog call from onInitDialog is recorded in the
  // loop rather than hiding the dialog.
  loop_ = std::make_unique<ModalLoop>(this);
  QPointer<Dialog> self(this);
  initialise();
  if (!self) return -1;
  centreWhenShown(owner);
  return runModal(owner, -1);
}

// Centring waits for showEvent, because the frame and the final size are not known before the
// first show.
void Dialog::centreWhenShown(QWidget* owner) {
  centreOver_ = owner;
  centrePending_ = true;
}

void Dialog::showEvent(QShowEvent* event) {
  // Placed when first shown, once the frame and the final size are known;
  // a window placed by its caller is only kept on the screen.
  if (!event->spontaneous() && isWindow()) {
    if (centrePending_)
      centreOn(*this, centreOver_);
    else
      keepOnScreen(*this);
    // Cleared so that later shows only keep the dialog on the screen.
    centrePending_ = false;
  }
  Window::showEvent(event);
}

int Dialog::runModal(QWidget* owner, int abortedResult) {
  if (owner) {
    winId();
    if (QWindow* window = windowHandle()) window->setTransientParent(owner->window()->windowHandle());
  }
  setWindowModality(Qt::ApplicationModal);
  // Forms call runModal without doModal, so the loop may not exist yet.
  if (!loop_) loop_ = std::make_unique<ModalLoop>(this);
  QPointer<Dialog> self(this);
  // A run already ended (from onInitDialog) is not shown.
  if (!loop_->hasEnded()) {
    show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) raise();
    activateWindow();
  }
  const int result = loop_->exec();
  // The dialog was deleted during the loop, so no member may be touched.
  if (!self) return abortedResult;
  hide();
  // Dropping the loop makes isModalRunning false and lets a later runModal start a fresh one; the
  // hidden controls stay alive.
  loop_.reset();
  // A cut-short loop reports kAborted, which maps to the caller's value (-1 from doModal).
  return result == ModalLoop::kAborted ? abortedResult : result;
}

void Dialog::initialise() {
  QPointer<Dialog> self(this);
  // handleMessage turns WM_INITDIALOG into onInitDialog and returns 1 or 0; nonzero asks for the
  // first tab stop to get the focus.
  const bool focusFirst = SendMessage(hwnd(), WM_INITDIALOG) != 0;
  if (!self || !focusFirst) return;
  if (Control* first = firstTabStop()) gotoControl(first);
}

void Dialog::endDialog(int result) {
  if (loop_) {
    loop_->end(result);
    return;
  }
  // A modeless dialog keeps the result in pendingResult_; ended_ stops create from showing it.
  ended_ = true;
  pendingResult_ = result;
  hide();
}

// Controls ----------------------------------------------------------------------

void Dialog::addControl(Control* control) {
  if (!control) return;
  controls_.push_back(control);
  // Using the dialog as the context object drops the connection when the dialog goes; the
  // destructor also disconnects first.
  QObject::connect(control, &QObject::destroyed, this, [this, control] {
    // std::erase removes every copy, so a control added twice is fully removed.
    std::erase(controls_, control);
    std::erase(tabOrder_, control);
  });
}

Control* Dialog::item(int id) const {
  // Linear search: with duplicate ids, the first one in controls_ wins.
  for (Control* control : controls_)
    if (control->id() == id) return control;
  return nullptr;
}

HWND Dialog::GetDlgItem(int id) const {
  Control* control = item(id);
  return control ? control->hwnd() : 0;
}

std::string Dialog::itemText(int id) const {
  Control* control = item(id);
  // An empty string also comes back when no control has that id.
  return control ? control->windowText() : std::string();
}

bool Dialog::setItemText(int id, std::string_view text) {
  Control* control = item(id);
  if (!control) return false;
  control->setWindowText(text);
  return true;
}

void Dialog::setTabOrder(const std::vector<Control*>& order) {
  // tabOrder_ keeps the controls that are not tab stops too; firstTabStop and the Tab walk check
  // isTabStop again at use.
  tabOrder_ = order;
  QWidget* previous = nullptr;
  for (Control* control : order) {
    if (!control->isTabStop()) continue;
    // Only current tab stops are chained: with A (stop), B (not), C (stop), Qt gets A then C.
    if (previous) QWidget::setTabOrder(previous, control->widget());
    previous = control->widget();
  }
}

Control* Dialog::firstTabStop() const {
  for (Control* control : tabOrder_)
    if (control->isTabStop() && control->isEnabled() && control->isVisibleTo(this)) return control;
  return nullptr;
}

void Dialog::gotoControl(Control* control, Qt::FocusReason reason) {
  if (!control) return;
  control->widget()->setFocus(reason);
  if (auto* edit = dynamic_cast<Edit*>(control)) edit->selectAll();
}

// Data exchange -------------------------------------------------------------------

bool Dialog::updateData(bool saveAndValidate) {
  DataExchange exchange(*this, saveAndValidate);
  if (saveAndValidate) {
    doDataExchange(exchange);
  } else {
    // The controls' change notifications caused by these writes are dropped.
    ScopedFlag writing(exchanging_);
    doDataExchange(exchange);
  }
  // The result is true unless some binding reported a failed conversion.
  return !exchange.failed();
}

void Dialog::doDataExchange(DataExchange&) {}

// Handlers --------------------------------------------------------------------------

void Dialog::bindCommand(int id, UINT code, CommandHandler handler) {
  // Keyed by (id, code); assigning replaces any earlier binding.
  commandHandlers_[{id, code}] = std::move(handler);
}

void Dialog::bindNotify(int id, UINT code, NotifyHandler handler) {
  notifyHandlers_[{id, code}] = std::move(handler);
}

bool Dialog::onInitDialog() {
  // A failed write is ignored here.
  updateData(false);
  return true;
}

void Dialog::onOK() {
  // When a value does not convert, the dialog stays open.
  if (updateData(true)) endDialog(IDOK);
}

void Dialog::onCancel() { endDialog(IDCANCEL); }

bool Dialog::onCommand(int id, UINT code, HWND) {
  auto it = commandHandlers_.find({id, code});
  if (it != commandHandlers_.end()) {
    CommandHandler run = it->second;  // the handler may rebind itself
    run();
    // A bound handler comes first, so binding (IDOK, BN_CLICKED) replaces onOK.
    return true;
  }
  if (code == BN_CLICKED && id == IDOK) {
    onOK();
    return true;
  }
  if (code == BN_CLICKED && id == IDCANCEL) {
    onCancel();
    return true;
  }
  // handleMessage ignores this result and returns 0 either way.
  return false;
}

LRESULT Dialog::onNotify(const NotifyHeader& header) {
  auto it = notifyHandlers_.find({header.idFrom, header.code});
  // An unbound notification yields 0.
  if (it == notifyHandlers_.end()) return 0;
  NotifyHandler run = it->second;
  return run(header);
}

void Dialog::onContextMenu(HWND window, int x, int y) {
  // Walks up to the nearest ancestor that is a Window; with none, the request is dropped.
  for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
    if (auto* parent = dynamic_cast<Window*>(up)) {
      SendMessage(parent->hwnd(), WM_CONTEXTMENU, static_cast<WPARAM>(window), makePointLParam(x, y));
      return;
    }
  }
}

void Dialog::onLButtonDown(int, int) {}

LRESULT Dialog::handleMessage(UINT message, WPARAM wParam, LPARAM lParam,
                              std::unique_ptr<PostedRecord> record) {
  switch (message) {
    case WM_INITDIALOG:
      return onInitDialog() ? 1 : 0;
    case WM_COMMAND: {
      const UINT code = commandCode(wParam);
      // Only EN_CHANGE from a control (nonzero lParam) is dropped while writing; commands with
      // lParam 0 still pass.
      if (exchanging_ && code == EN_CHANGE && lParam != 0) return 0;
      onCommand(commandId(wParam), code, static_cast<HWND>(lParam));
      return 0;
    }
    case WM_NOTIFY: {
      // The notification header travels in the posted record, not in wParam or lParam; without a
      // usable record the result is 0.
      std::unique_ptr<NotifyHeader> header = recordAs<NotifyHeader>(std::move(record));
      return header ? onNotify(*header) : 0;
    }
    case WM_CONTEXTMENU:
      onContextMenu(static_cast<HWND>(wParam), xFromLParam(lParam), yFromLParam(lParam));
      return 0;
    case WM_LBUTTONDOWN:
      onLButtonDown(xFromLParam(lParam), yFromLParam(lParam));
      return 0;
    case WM_CLOSE: {
      // With no cancel id, the close box does nothing.
      if (cancelId_ == 0) return 0;
      Control* cancel = item(cancelId_);
      // A disabled cancel button blocks closing; a missing one still gets the command, with lParam
      // 0.
      if (cancel && !cancel->isEnabled()) return 0;
      SendMessage(hwnd(), WM_COMMAND, makeWParam(static_cast<unsigned>(cancelId_), BN_CLICKED),
                  cancel ? static_cast<LPARAM>(cancel->hwnd()) : 0);
      return 0;
    }
    default:
      return Window::handleMessage(message, wParam, lParam, std::move(record));
  }
}

// Input -------------------------------------------------------------------------------

bool Dialog::pressEnter() {
  // A focused push button takes the key even when disabled; then nothing is clicked.
  QWidget* focus = QApplication::focusWidget();
  for (Control* control : controls_) {
    auto* button = dynamic_cast<PushButton*>(control);
    if (button && focus == button->widget()) {
      if (button->isEnabled()) button->click();
      return true;
    }
  }
  // With no default id, the key goes on to Window::keyPressEvent.
  if (defaultId_ == 0) return false;
  Control* target = item(defaultId_);
  if (target) {
    // A disabled or hidden default control swallows the key silently.
    if (!target->isEnabled() || !target->isVisibleTo(this)) return true;
    // Clicking a real push button runs its own signals; any other target, or none, gets a
    // BN_CLICKED command.
    if (auto* button = dynamic_cast<PushButton*>(target)) {
      button->click();
      return true;
    }
  }
  SendMessage(hwnd(), WM_COMMAND, makeWParam(static_cast<unsigned>(defaultId_), BN_CLICKED),
              target ? static_cast<LPARAM>(target->hwnd()) : 0);
  return true;
}

bool Dialog::pressEscape() {
  // Returning false lets the key go on to Window::keyPressEvent.
  if (cancelId_ == 0) return false;
  Control* target = item(cancelId_);
  if (target) {
    // A hosted dialog whose cancel button is hidden or disabled does not use
    // the key: it goes on to the window around it.
    if (!target->isEnabled() || !target->isVisibleTo(this)) return isWindow();
    if (auto* button = dynamic_cast<PushButton*>(target)) {
      button->click();
      return true;
    }
  }
  SendMessage(hwnd(), WM_COMMAND, makeWParam(static_cast<unsigned>(cancelId_), BN_CLICKED),
              target ? static_cast<LPARAM>(target->hwnd()) : 0);
  return true;
}

std::vector<Dialog::TabStop> Dialog::tabStops() const {
  std::vector<TabStop> stops;
  for (Control* control : tabOrder_) {
    QWidget* container = control->childContainer();
    // A control that is its own container is one stop; either way, its hosted children are
    // expanded in its place.
    if (container == control) stops.push_back({control->widget(), control});
    appendHostedStops(container, stops, control->widget());
  }
  return stops;
}

void Dialog::appendHostedStops(QWidget* container, std::vector<TabStop>& stops, const QWidget* own) const {
  // Children are visited in QObject child order, which sets the Tab order inside a container.
  for (QObject* object : container->children()) {
    auto* widget = qobject_cast<QWidget*>(object);
    // Skips the control's own widget and separate top-level windows.
    if (!widget || widget == own || widget->isWindow()) continue;
    if (auto* control = dynamic_cast<Control*>(widget)) {
      // This dialog's own controls (a group box's) have their own place.
      if (std::find(controls_.begin(), controls_.end(), control) != controls_.end()) continue;
      if (control->childContainer() == control)
        stops.push_back({control->widget(), control});
      else
        appendHostedStops(control->childContainer(), stops, control->widget());
    } else if (auto* dialog = dynamic_cast<Dialog*>(widget)) {
      const std::vector<TabStop> inner = dialog->tabStops();
      stops.insert(stops.end(), inner.begin(), inner.end());
    } else if (widget->focusPolicy() != Qt::NoFocus) {
      // A focusable plain widget becomes a stop with no control.
      stops.push_back({widget, nullptr});
    } else {
      // A widget that takes no focus is searched for focusable widgets inside it.
      appendHostedStops(widget, stops, nullptr);  // a hosted control's own window
    }
  }
}

int Dialog::stopHolding(const std::vector<TabStop>& stops, const QWidget* focus) {
  int at = -1;
  for (size_t i = 0; i < stops.size() && focus; ++i)
    if (stops[i].widget == focus || stops[i].widget->isAncestorOf(focus)) at = static_cast<int>(i);
  return at;
}

bool Dialog::focusNextPrevChild(bool next) {
  const std::vector<TabStop> stops = tabStops();
  const auto count = static_cast<int>(stops.size());
  // With no stops, Qt's own focus chain is used.
  if (count == 0) return Window::focusNextPrevChild(next);
  const int at = stopHolding(stops, QApplication::focusWidget());
  const int step = next ? 1 : -1;
  const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
  // Without a focused stop, the walk starts just outside an end, so the first step lands on 0
  // (Tab) or count - 1 (Shift+Tab).
  int i = at < 0 ? (next ? -1 : count) : at;
  // At most count steps, so the loop ends even when no stop accepts the focus; true is returned
  // and the focus is unchanged.
  for (int walked = 0; walked < count; ++walked) {
    i += step;
    if (i < 0 || i >= count) {
      // A child dialog lets the focus leave at its ends: the form that hosts
      // it walks on from there.
      if (!isWindow()) return Window::focusNextPrevChild(next);
      // Wraps around: with count 3 and at 2, Tab steps to 3 and then to 0.
      i = next ? 0 : count - 1;
    }
    const TabStop& stop = stops[static_cast<size_t>(i)];
    if (stop.control) {
      if (stop.control->isTabStop() && stop.control->isEnabled() && stop.control->isVisibleTo(this)) {
        gotoControl(stop.control, reason);
        return true;
      }
    } else if ((stop.widget->focusPolicy() & Qt::TabFocus) && stop.widget->isEnabled() &&
               stop.widget->isVisibleTo(this)) {
      stop.widget->setFocus(reason);
      return true;
    }
  }
  return true;
}

void Dialog::keyPressEvent(QKeyEvent* event) {
  // Shift does not count as a chord, so Shift+Enter still presses the default button; keypad Enter
  // is treated like Return.
  const Qt::KeyboardModifiers chords = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier |
                                                             Qt::MetaModifier);
  if (dialogKeys_ && !chords) {
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && pressEnter()) {
      event->accept();
      return;
    }
    if (key == Qt::Key_Escape && pressEscape()) {
      event->accept();
      return;
    }
  }
  Window::keyPressEvent(event);
}

void Dialog::closeEvent(QCloseEvent* event) {
  // The close box asks; the dialog's handlers decide whether it ends.
  event->ignore();
  // handleMessage turns WM_CLOSE into the cancel command, if any.
  SendMessage(hwnd(), WM_CLOSE);
}

void Dialog::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const QPoint at = event->position().toPoint();
    // Client coordinates from the press position; the base handler still runs afterwards.
    SendMessage(hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, makePointLParam(at.x(), at.y()));
  }
  Window::mousePressEvent(event);
}

void Dialog::contextMenuEvent(QContextMenuEvent* event) {
  const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
  const QPoint at = event->globalPos();
  // Keyboard requests send (-1, -1); mouse requests send global screen coordinates.
  SendMessage(hwnd(), WM_CONTEXTMENU, static_cast<WPARAM>(hwnd()),
              keyboard ? makePointLParam(-1, -1) : makePointLParam(at.x(), at.y()));
  // Accepted so Qt does not pass it to the parent widget; onContextMenu forwards it to the nearest
  // Window explicitly.
  event->accept();
}

}  // namespace ui
