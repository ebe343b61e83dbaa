// TTimekeepTestForm: TimekeepTest's main window. It hosts the scheduler
// control (Timekeep2X), a hidden Keyhive control that reads the scheduler's
// event store directly, and the Logpane event-log control, in which every
// scheduler event the program handles becomes one line. A column of nine
// buttons closes the program, shows the scheduler's About box, hides or shows
// the scheduler's own buttons, or opens one of the six test dialogs.
//
// The scheduler's methods are called early-bound through ITimekeep2X; its
// properties and the Keyhive members by DISPID (HostCalls.h).
// Single-threaded: UI thread only.
#pragma once
#include <memory>
#include <string>

#include "interfaces/timekeep2/itimekeep2x.h"
#include "platform/com/dispatch.h"
#include "platform/com/unknown.h"
#include "platform/ui/form.h"

namespace ui {
class ComboBox;
class Edit;
}  // namespace ui

class TTimekeepTestForm final : public ui::Form {
 public:
  // Builds the form, creates and activates the hosted controls from their
  // stored data and runs FormCreate. A control that cannot be created leaves
  // failed() true with the reason.
  TTimekeepTestForm();
  ~TTimekeepTestForm() override;

  [[nodiscard]] bool failed() const { return !FFailure.empty(); }
  [[nodiscard]] const std::string& failure() const { return FFailure; }

  // The hosted controls.
  [[nodiscard]] ITimekeep2X* Timekeep2X() const;
  [[nodiscard]] IDispatch* Timekeep2XDispatch() const;  // properties by DISPID
  [[nodiscard]] IDispatch* Keyhive() const;
  [[nodiscard]] IDispatch* LogpaneX() const;

  // Shows the form centred on the desktop and runs it modally until it
  // closes ("Close", Esc or the close box); returns the modal result.
  int Run();

  // The handlers bound to the buttons (each runs through Guarded) and to
  // the scheduler's events (through the event sink).
  void FormCreate();
  void btnCloseClick();
  void btnAboutClick();
  void btnAddClick();
  void btnDeleteClick();
  void btnHideClick();
  void btnIniRootClick();
  void btnSetEventsClick();
  void btnSetEnableClick();
  void btnSetCaptionClick();
  void Timekeep2XScheduledEvent(const std::string& EventName, const std::string& Command);
  void Timekeep2XError(LONG Id, const std::string& EventName, const std::string& Description);
  void Timekeep2XChangeEvent(const std::string& EventName);
  void Timekeep2XAddedEvent(const std::string& EventName);
  void Timekeep2XDeletedEvent(const std::string& EventName);

  // True while the Add dialog is adding an event: an OnChangeEvent that
  // arrives meanwhile is logged as an addition.
  bool FAdding = false;

 private:
  struct Hosted;

  // Creates, activates and connects the hosted controls; false (with
  // FFailure) when one of them cannot be made.
  bool HostControls();
  // The early-bound scheduler; throws when it is missing.
  [[nodiscard]] ITimekeep2X& Scheduler() const;
  // btnHide's caption from the scheduler's VisibleButtons.
  void UpdateHideCaption();
  // Fills a dialog's name list from the store, selecting the first name,
  // and empties its second field.
  void FillEventNames(ui::ComboBox& names, ui::Edit& second);
  template <class T>
  static T& RequireDialog(T* dialog, const char* caption);
  // One line of the log.
  void Log(LONG kind, const std::string& sender, const std::string& text);

  std::unique_ptr<Hosted> FHosted;
  std::string FFailure;
};

// The program-wide reference to the main form (null before it is made).
extern TTimekeepTestForm* TimekeepTestForm;
