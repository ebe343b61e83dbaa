/*
 * Builds the Delete Event dialog from a form description, binds its handlers by name and keeps
 * pointers to its four components. Choosing a name reads that event's Caption tag through the main
 * form's Keyhive control, under the events node of the Keyhive's root. Delete passes the selected
 * name to the scheduler's DeleteScheduledEvent. Only when the scheduler reports a deletion does it
 * remove that item, select the first remaining one and refresh the caption. Every handler runs
 * through Guarded, so anything thrown inside one ends in an error box instead of leaving the
 * handler.
 */
#include "testprogram/DeleteDlg.h"

#include <stdexcept>
#include <string>

#include "interfaces/keyhive/keyhive_dispids.h"
#include "interfaces/timekeep2/itimekeep2x.h"
#include "testprogram/Dialogs.h"
#include "testprogram/EventListing.h"
#include "testprogram/HostCalls.h"

TfrmDelete* frmDelete = nullptr;

namespace parts = timekeep_test::form_parts;
using timekeep_test::Guarded;

namespace {

// The default that tells a missing caption tag.
constexpr const char* kNoCaption = "ERROR";

// CaptionEdit is disabled, so it only shows what UpdateCaption writes. The OnChange event and the
// two clicks are wired by handler name, and these names must match the ones the constructor
// registers.
ui::FormDescription DeleteForm() {
  ui::FormDescription form = TTestDialog::Frame("frmDelete", "Delete Event", 425, 86);
  form.components.push_back(parts::Label("NameLabel", "Event Name:", 8, 14));
  form.components.push_back(parts::Label("CaptionLabel", "Caption:", 8, 46));
  ui::ComponentDescription names = parts::DropDownList("NameComboBox", 88, 14, 232, 0);
  names.events = {{"OnChange", "NameComboBoxChange"}};
  form.components.push_back(names);
  ui::ComponentDescription caption = parts::EditField("CaptionEdit", 88, 46, 232, 1);
  caption.enabled = false;
  form.components.push_back(caption);
  ui::ComponentDescription remove = parts::Button("btnDelete", "Delete", 336, 12, 80, 2, "btnDeleteClick");
  remove.isDefault = true;
  form.components.push_back(remove);
  ui::ComponentDescription close = parts::Button("btnClose", "Close", 336, 44, 80, 3, "btnCloseClick");
  close.isCancel = true;
  form.components.push_back(close);
  return form;
}

}  // namespace

// The handlers are registered before create() builds the form from the description that names
// them, and the componentAs lookups need the components that create() has made.
TfrmDelete::TfrmDelete(QWidget* Owner) : TTestDialog(Owner) {
  setHandler("NameComboBoxChange", Guarded([this] { NameComboBoxChange(); }));
  setHandler("btnDeleteClick", Guarded([this] { btnDeleteClick(); }));
  setHandler("btnCloseClick", Guarded([this] { btnCloseClick(); }));
  (void)create(DeleteForm());
  NameComboBox = componentAs<ui::ComboBox>("NameComboBox");
  CaptionEdit = componentAs<ui::Edit>("CaptionEdit");
  btnDelete = componentAs<ui::PushButton>("btnDelete");
  btnClose = componentAs<ui::PushButton>("btnClose");
  setActiveControl(btnClose);
}

void TfrmDelete::UpdateCaption() {
  // Cleared first, so no selection or a thrown lookup leaves the field empty rather than showing
  // the previous event's caption.
  CaptionEdit->setWindowText("");
  const int selected = NameComboBox->currentIndex();
  if (selected < 0) return;
  // The root is read again on each call instead of being cached.
  IDispatch* keyhive = MainKeyhive();
  const std::string eventsNode =
      timekeep_test::EventsNodePath(timekeep_test::GetText(keyhive, keyhive::DISPID_Root));
  // For example, root "App" and name "Backup" give the path "App.Events.Backup.Caption". GetString
  // gets kNoCaption as its default, so a missing tag comes back as that text.
  const std::string tagPath = eventsNode + "." + NameComboBox->itemText(selected) + ".Caption";
  std::string caption;
  if (!timekeep_test::CallMethod(keyhive, keyhive::DISPID_GetString,
                                 {com::Variant::fromString(tagPath), com::Variant::fromString(kNoCaption)})
           .toString(caption))
    throw std::runtime_error("The Keyhive control gave no text for " + tagPath);
  // A tag that really holds "ERROR" also shows as empty, because it cannot be told apart from the
  // default.
  if (caption != kNoCaption) CaptionEdit->setWindowText(caption);
}

void TfrmDelete::NameComboBoxChange() { UpdateCaption(); }

void TfrmDelete::btnDeleteClick() {
  const int selected = NameComboBox->currentIndex();
  // With nothing selected, an empty name is still passed to the scheduler.
  const std::string name = selected >= 0 ? NameComboBox->itemText(selected) : std::string();
  const com::Bstr eventName = timekeep_test::ToBstr(name);
  VARIANT_BOOL deleted = VARIANT_FALSE;
  // OleCheck throws on a failure HRESULT and the list stays as it was. A successful call that
  // reports deleted as false also changes nothing.
  timekeep_test::OleCheck(Scheduler().DeleteScheduledEvent(eventName.get(), &deleted));
  if (deleted == VARIANT_FALSE) return;
  // The list may have been refilled meanwhile (a log handler runs inside the
  // call); drop the item that was deleted, by its text.
  const int item = NameComboBox->findExact(name);
  // findExact gives a negative index when the name is no longer listed, and then nothing is
  // removed.
  if (item >= 0) (void)NameComboBox->deleteItem(item);
  (void)NameComboBox->setCurrentIndex(NameComboBox->count() > 0 ? 0 : -1);
  // The first remaining item is selected before the caption is refreshed, so the caption matches
  // it. With an empty list the field is simply cleared.
  UpdateCaption();
}

void TfrmDelete::btnCloseClick() { close(); }
