// CKeyhivePropPage: the Keyhive control's property page ("General", dialog
// template 200). It edits the control's nine stored properties by name
// through the dispatch interface of every object the frame hands it, never
// calling the control directly: whatever follows a change (the INI file
// test, the browser's reload, the Show mode presets) happens in the control.
//
// Rows, in exchange order (load, check and apply all follow it):
//   IniFile (edit 201), Root (edit 207), ShowMode (combo box 236, the
//   selected index), AllowEditTag (231), EnableAddNode (225),
//   EnableDeleteNode (226), EnableAddTag (227), EnableDeleteTag (228),
//   RootImage (edit 232, a whole number from 0 to 6).
// Apply writes only the properties whose controls the user changed, and
// only when every check passed. Choosing "Editor" or "Browser" presets the
// three tag boxes (enabled and ticked, or disabled and cleared); "..." runs
// the same exchange at once and then asks for an INI file.
// Single-threaded: UI thread only.
#pragma once
#include <string>

#include <QPointer>

#include "platform/control/ole_property_page.h"

namespace ui {
class CheckBox;
class ComboBox;
class Edit;
}  // namespace ui

class CKeyhivePropPage final : public control::OlePropertyPage<CKeyhivePropPage> {
 public:
  CKeyhivePropPage();

  static const CLSID& classId();

  // The open-file dialog of "...".
  static constexpr const char* kIniFileFilter = "Ini files (*.ini)|*.ini||";
  static constexpr const char* kIniFileExtension = ".ini";

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(control::PageExchange& exchange) override;

 private:
  void OnSelchangeShowMode();
  void OnBrowseIniFile();

  // Members, in exchange order; check states are BST_ values.
  std::string m_iniFile;
  std::string m_root;
  int m_showMode = 0;
  int m_allowEditTag = 0;
  int m_enableAddNode = 0;
  int m_enableDeleteNode = 0;
  int m_enableAddTag = 0;
  int m_enableDeleteTag = 0;
  LONG m_rootImage = 0;

  // Controls the page works on, while its dialog lives.
  QPointer<ui::ComboBox> m_showModeCombo;
  QPointer<ui::CheckBox> m_allowEditTagCheck;
  QPointer<ui::CheckBox> m_addTagCheck;
  QPointer<ui::CheckBox> m_deleteTagCheck;
  QPointer<ui::Edit> m_iniFileEdit;
};
