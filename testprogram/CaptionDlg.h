// TfrmCaptionDlg: "Set / Get Event Caption". The main form fills NoEdit with
// the number of events and EventNoComboBox with the indexes 0 to count - 1
// before each showing; choosing an index shows that event's name and
// caption, and Set Caption gives the named event the typed caption (only
// when both fields hold text).
// Single-threaded: UI thread only.
#pragma once
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/push_button.h"
#include "testprogram/TestDialog.h"

class TfrmCaptionDlg final : public TTestDialog {
 public:
  explicit TfrmCaptionDlg(QWidget* Owner);

  void EventNoComboBoxChange();
  void btnSetCaptionClick();
  void btnCloseClick();

  ui::Edit* NoEdit = nullptr;
  ui::ComboBox* EventNoComboBox = nullptr;
  ui::Edit* NameEdit = nullptr;
  ui::Edit* CaptionEdit = nullptr;
  ui::PushButton* btnSetCaption = nullptr;
  ui::PushButton* btnClose = nullptr;
};
