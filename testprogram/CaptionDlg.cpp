/*
 * Describes and handles the "Set / Get Event Caption" dialog. Unlike the add dialog, the
 * constructor looks up its component pointers directly after create rather than in a FormCreate
 * handler. Choosing an index clears both fields and asks the scheduler's GetEventNo for that
 * event. When the event is found, the dialog shows its name and reads its caption with GetCaption.
 * Set Caption sends the two field texts to SetCaption.
 */
#include "testprogram/CaptionDlg.h"

#include <string>

#include "interfaces/timekeep2/itimekeep2x.h"
#include "testprogram/Dialogs.h"
#include "testprogram/HostCalls.h"

TfrmCaptionDlg* frmCaptionDlg = nullptr;

namespace parts = timekeep_test::form_parts;
using timekeep_test::Guarded;

namespace {

// NoEdit and NameEdit are disabled. The name can therefore come only from the last chosen index,
// and a caption is only ever sent to that event.
ui::FormDescription CaptionForm() {
  ui::FormDescription form = TTestDialog::Frame("frmCaptionDlg", "Set / Get Event Caption", 423, 133);
  form.components.push_back(parts::Label("NoLabel", "No of events:", 8, 10));
  form.components.push_back(parts::Label("EventNoLabel", "Get event no:", 8, 40));
  form.components.push_back(parts::Label("NameLabel", "Name:", 8, 70));
  form.components.push_back(parts::Label("CaptionLabel", "Caption:", 8, 100));
  ui::ComponentDescription count = parts::EditField("NoEdit", 88, 10, 232, 0);
  count.enabled = false;
  form.components.push_back(count);
  ui::ComponentDescription numbers = parts::DropDownList("EventNoComboBox", 88, 40, 232, 1);
  numbers.events = {{"OnChange", "EventNoComboBoxChange"}};
  form.components.push_back(numbers);
  ui::ComponentDescription name = parts::EditField("NameEdit", 88, 70, 232, 2);
  name.enabled = false;
  form.components.push_back(name);
  form.components.push_back(parts::EditField("CaptionEdit", 88, 100, 232, 3));
  ui::ComponentDescription set = parts::Button("btnSetCaption", "Set Caption", 334, 8, 80, 4, "btnSetCaptionClick");
  set.isDefault = true;
  form.components.push_back(set);
  ui::ComponentDescription close = parts::Button("btnClose", "Close", 334, 40, 80, 5, "btnCloseClick");
  close.isCancel = true;
  form.components.push_back(close);
  return form;
}

}  // namespace

// Handlers are registered before create so that the names in the form description can be bound.
TfrmCaptionDlg::TfrmCaptionDlg(QWidget* Owner) : TTestDialog(Owner) {
  setHandler("EventNoComboBoxChange", Guarded([this] { EventNoComboBoxChange(); }));
  setHandler("btnSetCaptionClick", Guarded([this] { btnSetCaptionClick(); }));
  setHandler("btnCloseClick", Guarded([this] { btnCloseClick(); }));
  (void)create(CaptionForm());
  NoEdit = componentAs<ui::Edit>("NoEdit");
  EventNoComboBox = componentAs<ui::ComboBox>("EventNoComboBox");
  NameEdit = componentAs<ui::Edit>("NameEdit");
  CaptionEdit = componentAs<ui::Edit>("CaptionEdit");
  btnSetCaption = componentAs<ui::PushButton>("btnSetCaption");
  btnClose = componentAs<ui::PushButton>("btnClose");
}

void TfrmCaptionDlg::EventNoComboBoxChange() {
  // The fields are cleared before the lookup, so an event that is not found, or a thrown failure,
  // leaves them empty rather than showing the previous event.
  NameEdit->setWindowText("");
  CaptionEdit->setWindowText("");
  ITimekeep2X& scheduler = Scheduler();
  com::Bstr name;
  VARIANT_BOOL found = VARIANT_FALSE;
  // The combo box index goes to GetEventNo as it is, including a negative one when nothing is
  // chosen. A false found flag ends the handler.
  timekeep_test::OleCheck(scheduler.GetEventNo(EventNoComboBox->currentIndex(), name.put(), &found));
  if (found == VARIANT_FALSE) return;
  NameEdit->setWindowText(name.toUtf8());
  com::Bstr caption;
  timekeep_test::OleCheck(scheduler.GetCaption(name.get(), caption.put()));
  CaptionEdit->setWindowText(caption.toUtf8());
}

void TfrmCaptionDlg::btnSetCaptionClick() {
  const std::string name = NameEdit->windowText();
  const std::string caption = CaptionEdit->windowText();
  // Does nothing while either field is empty, for example before any event has been chosen.
  if (name.empty() || caption.empty()) return;
  const com::Bstr eventName = timekeep_test::ToBstr(name);
  const com::Bstr eventCaption = timekeep_test::ToBstr(caption);
  VARIANT_BOOL ignored = VARIANT_FALSE;
  timekeep_test::OleCheck(Scheduler().SetCaption(eventName.get(), eventCaption.get(), &ignored));
}

void TfrmCaptionDlg::btnCloseClick() { close(); }
