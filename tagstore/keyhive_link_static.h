// CLinkStatic: a static text that works as a web link. It takes the place of
// a dialog's static control (SubclassDlgItem), draws its text in blue, red
// while the left button is held down on it with the pointer inside, shows
// the hand cursor (cursor 210) over it, and when the button is released
// inside, hands its own text to the desktop's link opener (a failure to open
// is not reported).
//
// Unlike a plain static it takes the mouse itself (its hit test answers
// "client" where a static answers "transparent"). While pressed it keeps the
// mouse: the press's grab sends it every move and the release, also outside.
// Single-threaded: UI thread only.
#pragma once
#include <memory>

#include <QBrush>
#include <QColor>
#include <QCursor>
#include <QPoint>

#include "platform/ui/static_text.h"

namespace ui {
class Dialog;
}

class CLinkStatic final : public ui::StaticText {
 public:
  CLinkStatic();
  ~CLinkStatic() override;

  // Takes the place of the dialog's static control with this id: its id,
  // text, place, alignment and visibility; the old control goes. False (and
  // nothing changed) when the dialog has no static with that id.
  bool SubclassDlgItem(int id, ui::Dialog& parent);

  [[nodiscard]] bool isPressed() const { return m_bPressed; }
  [[nodiscard]] bool isInside() const { return m_bInside; }

  // The colours to draw with: red text while pressed inside, else blue, on
  // the system's button-face colour; returns the background brush, made on
  // the first call (later changes of the system colour do not renew it).
  const QBrush& CtlColor(QColor& textColor, QColor& backgroundColor);

  // The message handlers; points are in the control's client coordinates.
  void OnLButtonDown(const QPoint& point);
  void OnLButtonUp(const QPoint& point);
  void OnMouseMove(const QPoint& point);
  // Sets the hand as the cursor, whatever the pointer is over; true (handled).
  bool OnSetCursor();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;

 private:
  // Repaints with the background erased, in the colours of CtlColor.
  void redraw();
  [[nodiscard]] bool inClient(const QPoint& point) const { return rect().contains(point); }

  std::unique_ptr<QBrush> m_pBrush;
  bool m_bPressed = false;
  bool m_bInside = false;
  QCursor m_hCursor;
};
