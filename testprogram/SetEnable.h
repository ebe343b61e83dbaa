// TfrmSetEnable: "Enable/ Disable Event". The main form fills NameComboBox
// with the stored event names and hands over the scheduler's INI file and
// root, which the dialog copies into its own hidden Keyhive control; the
// dialog shows the selected event's enabled state ("TRUE" or "FALSE") and
// Set turns it over through the scheduler's SetEnable.
//
// The hidden Keyhive control is a Keyhive object created through the object
// model with the main form's stored Keyhive data; it is never activated (it
// has no window, so it raises no events). When it cannot be created, the
// calls that need it fail with the reason.
// Single-threaded: UI thread only.
#pragma once
#include <memory>
#include <string>

#include "platform/com/dispatch.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/push_button.h"
#include "testprogram/TestDialog.h"

namespace timekeep_test {
class HostedControl;
}

class TfrmSetEnable final : public TTestDialog {
 public:
  explicit TfrmSetEnable(QWidget* Owner);
  ~TfrmSetEnable() override;

  // Sets the hidden Keyhive control's IniFile, then its Root.
  void SetIniFileAndRoot(const std::string& ini, const std::string& root);
  // Shows the enabled state of the selected event when it is stored; keeps
  // the display otherwise.
  void UpdateCurrentValue();

  void NameComboBoxChange();
  void btnSetClick();
  void btnCloseClick();

  // The hidden Keyhive control (null when it could not be created).
  [[nodiscard]] IDispatch* Keyhive() const;

  ui::ComboBox* NameComboBox = nullptr;
  ui::Edit* CurrentEdit = nullptr;
  ui::PushButton* btnSet = nullptr;
  ui::PushButton* btnClose = nullptr;

 private:
  void CreateKeyhive();
  [[nodiscard]] IDispatch* RequireKeyhive() const;
  void ShowState(bool enabled);

  std::unique_ptr<timekeep_test::HostedControl> FKeyhive;
  std::string FKeyhiveFailure;
};
