// TfrmDelete: "Delete Event". The main form fills NameComboBox with the
// stored event names (and CaptionEdit with the first one's caption) before
// each showing; Delete asks the scheduler to delete the selected event and,
// when it did, drops the item and shows the next one's caption. A refusal
// changes nothing here: the log tells why.
// Single-threaded: UI thread only.
#pragma once
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/push_button.h"
#include "testprogram/TestDialog.h"

class TfrmDelete final : public TTestDialog {
 public:
  explicit TfrmDelete(QWidget* Owner);

  // Shows the selected event's caption as the main form's Keyhive reads it
  // (empty when nothing is selected, the tag is missing or reads "ERROR").
  void UpdateCaption();

  void NameComboBoxChange();
  void btnDeleteClick();
  void btnCloseClick();

  ui::ComboBox* NameComboBox = nullptr;
  ui::Edit* CaptionEdit = nullptr;
  ui::PushButton* btnDelete = nullptr;
  ui::PushButton* btnClose = nullptr;
};
