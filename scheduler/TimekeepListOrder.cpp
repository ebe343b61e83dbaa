// The event list's write-back of its order and check boxes, and the state of
// the selection-dependent buttons after a reload.
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/rtl/text_conversion.h"
#include "platform/ui/list_view.h"
#include "scheduler/FormNames.h"
#include "scheduler/KHVAccess.h"
#include "scheduler/LibraryResources.h"
#include "scheduler/TimekeepImpl.h"

// Every row i writes "Order" i and "Enabled" of its check box to each listed,
// existing event whose caption equals the row's caption, rows first to last
// and events in listing order. Existence and captions do not change while it
// runs, so each event's are read once; a tag whose stored text already reads
// as the text to be written is left alone, which spares the file a rewrite.
// Apart from those, the writes and their order are the row-by-event walk's.
// It stops at the first write the store refuses.
bool TTimekeep2X::SaveListOrder() {
  const profile::ConsistentReads reads;
  const std::string root = GetRoot();
  const std::vector<std::string> names = KHVAccess::ListEventNames(Keyhive);

  std::unordered_map<std::string, std::vector<std::string>> nodesByCaption;
  for (const std::string& name : names) {
    // A plain name of the listing just read exists by the listing's own
    // rule; only a name with ".", ":" or ";" can fail the test, which costs
    // the store a listing of every event.
    const bool plain = name.find_first_of(".:;") == std::string::npos;
    if (!plain && !KHVAccess::EventExists(Keyhive, name)) continue;
    const std::string node = KHVAccess::EventNode(root, name);
    const KHVAccess::SelectedEvent selected(Keyhive.control(), node);
    nodesByCaption[KHVAccess::ReadCaption()].push_back(node);
  }

  const ui::ListView& list = EventsList();
  for (int row = 0; row < list.rowCount(); ++row) {
    const auto found = nodesByCaption.find(list.itemText(row, 0));
    if (found == nodesByCaption.end()) continue;
    const bool checked = list.isChecked(row);
    for (const std::string& node : found->second) {
      const KHVAccess::SelectedEvent selected(Keyhive.control(), node);
      if (KHVAccess::ReadText(KHVAccess::kOrder) != rtl::integerToText(row) && !KHVAccess::WriteOrder(row))
        return false;
      if (KHVAccess::ReadText(KHVAccess::kEnabled) != KHVAccess::StoredBoolean(checked) &&
          !KHVAccess::WriteEnabled(checked))
        return false;
    }
  }
  return true;
}

void TTimekeep2X::ShowStoredRows() { RefreshEvents(ReloadMode::Rows, {}); }

void TTimekeep2X::RefusedWrite() { throw std::runtime_error(timekeep_resources::LoadText(timekeep_resources::IDS_NOT_WRITTEN)); }

void TTimekeep2X::DisableSelectionButtons() {
  control::ActiveForm& form = requireForm();
  for (const form_names::SideButton& place : form_names::kSideButtons) {
    if (!place.needsSelection) continue;
    if (ui::Control* button = form.component(place.name)) button->setEnabled(false);
  }
  for (const form_names::MenuItem& item : form_names::kMenuItems)
    if (item.needsSelection) (void)form.setMenuItemEnabled(item.name, false);
}
