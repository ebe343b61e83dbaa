// The base of every control: a ui::Window (so it has a handle) that wraps
// one Qt widget filling it, with an id, a name, a window text, and the way it
// reports to its dialog (WM_COMMAND and WM_NOTIFY sent to the notify target).
//
// A context-menu request that arises in the control (right click, the
// context-menu key) is sent to the control as WM_CONTEXTMENU with its own
// handle in wParam and the screen position in lParam ((-1, -1) from the
// keyboard); the control's default handling passes it on to its parent
// window, so the dialog sees it with the handle of the window in which it
// arose. Anchors keep chosen edges at a fixed distance from the
// parent's edges when the parent is resized. Single-threaded: UI thread only.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include <QPointer>

class QColor;
class QPainter;
class QRect;

#include "platform/ui/message_vocabulary.h"
#include "platform/ui/window.h"

namespace ui {

// Edges that follow the parent's size (Control::setAnchors).
enum Anchor : unsigned {
  kAnchorLeft = 1,
  kAnchorTop = 2,
  kAnchorRight = 4,
  kAnchorBottom = 8,
};

class Control : public Window {
 public:
  // Wraps inner, which becomes this control's child and fills it.
  Control(QWidget* parent, QWidget* inner);
  ~Control() override;

  [[nodiscard]] int id() const { return id_; }
  void setId(int id) { id_ = id; }
  // The component name (forms); empty for template controls.
  [[nodiscard]] const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // The wrapped Qt widget.
  [[nodiscard]] QWidget* widget() const { return inner_; }
  // Where child controls go when this control holds others (group boxes).
  [[nodiscard]] virtual QWidget* childContainer() { return this; }

  // The window text: a caption or the content, as the control has it. The
  // base has none.
  [[nodiscard]] virtual std::string windowText() const;
  virtual void setWindowText(std::string_view text);

  // Whether Tab reaches the control (WS_TABSTOP); a control that takes no
  // focus at all (labels, group boxes) stays without.
  void setTabStop(bool tabStop);
  [[nodiscard]] bool isTabStop() const;

  // The window that receives this control's notifications: the one set here,
  // else the nearest window above it that is not a control.
  void setNotifyTarget(HWND target) { notifyTarget_ = target; }
  [[nodiscard]] HWND notifyTarget() const;

  // Whether each change of the control's size is reported to the target
  // (WM_NOTIFY kNotifyResized); off by default.
  void setNotifyResize(bool notify) { notifyResize_ = notify; }

  // Keeps the given edges (Anchor bits) at their present distance from the
  // parent's edges. Left and top alone (or nothing) keep the position.
  void setAnchors(unsigned anchors);
  [[nodiscard]] unsigned anchors() const { return anchors_; }

 protected:
  // Sends WM_COMMAND with this control's id and the code to the target.
  void sendCommand(UINT code);
  // Sends WM_NOTIFY with the record to the target; returns its result.
  LRESULT sendNotify(std::unique_ptr<NotifyHeader> record);
  LRESULT sendNotify(UINT code);

  // Forwards context-menu requests that arise in a widget inside this
  // control (the inner widget is done at construction; item views add their
  // viewport).
  void watchContextMenus(QWidget* source);

  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam,
                        std::unique_ptr<PostedRecord> record) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void requestContextMenu(const QContextMenuEvent& event);
  void followParent();

  QPointer<QWidget> inner_;
  int id_ = IDC_STATIC;
  std::string name_;
  HWND notifyTarget_ = 0;
  unsigned anchors_ = 0;
  bool notifyResize_ = false;
  QPointer<QWidget> anchoredTo_;
  int rightGap_ = 0;
  int bottomGap_ = 0;
};

// Draws the dotted focus rectangle of buttons and check boxes (every other
// pixel of the outline, in the colour given) around the inside of rect.
void drawFocusRectangle(QPainter& painter, const QRect& rect, const QColor& colour);
// Draws a dotted horizontal or vertical line from (x1, y1) to (x2, y2), ends
// included, with the painter's pen: the pixels whose coordinates add up to an
// even number, a pattern fixed to the device so that segments join up.
void drawDottedLine(QPainter& painter, int x1, int y1, int x2, int y2);

// Converts between the 8-bit text of the components and Qt's strings with the
// one conversion (platform/text/utf8.h): bytes that are no UTF-8 come back
// unchanged.
[[nodiscard]] QString toQString(std::string_view text);
[[nodiscard]] std::string fromQString(const QString& text);

}  // namespace ui
