// A dialog: a window of controls with the dialog manager's behaviour.
//
// Made from a template (dialog units, control ids; dialog_template.h) either
// modeless, as a child inside another window (a browser inside a control),
// or modal: doModal shows it application-modal, runs a ModalLoop (posted
// messages and timers go on) until endDialog, and returns its result.
//
// Controls report to the dialog with WM_COMMAND and WM_NOTIFY; the dialog
// hands them to onCommand and onNotify, whose default runs the handler bound
// for that control id and code (bindCommand, bindNotify) and, for IDOK and
// IDCANCEL, onOK and onCancel. Subclasses override the virtuals or bind
// handlers, whichever is cleaner.
//
// The dialog manager: Enter presses the focused push button, else the
// default button (the one with the default style, else IDOK: the command
// is sent even when no such button exists), not when that button is
// disabled; Escape sends IDCANCEL; the close box sends IDCANCEL too. A
// dialog that must never end (a child browser) turns Enter and Escape off.
// In a dialog hosted in another window, Escape goes on to that window when
// the cancel button is hidden or disabled (or there is none).
// Tab moves through the controls in template order (a form's own order),
// and through the controls hosted in its panels where they stand. A template
// dialog's surface has the button face of its palette, as forms have it.
// When onInitDialog returns true the first control that Tab reaches gets
// the focus, with all its text selected when it is an edit.
//
// Data exchange (updateData) runs doDataExchange in either direction; the
// EN_CHANGE notifications that its own writes to the controls cause are not
// delivered. Single-threaded: UI thread only.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/modal_loop.h"
#include "platform/ui/window.h"

namespace ui {

class Dialog : public Window {
 public:
  explicit Dialog(QWidget* parent = nullptr);
  ~Dialog() override;

  // Builds the controls of the template and initialises the dialog
  // (WM_INITDIALOG: onInitDialog). With WS_CHILD in the template's style the
  // dialog becomes a child of parent at (0, 0); otherwise a top-level window
  // centred on its owner, parent (else the screen). Shown when the style has
  // WS_VISIBLE. False when the dialog was already built.
  bool create(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);

  // Builds the template as a top-level window owned by owner (null: the
  // default owner of window.h, if any), centred on the owner's window (else
  // the screen), shows it application-modal and runs until endDialog; returns
  // the result (IDOK, IDCANCEL, ...), or -1 when the dialog was already built
  // or the loop was cut short (the application quit). The controls stay
  // alive afterwards, hidden, so members and controls can still be read.
  int doModal(const DialogTemplate& dialogTemplate, QWidget* owner = nullptr);

  // Ends a modal run with result (the first call counts; also from inside
  // onInitDialog); a modeless dialog is hidden.
  void endDialog(int result);
  [[nodiscard]] bool isModalRunning() const { return loop_ != nullptr && loop_->isRunning(); }

  // Controls.
  [[nodiscard]] Control* item(int id) const;  // the first with that id
  template <class T>
  [[nodiscard]] T* itemAs(int id) const {
    return dynamic_cast<T*>(item(id));
  }
  [[nodiscard]] HWND GetDlgItem(int id) const;
  [[nodiscard]] const std::vector<Control*>& controls() const { return controls_; }
  [[nodiscard]] std::string itemText(int id) const;
  bool setItemText(int id, std::string_view text);

  // Moves the focus to a control; an edit gets all its text selected (as
  // when Tab reaches it). The reason tells the control how it was reached
  // (a date or time picker selects its last field for Shift+Tab).
  void gotoControl(Control* control, Qt::FocusReason reason = Qt::TabFocusReason);
  // The first enabled, visible control that Tab reaches, or null.
  [[nodiscard]] Control* firstTabStop() const;

  // Runs doDataExchange: true reads the controls into the members, false
  // writes the members into the controls. False when a value did not convert.
  bool updateData(bool saveAndValidate = true);

  // Enter and Escape handling (on by default).
  void setDialogKeysEnabled(bool enabled) { dialogKeys_ = enabled; }
  // The command Enter sends (0: none) and the one Escape and the close box
  // send (0: none).
  void setDefaultId(int id) { defaultId_ = id; }
  void setCancelId(int id) { cancelId_ = id; }
  [[nodiscard]] int cancelId() const { return cancelId_; }

  // Handlers for one control id and code; a second binding replaces the
  // first. Run by the default onCommand and onNotify.
  using CommandHandler = std::function<void()>;
  using NotifyHandler = std::function<LRESULT(const NotifyHeader& header)>;
  void bindCommand(int id, UINT code, CommandHandler handler);
  void bindNotify(int id, UINT code, NotifyHandler handler);

  // Adds a control built elsewhere (a form's component); the dialog keeps
  // track of it. The control must be a descendant of this dialog.
  void addControl(Control* control);

 protected:
  // WM_INITDIALOG. The base writes the members into the controls and
  // returns true (give the focus to the first tab stop).
  virtual bool onInitDialog();
  // Lists the bindings of members and controls; the base has none.
  virtual void doDataExchange(DataExchange& exchange);
  // IDOK: the base reads the controls and ends with IDOK when that worked.
  virtual void onOK();
  // IDCANCEL: the base ends with IDCANCEL.
  virtual void onCancel();
  // A command from a control or a menu: the bound handler, else IDOK and
  // IDCANCEL (code BN_CLICKED) to onOK and onCancel. True when handled.
  virtual bool onCommand(int id, UINT code, HWND control);
  virtual LRESULT onNotify(const NotifyHeader& header);
  // A context-menu request (window: where it arose; (-1, -1) from the
  // keyboard). The base passes it on to the parent window.
  virtual void onContextMenu(HWND window, int x, int y);
  // A left button press on the dialog's own surface (client coordinates).
  virtual void onLButtonDown(int x, int y);

  // A top-level dialog goes to the centre of owner's window (of the screen
  // without an owner) when it is first shown. Every top-level dialog is kept
  // wholly on the screen whenever it is shown.
  void centreWhenShown(QWidget* owner);
  // Builds the template's controls (and the dialog's frame, font, size)
  // without initialising; used by create and doModal.
  void build(const DialogTemplate& dialogTemplate, QWidget* parent, bool child);
  // The start of a run: WM_INITDIALOG and the initial focus.
  void initialise();
  // Sets the Tab order to the given controls' order.
  void setTabOrder(const std::vector<Control*>& order);

  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam,
                        std::unique_ptr<PostedRecord> record) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Tab and Shift+Tab go through the controls in the dialog's Tab order,
  // skipping disabled and hidden ones; an edit reached so gets all its text
  // selected. In the place of a container (a panel) the walk takes the
  // controls hosted in it, a hosted dialog's in that dialog's own order; a
  // hosted dialog lets the focus leave at its ends, so Tab goes on after a
  // hosted control's last control and Shift+Tab before its first.
  bool focusNextPrevChild(bool next) override;

  // Runs a modal loop for this (already built) dialog; used by doModal and
  // by forms.
  int runModal(QWidget* owner, int abortedResult);

 private:
  bool pressEnter();
  bool pressEscape();

  // One place the Tab walk can stop at: a control (of this dialog or hosted
  // in one of its containers), or a plain widget that takes the focus.
  struct TabStop {
    QWidget* widget = nullptr;
    Control* control = nullptr;
  };
  [[nodiscard]] std::vector<TabStop> tabStops() const;
  // The stops of the windows hosted in container (not its own widget).
  void appendHostedStops(QWidget* container, std::vector<TabStop>& stops, const QWidget* own) const;
  // The stop that holds the focus widget, -1 when none does.
  [[nodiscard]] static int stopHolding(const std::vector<TabStop>& stops, const QWidget* focus);

  std::vector<Control*> controls_;
  std::vector<Control*> tabOrder_;
  std::map<std::pair<int, UINT>, CommandHandler> commandHandlers_;
  std::map<std::pair<int, UINT>, NotifyHandler> notifyHandlers_;
  std::unique_ptr<ModalLoop> loop_;
  int pendingResult_ = 0;
  bool ended_ = false;
  bool built_ = false;
  bool exchanging_ = false;
  bool dialogKeys_ = true;
  bool centrePending_ = false;
  QPointer<QWidget> centreOver_;
  int defaultId_ = IDOK;
  int cancelId_ = IDCANCEL;
};

}  // namespace ui
