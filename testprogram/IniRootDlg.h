// TfrmIniRoot: "IniFile and Root". Shows the scheduler's INI file (the root
// field starts empty at every opening); "..." chooses a file through the
// open-file dialog, which must have ".ini" (exact case) somewhere in its
// full path; OK sets the scheduler's IniFile, then its Root (an empty field
// sets an empty root), and closes.
// Single-threaded: UI thread only.
#pragma once
#include <string>

#include "platform/ui/edit.h"
#include "platform/ui/group_box.h"
#include "platform/ui/push_button.h"
#include "testprogram/TestDialog.h"

class TfrmIniRoot final : public TTestDialog {
 public:
  explicit TfrmIniRoot(QWidget* Owner);

  void FormCreate();
  void IniFileEditChange();
  void btnBrowseClick();
  void btnOKClick();
  void btnCancelClick();

  // The open-file dialog's filter.
  [[nodiscard]] static const char* OpenIniFileFilter() { return "Ini Files (*.ini)|*.ini"; }

  ui::GroupBox* IniRootGroupBox = nullptr;
  ui::Edit* IniFileEdit = nullptr;
  ui::PushButton* btnBrowse = nullptr;
  ui::Edit* RootEdit = nullptr;
  ui::PushButton* btnOK = nullptr;
  ui::PushButton* btnCancel = nullptr;

 private:
  void FindComponents();

  std::string FInitialDir;
};
