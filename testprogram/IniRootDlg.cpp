/*
 * Builds the IniFile and Root dialog. Its create handler runs inside create(); it looks up the
 * components and fills the INI field from the scheduler's IniFile property. OK stays disabled
 * while the INI field is empty: typing updates it, and Browse enables or disables it depending on
 * whether the chosen path contains ".ini". OK writes IniFile and then Root to the scheduler by
 * DISPID and closes with mrOk. A failing put throws before setModalResult, so the dialog stays
 * open and the error box shows the reason.
 */
#include "testprogram/IniRootDlg.h"

#include <filesystem>
#include <system_error>

#include "interfaces/timekeep2/timekeep2_dispids.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "testprogram/Dialogs.h"
#include "testprogram/HostCalls.h"

TfrmIniRoot* frmIniRoot = nullptr;

namespace parts = timekeep_test::form_parts;
using timekeep_test::Guarded;

namespace {

constexpr const char* kIniMark = ".ini";
constexpr const char* kChooseIniFile = "Please choose a .ini file";

ui::FormDescription IniRootForm() {
  // The trailing "FormCreate" names the create handler that the constructor registers under the
  // same name.
  ui::FormDescription form = TTestDialog::Frame("frmIniRoot", "IniFile and Root", 434, 115, "FormCreate");
  form.components.push_back(parts::GroupBox("IniRootGroupBox", "Settings", 8, 4, 326, 100, 0));
  form.components.push_back(parts::Label("IniFileLabel", "Ini File:", 10, 26, "IniRootGroupBox"));
  ui::ComponentDescription file = parts::EditField("IniFileEdit", 60, 26, 226, 0, "IniRootGroupBox");
  file.events = {{"OnChange", "IniFileEditChange"}};
  form.components.push_back(file);
  ui::ComponentDescription browse = parts::Button("btnBrowse", "...", 290, 24, 26, 1, "btnBrowseClick",
                                                  "IniRootGroupBox");
  browse.height = 23;
  form.components.push_back(browse);
  form.components.push_back(parts::Label("RootLabel", "Root:", 10, 60, "IniRootGroupBox"));
  form.components.push_back(parts::EditField("RootEdit", 60, 60, 226, 2, "IniRootGroupBox"));
  ui::ComponentDescription ok = parts::Button("btnOK", "OK", 345, 10, 80, 1, "btnOKClick");
  ok.isDefault = true;
  // OK starts disabled; FormCreate enables it once the scheduler's IniFile is non-empty.
  ok.enabled = false;
  form.components.push_back(ok);
  ui::ComponentDescription cancel = parts::Button("btnCancel", "Cancel", 345, 42, 80, 2, "btnCancelClick");
  cancel.isCancel = true;
  form.components.push_back(cancel);
  return form;
}

}  // namespace

TfrmIniRoot::TfrmIniRoot(QWidget* Owner) : TTestDialog(Owner) {
  // FindComponents must run before FormCreate, which uses IniFileEdit and btnOK. The component
  // pointers are still null when create() fires this handler.
  setHandler("FormCreate", Guarded([this] {
    FindComponents();
    FormCreate();
  }));
  setHandler("IniFileEditChange", Guarded([this] { IniFileEditChange(); }));
  setHandler("btnBrowseClick", Guarded([this] { btnBrowseClick(); }));
  setHandler("btnOKClick", Guarded([this] { btnOKClick(); }));
  setHandler("btnCancelClick", Guarded([this] { btnCancelClick(); }));
  (void)create(IniRootForm());  // its FormCreate handler finds the components first
  // btnCancel is already set here, because the create handler ran inside create().
  setActiveControl(btnCancel);
}

void TfrmIniRoot::FindComponents() {
  IniRootGroupBox = componentAs<ui::GroupBox>("IniRootGroupBox");
  IniFileEdit = componentAs<ui::Edit>("IniFileEdit");
  btnBrowse = componentAs<ui::PushButton>("btnBrowse");
  RootEdit = componentAs<ui::Edit>("RootEdit");
  btnOK = componentAs<ui::PushButton>("btnOK");
  btnCancel = componentAs<ui::PushButton>("btnCancel");
}

void TfrmIniRoot::FormCreate() {
  std::error_code error;
  // The error_code overload keeps a failing current_path from throwing. FInitialDir is then empty,
  // and relative paths are not joined to it.
  FInitialDir = std::filesystem::current_path(error).string();
  IniFileEdit->setWindowText(timekeep_test::GetText(SchedulerDispatch(), timekeep2::DISPID_IniFile));
  btnOK->setEnabled(!IniFileEdit->windowText().empty());
}

void TfrmIniRoot::IniFileEditChange() { btnOK->setEnabled(!IniFileEdit->windowText().empty()); }

void TfrmIniRoot::btnBrowseClick() {
  ui::OpenFileRequest request;
  request.owner = hwnd();
  request.filter = OpenIniFileFilter();
  // The dialog opens in the folder of the file the field names, with that
  // file chosen; an empty field opens the start folder with no file.
  const std::string current = IniFileEdit->windowText();
  if (current.empty()) {
    request.initialDir = FInitialDir;
  } else {
    std::filesystem::path file(current);
    // For example, FInitialDir "/work" and field "cfg/../a.ini" give initialFile "/work/a.ini" and
    // initialDir "/work" after lexically_normal.
    if (file.is_relative() && !FInitialDir.empty()) file = std::filesystem::path(FInitialDir) / file;
    file = file.lexically_normal();
    request.initialDir = file.parent_path().string();
    request.initialFile = file.string();
  }
  const std::optional<std::string> chosen = ui::GetOpenFileName(request);
  // A cancelled dialog leaves the field and the OK state as they were.
  if (!chosen) return;
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(*chosen, error);
  // When absolute() fails, the chosen text is used as it is.
  const std::string path = error ? *chosen : full.string();
  // The test is a case-sensitive substring match anywhere in the path. For example, "/x.ini.bak"
  // passes while "A.INI" fails.
  if (path.find(kIniMark) != std::string::npos) {
    IniFileEdit->setWindowText(path);
    btnOK->setEnabled(true);
    return;
  }
  (void)ui::MessageBox(hwnd(), kChooseIniFile, "Error", MB_OK | MB_ICONERROR);
  // A rejected choice leaves the field's text unchanged but disables OK until the field is edited
  // again.
  btnOK->setEnabled(false);
}

void TfrmIniRoot::btnOKClick() {
  const std::string iniFile = IniFileEdit->windowText();
  if (iniFile.empty()) return;
  IDispatch* scheduler = SchedulerDispatch();
  // IniFile is set before Root. If the IniFile put throws, Root is not written and the dialog
  // stays open.
  timekeep_test::SetProperty(scheduler, timekeep2::DISPID_IniFile, com::Variant::fromString(iniFile));
  timekeep_test::SetProperty(scheduler, timekeep2::DISPID_Root, com::Variant::fromString(RootEdit->windowText()));
  // mrOk is set only after both puts have succeeded.
  setModalResult(ui::mrOk);
}

void TfrmIniRoot::btnCancelClick() { close(); }
