// The event list's commands: Add and Edit through the add/edit dialog,
// Delete after a confirmation, Up and Down, Execute, and the error box that
// shows a command's failure.
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <QPointer>
#include <QString>

#include "platform/com/bstr.h"
#include "platform/com/error_info.h"
#include "platform/com/types.h"
#include "platform/ui/desktop.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/scoped_flag.h"
#include "scheduler/AddEditDlg.h"
#include "scheduler/FormNames.h"
#include "scheduler/KHVAccess.h"
#include "scheduler/LibraryResources.h"
#include "scheduler/TimekeepImpl.h"

namespace res = timekeep_resources;

namespace {

// The dialog's top at the pointer, its left Offset pixels left of it and
// never beyond the screen's left edge.
void placeAtPointer(TfrmAddEdit& dialog, int Offset) {
  const ui::ScreenPoint pointer = ui::GetCursorPos();
  const int left = pointer.x - Offset;
  dialog.move(left < 0 ? 0 : left, pointer.y);
}

// A new dialog of the owner on the owner's IniFile and Root.
std::unique_ptr<TfrmAddEdit> newDialog(TTimekeep2X& owner) {
  auto dialog = std::make_unique<TfrmAddEdit>(owner);
  if (!dialog->hasKeyhive()) throw std::runtime_error("The event dialog has no Keyhive control.");
  dialog->SetIniFileAndRoot(owner.GetIniFile(), owner.GetRoot());
  return dialog;
}

// A failed command's message in an error box with one OK, for the form.
void showFailure(const control::ActiveForm* form, const std::exception& error) {
  const auto* comError = dynamic_cast<const com::ComError*>(&error);
  const std::string message =
      comError && !comError->description().empty() ? comError->description() : std::string(error.what());
  (void)ui::MessageBox(form ? form->hwnd() : 0, message, "Error", MB_OK | MB_ICONERROR);
}

}  // namespace

std::optional<std::pair<bool, std::string>> TTimekeep2X::ShowEventDialog(std::unique_ptr<TfrmAddEdit> Dialog,
                                                                         res::StringId CaptionId, int Order,
                                                                         int Offset) {
  Dialog->FillCommandList(FCommands);
  Dialog->setWindowTitle(ui::toQString(res::LoadText(CaptionId)));
  Dialog->setActiveControl(Dialog->component(add_edit_names::kCancel));
  Dialog->FOrder = Order;
  Dialog->OnCancel = [this] { DisableSelectionButtons(); };
  placeAtPointer(*Dialog, Offset);
  // Freed also when the loop was ended from outside; something in the loop
  // may have destroyed the dialog.
  QPointer<TfrmAddEdit> alive(Dialog.get());
  (void)Dialog->showModal(&requireForm());
  if (!alive) {
    (void)Dialog.release();
    return std::nullopt;
  }
  const auto& outcome = Dialog->Outcome();
  if (!outcome) return std::nullopt;
  return std::make_pair(outcome->Accepted, outcome->EventName);
}

void TTimekeep2X::RunCommand(const std::function<void()>& Command) {
  try {
    Command();
  } catch (const std::exception& error) {
    showFailure(form(), error);
  }
}

// --- Add and Edit.

void TTimekeep2X::AddEventDialog(int Offset) {
  if (IniFileMissing()) return;
  const int rows = EventsList().rowCount();
  auto dialog = newDialog(*this);
  dialog->ResetPickersToNow();
  const auto outcome = ShowEventDialog(std::move(dialog), res::IDS_ADD_EVENT, rows, Offset);

  if (!outcome || !outcome->first) return;
  const std::string name = outcome->second;
  FireAddedEvent(name);
  RefreshEvents(ReloadMode::Event, name);
}

void TTimekeep2X::EditEventDialog(int Offset) {
  if (IniFileMissing()) return;
  if (FSelectedIndex < 0) return;
  const LONG row = FSelectedIndex;
  ui::ListView& list = EventsList();

  std::string edited;
  // The answer of the last dialog that answered.
  bool accepted = false;
  if (row < list.rowCount()) {
    (void)ForEachEventOfRow(list.itemText(row, 0), row, [&](const std::string& name) {
      edited = name;
      auto dialog = newDialog(*this);
      // Stored data that does not convert ends the command here: the dialog
      // goes unseen and the message is shown as for any failed command.
      dialog->LoadEvent(name);
      if (const auto outcome = ShowEventDialog(std::move(dialog), res::IDS_EDIT_EVENT, row, Offset))
        accepted = outcome->first;
    });
  }

  if (accepted) {
    FireChangeEvent(edited);
    const ui::ScopedFlag busy(FBusy);
    RefreshEvents(ReloadMode::Event, edited);
  }

  ui::ListView& rows = EventsList();
  requireForm().gotoControl(&rows);
  if (row < rows.rowCount()) {
    (void)rows.selectRow(row);
    (void)rows.setFocusedRow(row);
  }
}

// --- Delete.

void TTimekeep2X::btnDeleteClick() {
  if (IniFileMissing()) return;
  if (FSelectedIndex < 0) return;
  const LONG row = FSelectedIndex;
  ui::ListView& list = EventsList();
  if (row >= list.rowCount()) return;
  const std::string caption = list.itemText(row, 0);
  const std::string root = GetRoot();
  bool deleted = false;
  std::string removed;
  // Only the row selected last.
  if (caption != FSelectedCaption) return;
  // The deletion and the renumbering reach the file as one write, opened at
  // the first Yes.
  std::optional<KHVAccess::OneWrite> write;
  (void)ForEachEventOfRow(caption, row, [&](const std::string& name) {
    if (KHVAccess::ReadReadOnly()) {
      RaiseError(errReadOnly, name);
    } else if (KHVAccess::ReadPeriodConfigOnly()) {
      RaiseError(errPeriodConfigOnly, name);
    } else {
      const control::ActiveForm& form = requireForm();
      const int answer =
          ui::MessageBox(form.hwnd(), res::LoadText(res::IDS_REALLY_DELETE) + caption, "Confirm", MB_YESNO | MB_ICONQUESTION);
      if (answer != IDYES) return;
      if (!write) write.emplace(Keyhive);
      deleted = KHVAccess::DeleteEventNode(Keyhive, KHVAccess::EventNode(root, name));
      removed = name;
    }
  });
  if (!deleted) return;
  FireDeletedEvent(removed);
  RefreshEvents(ReloadMode::Event, removed);
  const bool written = SaveListOrder() && write->commit();
  write.reset();
  if (written) return;
  // The event is still stored: its row and record come back.
  RefreshEvents(ReloadMode::Event, removed);
  RefusedWrite();
}

// --- Up and Down.

bool TTimekeep2X::CanMoveEvent(LONG Index, bool Up) const {
  if (Index < 0) return false;
  if (Up) return Index != 0;
  return Index != EventsList().rowCount() - 1;
}

void TTimekeep2X::MoveSelectedEvent(bool Up) {
  if (!CanMoveEvent(FSelectedIndex, Up)) return;
  ui::ListView& list = EventsList();
  const int from = FSelectedIndex;
  if (from >= list.rowCount()) return;
  const int to = Up ? from - 1 : from + 1;
  {
    list.beginUpdate();
    struct EndUpdate {
      ui::ListView& list;
      ~EndUpdate() { list.endUpdate(); }
    } endUpdate{list};
    const std::string caption = list.itemText(from, 0);
    const std::string frequency = list.itemText(from, 1);
    const std::string schedule = list.itemText(from, 2);
    const bool checked = list.isChecked(from);
    (void)list.deleteRow(from);
    const int placed = list.insertRow(to, caption);
    if (checked) (void)list.setChecked(placed, true);
    (void)list.setItemText(placed, 1, frequency);
    (void)list.setItemText(placed, 2, schedule);
    requireForm().gotoControl(&list);
    (void)list.selectRow(placed);
    (void)list.setFocusedRow(placed);
  }
  bool written = false;
  {
    KHVAccess::OneWrite write(Keyhive);
    written = SaveListOrder() && write.commit();
  }
  if (written) return;
  ShowStoredRows();
  RefusedWrite();
}

// --- Execute.

void TTimekeep2X::btnExecuteClick() {
  if (FSelectedIndex < 0) return;
  const ui::ListView& list = EventsList();
  if (FSelectedIndex >= list.rowCount()) return;
  com::Bstr caption(list.itemText(FSelectedIndex, 0));
  VARIANT_BOOL executed = VARIANT_FALSE;
  const HRESULT hr = Execute(caption.get(), &executed);
  if (SUCCEEDED(hr)) return;
  com::ErrorInfo info;
  const bool described = com::takeErrorInfo(info) && !info.description.empty();
  throw com::ComError(hr, described ? info.description : "The event could not be executed.");
}
