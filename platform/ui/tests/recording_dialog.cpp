/*
 * Records each WM_COMMAND and WM_NOTIFY into received, then lets the after hook see the new entry,
 * then passes the message on to ui::Dialog.
 */
#include "platform/ui/tests/recording_dialog.h"

namespace ui_test {

std::vector<UINT> RecordingDialog::codes() const {
  std::vector<UINT> out;
  for (const Received& r : received) out.push_back(r.code);
  return out;
}

bool RecordingDialog::onCommand(int id, UINT code, HWND control) {
  received.push_back({WM_COMMAND, id, code});
  if (after) after(received.back());
  return ui::Dialog::onCommand(id, code, control);
}

LRESULT RecordingDialog::onNotify(const ui::NotifyHeader& header) {
  Received r{WM_NOTIFY, header.idFrom, header.code};
  // Tree, list and activation notifications each fill their own fields; any other notification
  // keeps the defaults of zeros and row -1.
  if (const auto* tree = ui::notifyAs<ui::TreeViewNotify>(header)) {
    r.action = tree->action;
    r.oldValue = tree->itemOld;
    r.newValue = tree->itemNew;
  } else if (const auto* list = ui::notifyAs<ui::ListViewNotify>(header)) {
    r.row = list->iItem;
    r.oldValue = list->uOldState;
    r.newValue = list->uNewState;
  } else if (const auto* click = ui::notifyAs<ui::ItemActivateNotify>(header)) {
    r.row = click->iItem;
  }
  received.push_back(r);
  if (after) after(received.back());
  return ui::Dialog::onNotify(header);
}

}  // namespace ui_test
