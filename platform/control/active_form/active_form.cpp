/*
 * Implements ActiveForm on top of ui::Form: property setters check their range and then either
 * apply the value to the Qt widget or keep it as a plain field, and Qt event overrides turn mouse,
 * paint, key and focus events into the form's notifications. Handlers live in three stores: named_
 * for bindHandler, notifications_ keyed by FormNotification, and keyPress_ for typed characters.
 * Both keyPressEvent and eventFilter pass keys through reportKey; eventFilter is installed on qApp
 * only while KeyPreview is on, and redelivering_ keeps a replacement key from being reported
 * twice. Focus changes come from QApplication::focusChanged, connected in the constructor and cut
 * in the destructor.
 */
#include "platform/control/active_form/active_form.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

#include "platform/control/active_form/ole_color.h"

namespace control {
namespace {

// The Qt key that types the 8-bit character `code`.
int qtKeyOf(BYTE code) {
  // Control characters map to their named Qt keys.
  switch (code) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 13: return Qt::Key_Return;
    case 27: return Qt::Key_Escape;
    default: break;
  }
  // Other codes use the upper-case character's value as the key, e.g. 'a' (97) becomes 65, the
  // value of Qt::Key_A.
  const QChar c = QChar(static_cast<char16_t>(code)).toUpper();
  return c.unicode();
}

// The 8-bit character an event types, 0 when it types none that fits.
BYTE characterOf(const QKeyEvent& event) {
  const QString text = event.text();
  // Empty text and multi-character text are not reported.
  if (text.size() != 1) return 0;
  const char16_t c = text.at(0).unicode();
  // Only codes 1 to 255 fit the BYTE handler; 0 stands for none, so a typed NUL is not reported
  // either.
  return c > 0 && c < 256 ? static_cast<BYTE>(c) : 0;
}

// False for crDefault and any number without a Qt shape, which makes setCursorNumber unset the
// cursor instead.
bool cursorShapeOf(SHORT number, Qt::CursorShape& shape) {
  switch (number) {
    case crNone: shape = Qt::BlankCursor; return true;
    case crArrow: shape = Qt::ArrowCursor; return true;
    case crCross: shape = Qt::CrossCursor; return true;
    case crIBeam: shape = Qt::IBeamCursor; return true;
    case -6: shape = Qt::SizeBDiagCursor; return true;   // crSizeNESW
    case -7: shape = Qt::SizeVerCursor; return true;     // crSizeNS
    case -8: shape = Qt::SizeFDiagCursor; return true;   // crSizeNWSE
    case -9: shape = Qt::SizeHorCursor; return true;     // crSizeWE
    case -10: shape = Qt::UpArrowCursor; return true;    // crUpArrow
    case crHourGlass: shape = Qt::WaitCursor; return true;
    case -18: shape = Qt::ForbiddenCursor; return true;  // crNo
    case -19: shape = Qt::BusyCursor; return true;       // crAppStart
    case -20: shape = Qt::WhatsThisCursor; return true;  // crHelp
    case crHandPoint: shape = Qt::PointingHandCursor; return true;
    default: return false;
  }
}

}  // namespace

ActiveForm::ActiveForm(QWidget* parent) : ui::Form(parent) {
  // Without a QApplication there is no focus watch, so Activate and Deactivate never run.
  if (qApp)
    focusWatch_ = QObject::connect(qApp, &QApplication::focusChanged, this,
                                   [this](QWidget* from, QWidget* to) { focusMoved(from, to); });
}

ActiveForm::~ActiveForm() {
  // The widget's own destruction moves the focus: nothing may be reported
  // from a form that is going.
  QObject::disconnect(focusWatch_);
  notifications_.clear();
  keyPress_ = {};
  // Mirrors setKeyPreview, which installed the filter only with qApp present.
  if (keyPreview_ && qApp) qApp->removeEventFilter(this);
}

void ActiveForm::bindHandler(const std::string& name, Handler handler) {
  // Kept by name for bindNotification as well as given to ui::Form; binding the same name again
  // replaces both.
  named_[name] = handler;
  setHandler(name, std::move(handler));
}

void ActiveForm::bindNotification(FormNotification which, const std::string& handlerName) {
  auto it = named_.find(handlerName);
  if (it == named_.end()) return;
  Handler handler = it->second;
  // The sender name is read at bind time, so renaming the form later does not change it.
  const std::string sender = ui::fromQString(objectName());
  setNotification(which, [handler, sender] { handler(ui::FormEvent{sender, nullptr, nullptr}); });
}

void ActiveForm::setNotification(FormNotification which, Notification handler) {
  if (handler)
    notifications_[which] = std::move(handler);
  else
    notifications_.erase(which);
}

void ActiveForm::notify(FormNotification which) {
  auto it = notifications_.find(which);
  if (it == notifications_.end()) return;
  // The copy keeps the function alive if it rebinds or clears the notifications while running.
  Notification run = it->second;  // the handler may rebind itself
  run();
}

void ActiveForm::clearNotifications() {
  notifications_.clear();
  keyPress_ = {};
}

void ActiveForm::setAxBorderStyle(LONG value) {
  // The check comes before the assignment, so a refused value leaves the old one in place.
  if (value < afbNone || value > afbRaised) throw InvalidPropertyValue("AxBorderStyle");
  axBorderStyle_ = value;
}

std::string ActiveForm::caption() const { return ui::fromQString(windowTitle()); }

void ActiveForm::setCaption(const std::string& value) { setWindowTitle(ui::toQString(value)); }

void ActiveForm::setColor(OLE_COLOR value) {
  if (!isValidOleColor(value)) throw InvalidPropertyValue("Color");
  color_ = value;
  QPalette shades = palette();
  shades.setColor(QPalette::Window, toQColor(value));
  setPalette(shades);
  // Without auto-fill the palette's Window color is not painted behind the form.
  setAutoFillBackground(true);
}

void ActiveForm::setFontAttributes(const com::FontAttributes& value) {
  if (value.name.empty() || !std::isfinite(value.size) || value.size <= 0 || value.size > 4096 ||
      value.weight < 0 || value.weight > 1000)
    throw InvalidPropertyValue("Font");
  font_ = value;
  QFont shown(ui::toQString(value.name));
  // A PixelsPerInch of 0 falls back to 96.
  const double ppi = pixelsPerInch_ > 0 ? pixelsPerInch_ : 96;
  // Points to pixels: 12 pt at 96 ppi gives 12*96/72 = 16 px, and never less than 1 px.
  shown.setPixelSize(std::max(1, static_cast<int>(std::lround(value.size * ppi / 72.0))));
  // A weight of 0 passes the check above but is raised to 1 for Qt.
  shown.setWeight(static_cast<QFont::Weight>(std::clamp<int>(value.weight, 1, 1000)));
  shown.setItalic(value.italic);
  shown.setUnderline(value.underline);
  shown.setStrikeOut(value.strikethrough);
  setFont(shown);
}

void ActiveForm::setKeyPreview(bool value) {
  // Returning on no change keeps the filter's install and remove calls paired with keyPreview_,
  // which the destructor relies on.
  if (value == keyPreview_) return;
  keyPreview_ = value;
  if (!qApp) return;
  if (value)
    qApp->installEventFilter(this);
  else
    qApp->removeEventFilter(this);
}

void ActiveForm::setPixelsPerInch(LONG value) {
  // 0 is allowed and means 96 in setFontAttributes; otherwise 36 to 10000.
  if (value != 0 && (value < 36 || value > 10000)) throw InvalidPropertyValue("PixelsPerInch");
  pixelsPerInch_ = value;
}

void ActiveForm::setPrintScale(LONG value) {
  if (value < poNone || value > poPrintToFit) throw InvalidPropertyValue("PrintScale");
  printScale_ = value;
}

void ActiveForm::setCursorNumber(SHORT value) {
  // The number is kept even without a Qt shape, so the getter returns what was set.
  cursor_ = value;
  Qt::CursorShape shape = Qt::ArrowCursor;
  if (cursorShapeOf(value, shape))
    setCursor(QCursor(shape));
  else
    unsetCursor();
}

bool ActiveForm::reportKey(const QKeyEvent& event, std::unique_ptr<QKeyEvent>& replacement) {
  replacement.reset();
  const BYTE typed = characterOf(event);
  if (typed == 0 || !keyPress_) return true;
  BYTE key = typed;
  // Copied because the handler may replace keyPress_ while it runs.
  KeyPressNotification run = keyPress_;
  run(key);
  if (key == 0) return false;
  if (key != typed)
    replacement = std::make_unique<QKeyEvent>(QEvent::KeyPress, qtKeyOf(key), event.modifiers() & ~Qt::ShiftModifier,
                                              QString(QChar(static_cast<char16_t>(key))));
  return true;
}

void ActiveForm::keyPressEvent(QKeyEvent* event) {
  // Keys that a control did not take come up to the form; only a key typed
  // to the form itself is the form's.
  if (!hasFocus() || redelivering_) {
    ui::Form::keyPressEvent(event);
    return;
  }
  std::unique_ptr<QKeyEvent> replacement;
  if (!reportKey(*event, replacement)) {
    event->accept();
    return;
  }
  if (replacement) {
    ui::Form::keyPressEvent(replacement.get());
    // Copies the acceptance back so an unaccepted key still goes on to the parent.
    event->setAccepted(replacement->isAccepted());
    return;
  }
  ui::Form::keyPressEvent(event);
}

bool ActiveForm::eventFilter(QObject* watched, QEvent* event) {
  // KeyPreview: a key for a control of this form reaches the form first.
  // Keys go to the focus widget first; later deliveries of the same key to
  // its parents are not reported again.
  if (event->type() == QEvent::KeyPress && keyPreview_ && !redelivering_ && watched->isWidgetType()) {
    auto* target = static_cast<QWidget*>(watched);
    // Only the focus widget itself is reported; the same event later propagated to its parents
    // inside the form is not.
    if (target != this && isAncestorOf(target) && target == QApplication::focusWidget()) {
      auto* key = static_cast<QKeyEvent*>(event);
      std::unique_ptr<QKeyEvent> replacement;
      if (!reportKey(*key, replacement)) return true;
      if (replacement) {
        // The flag makes this filter and keyPressEvent pass the replacement through unreported;
        // the original is then consumed.
        redelivering_ = true;
        QCoreApplication::sendEvent(target, replacement.get());
        redelivering_ = false;
        return true;
      }
    }
  }
  return ui::Form::eventFilter(watched, event);
}

void ActiveForm::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) leftPressed_ = true;
  ui::Form::mousePressEvent(event);
}

void ActiveForm::mouseReleaseEvent(QMouseEvent* event) {
  // Computed before leftPressed_ is cleared: a press elsewhere, or a release outside the form's
  // rect, gives no Click.
  const bool click = event->button() == Qt::LeftButton && leftPressed_ && rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton) leftPressed_ = false;
  ui::Form::mouseReleaseEvent(event);
  if (click) notify(FormNotification::Click);
}

void ActiveForm::mouseDoubleClickEvent(QMouseEvent* event) {
  ui::Form::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) {
    // Setting the flag makes the release that ends a double click raise Click as well.
    leftPressed_ = true;
    notify(FormNotification::DblClick);
  }
}

void ActiveForm::paintEvent(QPaintEvent* event) {
  ui::Form::paintEvent(event);
  // Raised only after the base class has painted.
  notify(FormNotification::Paint);
}

void ActiveForm::focusMoved(QWidget* from, QWidget* to) {
  const bool wasInside = from && (from == this || isAncestorOf(from));
  const bool isInside = to && (to == this || isAncestorOf(to));
  // Nothing happens when the focus moves within the form or outside it while active_ already
  // matches.
  if (isInside == wasInside && isInside == active_) return;
  if (isInside && !active_) {
    active_ = true;
    notify(FormNotification::Activate);
  } else if (!isInside && active_) {
    active_ = false;
    notify(FormNotification::Deactivate);
  }
}

}  // namespace control
