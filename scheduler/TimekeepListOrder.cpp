// The event list's write-back of its order and check boxes, and the state of
// the selection-dependent buttons after a reload.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/rtl/text_conversion.h"
#include "platform/ui/list_view.h"
#include "scheduler/FormNames.h"
#include "scheduler/KHVAccess.h"
#include "scheduler/TimekeepImpl.h"

// Every row i writes "Order" i and "Enabled" of its check box to each listed,
// existing event whose caption equals the row's caption, rows first to last
// and events in listing order. Existence and captions do not change while it
// runs, so each event's are read once; a tag whose stored text already reads
// as the text to be written is left alone, which spares the file a rewrite.
// Apart from those, the writes and their order are the row-by-event walk's.
void TTimekeep2X::SaveListOrder() {
  const std::string root = Keyhive.Root();
  checkKeyhive("reading Root");
  const std::string eventsNode = KHVAccess::EventsNode(root);
  const std::vector<std::string> names = KHVAccess::EventNames(Keyhive.Browse(eventsNode));
  checkKeyhive("reading the events");

  std::unordered_map<std::string, std::vector<std::string>> nodesByCaption;
  for (const std::string& name : names) {
    const std::string node = eventsNode + "." + name;
    // A plain name of the listing just read exists by the listing's own
    // rule; only a name with ".", ":" or ";" can fail the test, which costs
    // the store a listing of every event.
    const bool plain = name.find_first_of(".:;") == std::string::npos;
    if (!plain && !Keyhive.Exists(node)) continue;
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
      if (Keyhive.GetString(node + "." + KHVAccess::kOrder, KHVAccess::kMissing) != rtl::integerToText(row))
        KHVAccess::WriteOrder(row);
      if (Keyhive.GetString(node + "." + KHVAccess::kEnabled, KHVAccess::kMissing) != KHVAccess::StoredBoolean(checked))
        KHVAccess::WriteEnabled(checked);
    }
  }
}

void TTimekeep2X::DisableSelectionButtons() {
  control::ActiveForm& form = requireForm();
  for (const form_names::SideButton& place : form_names::kSideButtons) {
    if (!place.needsSelection) continue;
    if (ui::Control* button = form.component(place.name)) button->setEnabled(false);
  }
  for (const form_names::MenuItem& item : form_names::kMenuItems)
    if (item.needsSelection) (void)form.setMenuItemEnabled(item.name, false);
}
