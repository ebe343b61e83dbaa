/*
 * Builds the Enable/Disable Event dialog from a form description and wires its three handlers
 * through Guarded. It also keeps a hidden Keyhive control, through which it reads the stored event
 * list. SetIniFileAndRoot must come before UpdateCurrentValue so that Browse looks under the right
 * root. The enabled flag itself is read and written through Scheduler(), and the edit's text
 * decides which state btnSetClick asks for.
 */
#include "testprogram/SetEnable.h"

#include <stdexcept>

#include "interfaces/keyhive/keyhive_dispids.h"
#include "interfaces/timekeep2/itimekeep2x.h"
#include "testprogram/Dialogs.h"
#include "testprogram/EventListing.h"
#include "testprogram/HostCalls.h"
#include "testprogram/HostedControl.h"
#include "testprogram/StoredControls.h"
#include "testprogram/TestStrings.h"

TfrmSetEnable* frmSetEnable = nullptr;

namespace parts = timekeep_test::form_parts;
using timekeep_test::Guarded;

namespace {

// btnSetClick compares the edit against kTrue, so ShowState must keep writing exactly these texts.
constexpr const char* kTrue = "TRUE";
constexpr const char* kFalse = "FALSE";

ui::FormDescription SetEnableForm() {
  ui::FormDescription form = TTestDialog::Frame("frmSetEnable", "Enable/ Disable Event", 419, 84);
  form.components.push_back(parts::Label("NameLabel", "EventName:", 8, 12));
  form.components.push_back(parts::Label("CurrentLabel", "Current value:", 8, 44));
  ui::ComponentDescription names = parts::DropDownList("NameComboBox", 88, 12, 226, 0);
  names.events = {{"OnChange", "NameComboBoxChange"}};
  form.components.push_back(names);
  ui::ComponentDescription current = parts::EditField("CurrentEdit", 88, 44, 226, 1);
  // A display only: ShowState is the only writer.
  current.enabled = false;
  form.components.push_back(current);
  // Enter presses this button; ShowState replaces its caption with Enable or Disable to match the
  // shown state.
  ui::ComponentDescription set = parts::Button("btnSet", "Enable", 330, 10, 80, 2, "btnSetClick");
  set.isDefault = true;
  form.components.push_back(set);
  ui::ComponentDescription close = parts::Button("btnClose", "Close", 330, 42, 80, 3, "btnCloseClick");
  close.isCancel = true;
  form.components.push_back(close);
  return form;
}

}  // namespace

TfrmSetEnable::TfrmSetEnable(QWidget* Owner) : TTestDialog(Owner) {
  // The handlers are set before create, because the description's event names refer to them.
  setHandler("NameComboBoxChange", Guarded([this] { NameComboBoxChange(); }));
  setHandler("btnSetClick", Guarded([this] { btnSetClick(); }));
  setHandler("btnCloseClick", Guarded([this] { btnCloseClick(); }));
  (void)create(SetEnableForm());
  NameComboBox = componentAs<ui::ComboBox>("NameComboBox");
  CurrentEdit = componentAs<ui::Edit>("CurrentEdit");
  btnSet = componentAs<ui::PushButton>("btnSet");
  btnClose = componentAs<ui::PushButton>("btnClose");
  setActiveControl(btnClose);
  // A creation failure is not thrown here. Its reason stays in FKeyhiveFailure, and the first call
  // that needs the control throws it.
  CreateKeyhive();
}

TfrmSetEnable::~TfrmSetEnable() = default;

void TfrmSetEnable::CreateKeyhive() {
  // The same stored data as the main form's Keyhive control.
  FKeyhive = timekeep_test::HostedControl::Create(timekeep_test::kKeyhiveProgId,
                                                  timekeep_test::KeyhiveControlData(), FKeyhiveFailure);
}

IDispatch* TfrmSetEnable::Keyhive() const { return FKeyhive ? FKeyhive->Dispatch() : nullptr; }

IDispatch* TfrmSetEnable::RequireKeyhive() const {
  // Throws the reason kept by CreateKeyhive when either the control or its dispatch is missing.
  if (!FKeyhive || !FKeyhive->Dispatch()) throw std::runtime_error(FKeyhiveFailure);
  return FKeyhive->Dispatch();
}

void TfrmSetEnable::SetIniFileAndRoot(const std::string& ini, const std::string& root) {
  IDispatch* keyhive = RequireKeyhive();
  timekeep_test::SetProperty(keyhive, keyhive::DISPID_IniFile, com::Variant::fromString(ini));
  timekeep_test::SetProperty(keyhive, keyhive::DISPID_Root, com::Variant::fromString(root));
}

void TfrmSetEnable::ShowState(bool enabled) {
  CurrentEdit->setWindowText(enabled ? kTrue : kFalse);
  btnSet->setWindowText(timekeep_test::LoadStr(enabled ? timekeep_test::sDisable : timekeep_test::sEnable));
}

void TfrmSetEnable::UpdateCurrentValue() {
  IDispatch* keyhive = RequireKeyhive();
  const std::string eventsNode =
      timekeep_test::EventsNodePath(timekeep_test::GetText(keyhive, keyhive::DISPID_Root));
  std::string listing;
  // The listing is fetched before the selection is checked, so a missing listing throws even when
  // nothing is selected.
  if (!timekeep_test::CallMethod(keyhive, keyhive::DISPID_Browse, {com::Variant::fromString(eventsNode)})
           .toString(listing))
    throw std::runtime_error("The Keyhive control gave no listing of " + eventsNode);
  const int selected = NameComboBox->currentIndex();
  // Nothing selected: the edit and button keep what they show.
  if (selected < 0) return;
  const std::string name = NameComboBox->itemText(selected);
  // The enabled state is read only for a stored name equal to the selection; if the selection is
  // not in the listing, the display is left as it was.
  for (const std::string& stored : timekeep_test::EventNames(listing)) {
    if (stored != name) continue;
    const com::Bstr eventName = timekeep_test::ToBstr(stored);
    VARIANT_BOOL enabled = VARIANT_FALSE;
    timekeep_test::OleCheck(Scheduler().GetEnable(eventName.get(), &enabled));
    // Any VARIANT_BOOL other than VARIANT_FALSE counts as enabled.
    ShowState(enabled != VARIANT_FALSE);
  }
}

void TfrmSetEnable::NameComboBoxChange() { UpdateCurrentValue(); }

void TfrmSetEnable::btnSetClick() {
  // Asks for the opposite of what is shown: any text other than "TRUE", including an empty edit
  // before any event was shown, asks to enable.
  const bool newState = CurrentEdit->windowText() != kTrue;
  const int selected = NameComboBox->currentIndex();
  // With nothing selected, an empty name is passed to SetEnable.
  const std::string name = selected >= 0 ? NameComboBox->itemText(selected) : std::string();
  const com::Bstr eventName = timekeep_test::ToBstr(name);
  VARIANT_BOOL changed = VARIANT_FALSE;
  timekeep_test::OleCheck(Scheduler().SetEnable(eventName.get(), newState ? VARIANT_TRUE : VARIANT_FALSE, &changed));
  // The display changes only when the scheduler reports a change; otherwise it keeps the old
  // state.
  if (changed != VARIANT_FALSE) ShowState(newState);
}

void TfrmSetEnable::btnCloseClick() { close(); }
