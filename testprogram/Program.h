// TimekeepTest's start-up and end: the program-wide forms made in their fixed
// order (the main form, whose FormCreate sets the scheduler's INI file, then
// frmSetEvents, frmIniRoot, frmAddDlg, frmDelete, frmSetEnable and
// frmCaptionDlg), the main form run until it closes, and every form freed in
// reverse order (the hosted controls with the main form) while the
// application still lives. An Application must exist for the whole life of
// this object. Single-threaded: UI thread only.
#pragma once
#include <string>

class TimekeepTestProgram {
 public:
  TimekeepTestProgram() = default;
  ~TimekeepTestProgram() { Finish(); }
  TimekeepTestProgram(const TimekeepTestProgram&) = delete;
  TimekeepTestProgram& operator=(const TimekeepTestProgram&) = delete;

  // Creates the forms; false with the reason when the main form's controls
  // cannot be made (then no form is left).
  [[nodiscard]] bool Start(std::string& failure);
  // Runs the main form until it closes; the modal result.
  int Run();
  // Frees the dialogs and the main form; idempotent.
  void Finish();
};
