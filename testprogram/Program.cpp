/*
 * Builds and tears down the program's forms. Start first frees any earlier set, then makes the
 * main form and stops if that form reports a failure; only after that does it make the six dialogs
 * with no owner. Finish frees them in reverse order, ending with the main form.
 */
#include "testprogram/Program.h"

#include "testprogram/AddDlg.h"
#include "testprogram/CaptionDlg.h"
#include "testprogram/DeleteDlg.h"
#include "testprogram/Dialogs.h"
#include "testprogram/IniRootDlg.h"
#include "testprogram/SetEnable.h"
#include "testprogram/SetEvents.h"
#include "testprogram/TKTest.h"

namespace {

// Deletes through the reference and nulls the caller's pointer, so a second call deletes nullptr,
// which does nothing; that is what makes Finish repeatable.
template <class T>
void freeForm(T*& form) {
  delete form;
  form = nullptr;
}

}  // namespace

bool TimekeepTestProgram::Start(std::string& failure) {
  Finish();
  TimekeepTestForm = new TTimekeepTestForm;
  if (TimekeepTestForm->failed()) {
    failure = TimekeepTestForm->failure();
    freeForm(TimekeepTestForm);
    return false;
  }
  frmSetEvents = new TfrmSetEvents(nullptr);
  frmIniRoot = new TfrmIniRoot(nullptr);
  frmAddDlg = new TfrmAddDlg(nullptr);
  frmDelete = new TfrmDelete(nullptr);
  frmSetEnable = new TfrmSetEnable(nullptr);
  frmCaptionDlg = new TfrmCaptionDlg(nullptr);
  return true;
}

int TimekeepTestProgram::Run() { return TimekeepTestForm ? TimekeepTestForm->Run() : -1; }

void TimekeepTestProgram::Finish() {
  freeForm(frmCaptionDlg);
  freeForm(frmSetEnable);
  freeForm(frmDelete);
  freeForm(frmAddDlg);
  freeForm(frmIniRoot);
  freeForm(frmSetEvents);
  freeForm(TimekeepTestForm);
}
