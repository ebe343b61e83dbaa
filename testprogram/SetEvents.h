// TfrmSetEvents: "Set Commands". Shows the scheduler's command list (the
// field and OK are disabled while no INI file is set); OK sends the text as
// typed, also an empty one, as the scheduler's Commands and closes.
// Single-threaded: UI thread only.
#pragma once
#include "platform/ui/edit.h"
#include "platform/ui/group_box.h"
#include "platform/ui/push_button.h"
#include "testprogram/TestDialog.h"

class TfrmSetEvents final : public TTestDialog {
 public:
  explicit TfrmSetEvents(QWidget* Owner);

  void FormCreate();
  void btnOKClick();
  void btnCancelClick();

  ui::GroupBox* EventsGroupBox = nullptr;
  ui::Edit* EventsEdit = nullptr;
  ui::PushButton* btnOK = nullptr;
  ui::PushButton* btnCancel = nullptr;

 private:
  void FindComponents();
};
