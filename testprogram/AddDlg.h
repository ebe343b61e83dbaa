// TfrmAddDlg: "Add Scheduled Event". The user chooses a name, a command and a
// frequency; the date, time and period fields are disabled and always hold
// the frequency's example values. Add calls SetScheduledEvent (and protects
// a once event as read-only, an every-hour event as period-configurable
// only); the dialog stays open, so several events can be added in a row,
// and shows no result of its own: the log shows what the scheduler did.
// Single-threaded: UI thread only.
#pragma once
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/push_button.h"
#include "testprogram/TestDialog.h"

class TfrmAddDlg final : public TTestDialog {
 public:
  explicit TfrmAddDlg(QWidget* Owner);

  void FormCreate();
  void FrequencyComboBoxChange();
  void btnAddClick();
  void btnCloseClick();

  ui::Edit* NameEdit = nullptr;
  ui::Edit* CommandEdit = nullptr;
  ui::ComboBox* FrequencyComboBox = nullptr;
  ui::Edit* DateEdit = nullptr;
  ui::Edit* TimeEdit = nullptr;
  ui::Edit* PeriodEdit = nullptr;
  ui::PushButton* btnAdd = nullptr;
  ui::PushButton* btnClose = nullptr;

 private:
  void FindComponents();
};
