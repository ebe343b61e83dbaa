/*
 * Turns a static text into a link. Qt mouse events are passed to the OnLButtonDown, OnMouseMove
 * and OnLButtonUp handlers, which keep two flags: whether the button is pressed and whether the
 * pointer is inside. On each change, redraw gets the colours from CtlColor and writes them into
 * the inner label's palette. A release inside the client rectangle opens the control's own text as
 * a link. SubclassDlgItem needs a dialog that already holds a static text with the id; it copies
 * that control's state, stacks this one in its place and deletes the original.
 */
#include "tagstore/keyhive_link_static.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>

#include "platform/ui/desktop.h"
#include "platform/ui/dialog.h"
#include "tagstore/keyhive_dialog_resources.h"

namespace {

const QColor kIdleText(0, 0, 255);
const QColor kPressedText(255, 0, 0);

// Built from the resources' XPM image and hot spot; the constructor builds it once, and
// OnSetCursor applies it again on every enter.
QCursor handCursor() {
  return QCursor(QPixmap(keyhive_resources::HandCursorXpm()), keyhive_resources::kHandCursorHotX,
                 keyhive_resources::kHandCursorHotY);
}

}  // namespace

CLinkStatic::CLinkStatic() : m_hCursor(handCursor()) {
  // The hit test: the control takes the mouse itself; its label inside
  // stays transparent, so every mouse message reaches this control.
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  label()->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  label()->setAutoFillBackground(true);
  OnSetCursor();
}

CLinkStatic::~CLinkStatic() = default;  // the brush goes with m_pBrush

// Returns false with nothing changed when the id names no static text or names this control
// itself. Everything is copied, and stackUnder runs, while the original still exists; it is
// deleted only after that.
bool CLinkStatic::SubclassDlgItem(int id, ui::Dialog& parent) {
  auto* original = parent.itemAs<ui::StaticText>(id);
  if (!original || original == this) return false;
  setParent(original->parentWidget());
  setId(id);
  setWindowText(original->windowText());
  label()->setAlignment(original->label()->alignment());
  label()->setWordWrap(original->label()->wordWrap());
  setGeometry(original->geometry());
  setEnabled(original->isEnabled());
  stackUnder(original);
  setVisible(original->isVisibleTo(original->parentWidget()));
  delete original;
  parent.addControl(this);
  redraw();
  return true;
}

const QBrush& CLinkStatic::CtlColor(QColor& textColor, QColor& backgroundColor) {
  const QColor buttonFace = QGuiApplication::palette().color(QPalette::Button);
  if (!m_pBrush) m_pBrush = std::make_unique<QBrush>(buttonFace);
  // Red only while both flags hold: pressing and then dragging out turns the text blue until the
  // pointer comes back.
  textColor = m_bPressed && m_bInside ? kPressedText : kIdleText;
  backgroundColor = buttonFace;
  return *m_pBrush;
}

void CLinkStatic::redraw() {
  QColor text;
  QColor background;
  const QBrush& brush = CtlColor(text, background);
  QPalette palette = label()->palette();
  palette.setColor(QPalette::WindowText, text);
  palette.setBrush(QPalette::Window, brush);
  palette.setColor(QPalette::Base, background);
  label()->setPalette(palette);
  label()->update();
}

void CLinkStatic::OnLButtonDown(const QPoint&) {
  m_bPressed = true;
  m_bInside = true;
  redraw();
  // The mouse stays with this control until the release (the press's grab).
}

void CLinkStatic::OnMouseMove(const QPoint& point) {
  if (!m_bPressed) return;
  const bool inside = inClient(point);
  // Repaints only when the pointer crosses the edge, not on every move while pressed.
  if (inside == m_bInside) return;
  m_bInside = inside;
  redraw();
}

void CLinkStatic::OnLButtonUp(const QPoint& point) {
  if (!m_bPressed) return;
  m_bPressed = false;
  // The press ends and the text is repainted blue before the inside test, so a release outside
  // ends the press without opening anything.
  redraw();
  if (!inClient(point)) return;
  (void)ui::OpenLink(windowText());  // the opener's result is not looked at
}

bool CLinkStatic::OnSetCursor() {
  setCursor(m_hCursor);
  return true;
}

void CLinkStatic::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton) OnLButtonDown(event->position().toPoint());
}

void CLinkStatic::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton) OnLButtonUp(event->position().toPoint());
}

void CLinkStatic::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  // Moves are passed on whether or not a button is down; OnMouseMove ignores them until a press.
  OnMouseMove(event->position().toPoint());
}

void CLinkStatic::enterEvent(QEnterEvent* event) {
  OnSetCursor();
  ui::StaticText::enterEvent(event);
}
