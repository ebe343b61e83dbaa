/*
 * Builds the Set Commands dialog, whose FormCreate handler runs during create. That handler first
 * finds the components. It then either disables the edit and OK, when the scheduler's IniFile is
 * empty, or fills the edit with the scheduler's Commands text.
 */
#include "testprogram/SetEvents.h"

#include "interfaces/timekeep2/timekeep2_dispids.h"
#include "testprogram/Dialogs.h"
#include "testprogram/HostCalls.h"

TfrmSetEvents* frmSetEvents = nullptr;

namespace parts = timekeep_test::form_parts;
using timekeep_test::Guarded;

namespace {

ui::FormDescription SetEventsForm() {
  ui::FormDescription form = TTestDialog::Frame("frmSetEvents", "Set Commands", 437, 90, "FormCreate");
  form.components.push_back(
      parts::GroupBox("EventsGroupBox", "Enter commands separated by ';'", 8, 4, 330, 76, 0));
  form.components.push_back(parts::EditField("EventsEdit", 10, 32, 310, 0, "EventsGroupBox"));
  ui::ComponentDescription ok = parts::Button("btnOK", "OK", 348, 10, 80, 1, "btnOKClick");
  ok.isDefault = true;
  form.components.push_back(ok);
  ui::ComponentDescription cancel = parts::Button("btnCancel", "Cancel", 348, 42, 80, 2, "btnCancelClick");
  cancel.isCancel = true;
  form.components.push_back(cancel);
  return form;
}

}  // namespace

TfrmSetEvents::TfrmSetEvents(QWidget* Owner) : TTestDialog(Owner) {
  // FindComponents must come first, because FormCreate uses EventsEdit and btnOK; both run under
  // one Guarded wrapper.
  setHandler("FormCreate", Guarded([this] {
    FindComponents();
    FormCreate();
  }));
  setHandler("btnOKClick", Guarded([this] { btnOKClick(); }));
  setHandler("btnCancelClick", Guarded([this] { btnCancelClick(); }));
  (void)create(SetEventsForm());  // its FormCreate handler finds the components first
  // btnCancel is found inside create, so it is already set here.
  setActiveControl(btnCancel);
}

void TfrmSetEvents::FindComponents() {
  EventsGroupBox = componentAs<ui::GroupBox>("EventsGroupBox");
  EventsEdit = componentAs<ui::Edit>("EventsEdit");
  btnOK = componentAs<ui::PushButton>("btnOK");
  btnCancel = componentAs<ui::PushButton>("btnCancel");
}

void TfrmSetEvents::FormCreate() {
  IDispatch* scheduler = SchedulerDispatch();
  // An empty IniFile text leaves the edit empty and disabled, and OK cannot be pressed.
  if (timekeep_test::GetText(scheduler, timekeep2::DISPID_IniFile).empty()) {
    EventsEdit->setEnabled(false);
    btnOK->setEnabled(false);
    return;
  }
  EventsEdit->setWindowText(timekeep_test::GetText(scheduler, timekeep2::DISPID_Commands));
}

void TfrmSetEvents::btnOKClick() {
  timekeep_test::SetProperty(SchedulerDispatch(), timekeep2::DISPID_Commands,
                             com::Variant::fromString(EventsEdit->windowText()));
  // Commands is written before the modal result ends ShowModal with mrOk; Cancel closes without
  // writing anything.
  setModalResult(ui::mrOk);
}

void TfrmSetEvents::btnCancelClick() { close(); }
