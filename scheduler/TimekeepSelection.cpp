// The event list's selection state: the selection and focus handlers, the
// enabling of the buttons and menu items that depend on the selected row,
// the protection test, and the check-box pass of a click on the list.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/list_view.h"
#include "scheduler/FormNames.h"
#include "scheduler/KHVAccess.h"
#include "scheduler/TimekeepImpl.h"

void TTimekeep2X::EventsListViewSelectItem(int Row, bool Selected) {
  if (!Selected) {
    FSelectedIndex = -1;
    UpdateUpDownButtons(-1);
    DisableSelectionButtons();
    return;
  }
  FSelectedIndex = Row;
  const std::string caption = EventsList().itemText(Row, 0);
  const profile::ConsistentReads reads;
  // One walk ties the row to its events and reads their protection, which
  // the protection test below would read again from the same events: they
  // are the events tied to this row, and the row's caption is then the
  // selected caption.
  bool protectedRow = false;
  (void)ForEachEventOfRow(caption, FSelectedIndex, [&](const std::string&) {
    FSelectedCaption = caption;
    if (KHVAccess::ReadReadOnly() || KHVAccess::ReadPeriodConfigOnly()) protectedRow = true;
  });
  UpdateUpDownButtons(FSelectedIndex);
  control::ActiveForm& form = requireForm();
  SideButton(form_names::kExecute).setEnabled(true);
  // The protection test's own start: OnError 0 without an INI file.
  const bool deletable = IniFileMissing() || !protectedRow;
  SideButton(form_names::kDelete).setEnabled(deletable);
  (void)form.setMenuItemEnabled(form_names::kMenuDelete, deletable);
  SideButton(form_names::kEdit).setEnabled(true);
  ui::Control& add = SideButton(form_names::kAdd);
  add.setEnabled(true);
  if (GetVisibleButtons()) form.setActiveControl(&add);
  for (const char* item : {form_names::kMenuAdd, form_names::kMenuEdit, form_names::kMenuExecute})
    (void)form.setMenuItemEnabled(item, true);
}

void TTimekeep2X::EventsListViewEnter() {
  const int row = EventsList().selectedRow();
  if (row < 0) {
    DisableSelectionButtons();
    return;
  }
  UpdateUpDownButtons(row);
  control::ActiveForm& form = requireForm();
  SideButton(form_names::kEdit).setEnabled(true);
  const bool deletable = !IsProtectedRow(FSelectedIndex);
  SideButton(form_names::kDelete).setEnabled(deletable);
  (void)form.setMenuItemEnabled(form_names::kMenuDelete, deletable);
  SideButton(form_names::kExecute).setEnabled(true);
  for (const char* item : {form_names::kMenuAdd, form_names::kMenuEdit, form_names::kMenuExecute})
    (void)form.setMenuItemEnabled(item, true);
}

void TTimekeep2X::UpdateUpDownButtons(LONG Index) {
  const LONG rows = EventsList().rowCount();
  bool up = true;
  bool down = true;
  if (Index < 0 || rows == 1) {
    up = down = false;
  } else if (Index == 0) {
    up = false;
  } else if (Index == rows - 1) {
    down = false;
  }
  SideButton(form_names::kUp).setEnabled(up);
  SideButton(form_names::kDown).setEnabled(down);
}

bool TTimekeep2X::IsProtectedRow(LONG Index) {
  if (IniFileMissing() || Index < 0) return false;
  const ui::ListView& list = EventsList();
  if (Index >= list.rowCount()) return false;
  const std::string caption = list.itemText(Index, 0);
  if (caption != FSelectedCaption) return false;
  const profile::ConsistentReads reads;
  bool protectedRow = false;
  (void)ForEachEventOfRow(caption, Index, [&](const std::string&) {
    if (KHVAccess::ReadReadOnly() || KHVAccess::ReadPeriodConfigOnly()) protectedRow = true;
  });
  return protectedRow;
}

// Every row walks the events of the listing for those tied to it. The
// captions and orders are read once and kept by (caption, order); only an
// OnChangeEvent can change the store meanwhile (its handler may call back),
// so after one the listing and the tags are read afresh, and the rest of
// that row's walk visits every later event of the listing it started with.
// The writes and events come in the order of the plain row-by-event walk.
void TTimekeep2X::EventsListViewClick() {
  if (IniFileMissing()) return;
  ui::ListView& list = EventsList();

  std::vector<std::string> names;
  std::map<std::pair<std::string, LONG>, std::vector<std::size_t>> tied;
  bool stale = true;
  auto readEvents = [&] {
    names = StoredEventNames();
    tied.clear();
    for (std::size_t k = 0; k < names.size(); ++k) {
      const auto selected = SelectEventNode(names[k]);
      std::string caption = KHVAccess::ReadCaption();
      const LONG order = KHVAccess::ReadOrder();
      tied[{std::move(caption), order}].push_back(k);
    }
    stale = false;
  };

  // One event of the row's walk, its tags read as it is visited.
  auto visit = [&](int row, const std::string& name) {
    if (row >= list.rowCount()) return;
    const std::string caption = list.itemText(row, 0);
    const auto selected = SelectEventNode(name);
    if (!SelectedEventIsRow(caption, row)) return;
    const bool checked = list.isChecked(row);
    if (KHVAccess::ReadEnabled() == checked) return;
    if (!KHVAccess::WriteEnabled(checked)) {
      ShowStoredRows();
      RefusedWrite();
    }
    SetRecordEnabledByCaption(caption, checked);
    stale = true;
    FireChangeEvent(name);
  };

  for (int row = 0; row < list.rowCount(); ++row) {
    if (stale) readEvents();
    // Neither `names` nor `tied` is read again before the next row.
    const auto found = tied.find({list.itemText(row, 0), row});
    if (found == tied.end()) continue;
    const std::vector<std::size_t>& candidates = found->second;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
      visit(row, names[candidates[c]]);
      if (!stale) continue;
      for (std::size_t k = candidates[c] + 1; k < names.size(); ++k) visit(row, names[k]);
      break;
    }
  }
}
