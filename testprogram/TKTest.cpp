/*
 * Builds the main form from a description, hosts the scheduler, Keyhive and log controls in it,
 * and routes the scheduler's events to the log. After create, HostControls makes the three
 * controls in a chain where each step needs the one before. It then activates the scheduler and
 * the log in their panels and connects the event sink. Only when all of that succeeds does
 * FormCreate point the scheduler at Timekeep.ini in the current directory. Some buttons make a
 * fresh dialog per click; others fill the global dialogs first through the main form's Keyhive
 * control.
 */
#include "testprogram/TKTest.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>


#include "interfaces/keyhive/keyhive_dispids.h"
#include "interfaces/logpane/logpane_dispids.h"
#include "interfaces/timekeep2/timekeep2_dispids.h"
#include "platform/control/active_form/ole_color.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/control.h"
#include "platform/ui/edit.h"
#include "platform/ui/push_button.h"
#include "testprogram/AddDlg.h"
#include "testprogram/CaptionDlg.h"
#include "testprogram/DeleteDlg.h"
#include "testprogram/Dialogs.h"
#include "testprogram/EventListing.h"
#include "testprogram/HostCalls.h"
#include "testprogram/HostedControl.h"
#include "testprogram/IniRootDlg.h"
#include "testprogram/SchedulerEvents.h"
#include "testprogram/SetEnable.h"
#include "testprogram/SetEvents.h"
#include "testprogram/StoredControls.h"
#include "testprogram/TestStrings.h"

TTimekeepTestForm* TimekeepTestForm = nullptr;

using namespace timekeep_test;

namespace {

// Client size in pixels; the panels and the button column are placed within it.
constexpr int kFormWidth = 672;
constexpr int kFormHeight = 496;

// One right-hand button: the handler it calls is its name with "Click" appended.
struct ButtonPlace {
  const char* name;
  const char* caption;
  int top;
};

// The right-hand column, top to bottom.
constexpr ButtonPlace kButtons[] = {
    {"btnClose", "Close", 8},           {"btnAbout", "About", 32},
    {"btnAdd", "Add", 57},              {"btnDelete", "Delete", 82},
    {"btnHide", "Hide Buttons", 107},   {"btnIniRoot", "Set IniFile", 132},
    {"btnSetEvents", "Set Commands", 157}, {"btnSetEnable", "Enable Event", 182},
    {"btnSetCaption", "Set Caption", 207},
};

ui::FormDescription mainFormDescription() {
  ui::FormDescription form;
  form.name = "TimekeepTestForm";
  form.caption = "TimekeepTestForm";
  form.clientWidth = kFormWidth;
  form.clientHeight = kFormHeight;
  form.font = {"Tahoma", 11};  // 8 point at 96 dpi
  form.colour = control::toQColor(control::systemColor(control::COLOR_BTNFACE));
  int order = 0;
  // The panels that hold the scheduler and the log come first in the Tab
  // order, as they stand first among the form's controls.
  form.components.push_back({.name = "SchedulerPanel", .kind = ui::ComponentKind::Panel, .left = 4, .top = 8,
                             .width = 562, .height = 225,
                             .anchors = ui::kAnchorLeft | ui::kAnchorTop | ui::kAnchorRight, .tabOrder = order++});
  form.components.push_back({.name = "LogpanePanel", .kind = ui::ComponentKind::Panel, .left = 4, .top = 240,
                             .width = 478, .height = 225, .tabOrder = order++});
  // Each button sits at left 576, is 80 by 22 and is anchored top-right, taking tab orders 2 to 10
  // after the two panels. Only btnClose is the cancel button, so Esc closes the form. Example:
  // btnAdd gets OnClick bound to "btnAddClick".
  for (const ButtonPlace& place : kButtons) {
    ui::ComponentDescription button;
    button.name = place.name;
    button.kind = ui::ComponentKind::Button;
    button.left = 576;
    button.top = place.top;
    button.width = 80;
    button.height = 22;
    button.text = place.caption;
    button.anchors = ui::kAnchorTop | ui::kAnchorRight;
    button.tabOrder = order++;
    button.isCancel = std::strcmp(place.name, "btnClose") == 0;
    button.events = {{"OnClick", std::string(place.name) + "Click"}};
    form.components.push_back(std::move(button));
  }
  return form;
}

// The current directory as the system reports it.
std::string currentDirectory() {
  std::vector<char> buffer(PATH_MAX);
  // getcwd fails with ERANGE when the buffer is too small, so the buffer doubles from PATH_MAX
  // until the path fits; any other errno throws.
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) throw HostCallError(E_FAIL, std::string("Cannot read the current directory: ") +
                                                         std::strerror(errno));
    buffer.resize(buffer.size() * 2);
  }
  // The string ends at the null that getcwd wrote.
  return buffer.data();
}

}  // namespace

// The two panel pointers are not owned here. The hosted controls, the early-bound interface and
// the event connection are owned here.
struct TTimekeepTestForm::Hosted {
  QWidget* SchedulerPanel = nullptr;
  QWidget* LogpanePanel = nullptr;
  std::unique_ptr<HostedControl> Timekeep2X;
  std::unique_ptr<HostedControl> Keyhive;
  std::unique_ptr<HostedControl> LogpaneX;
  com::ComPtr<ITimekeep2X> Scheduler;  // the early-bound interface
  SchedulerEventConnection Events;

  void Release() {
    // Disconnecting first drops the handlers, which capture the form, before any control is
    // released.
    Events.Disconnect();
    Scheduler.reset();
    // The scheduler saves its list order as it is destroyed.
    if (Timekeep2X) Timekeep2X->Release();
    if (Keyhive) Keyhive->Release();
    if (LogpaneX) LogpaneX->Release();
  }
};

// FHosted exists before create, so HostControls and the destructor can always use it.
TTimekeepTestForm::TTimekeepTestForm() : FHosted(std::make_unique<Hosted>()) {
  setHandler("btnCloseClick", Guarded([this] { btnCloseClick(); }));
  setHandler("btnAboutClick", Guarded([this] { btnAboutClick(); }));
  setHandler("btnAddClick", Guarded([this] { btnAddClick(); }));
  setHandler("btnDeleteClick", Guarded([this] { btnDeleteClick(); }));
  setHandler("btnHideClick", Guarded([this] { btnHideClick(); }));
  setHandler("btnIniRootClick", Guarded([this] { btnIniRootClick(); }));
  setHandler("btnSetEventsClick", Guarded([this] { btnSetEventsClick(); }));
  setHandler("btnSetEnableClick", Guarded([this] { btnSetEnableClick(); }));
  setHandler("btnSetCaptionClick", Guarded([this] { btnSetCaptionClick(); }));
  (void)create(mainFormDescription());
  setActiveControl(component("btnClose"));

  Hosted& hosted = *FHosted;
  hosted.SchedulerPanel = component("SchedulerPanel")->childContainer();
  hosted.LogpanePanel = component("LogpanePanel")->childContainer();
  // If hosting fails, the reason stays in FFailure and FormCreate is skipped.
  if (!HostControls()) return;
  // Runs guarded, so a failing property call is shown rather than escaping the constructor.
  RunGuarded([this] { FormCreate(); });
}

TTimekeepTestForm::~TTimekeepTestForm() {
  // Clears the global only while it still points at this form.
  if (TimekeepTestForm == this) TimekeepTestForm = nullptr;
  // Runs in the derived destructor, before the base form and its panels are destroyed.
  FHosted->Release();
}

bool TTimekeepTestForm::HostControls() {
  Hosted& hosted = *FHosted;
  std::string failure;
  // The chain stops at the first failing step, and failure keeps that step's reason: Keyhive is
  // tried only once ITimekeep2X is found, and the log only once Keyhive exists.
  hosted.Timekeep2X = HostedControl::Create(kSchedulerProgId, Timekeep2XControlData(), failure);
  if (hosted.Timekeep2X) hosted.Scheduler = com::queryInterface<ITimekeep2X>(hosted.Timekeep2X->Unknown());
  if (hosted.Timekeep2X && !hosted.Scheduler) failure = "the scheduler offers no ITimekeep2X interface";
  if (hosted.Scheduler)
    hosted.Keyhive = HostedControl::Create(kKeyhiveProgId, KeyhiveControlData(), failure);
  if (hosted.Keyhive) hosted.LogpaneX = HostedControl::Create(kLogpaneProgId, LogpaneXControlData(), failure);
  // The Keyhive control stays invisible and is never activated: the form
  // only reads the store through it.
  if (hosted.LogpaneX && hosted.Timekeep2X->Activate(hosted.SchedulerPanel, failure) &&
      hosted.LogpaneX->Activate(hosted.LogpanePanel, failure)) {
    SchedulerEventHandlers handlers;
    handlers.OnScheduledEvent = [this](const std::string& name, const std::string& command) {
      Timekeep2XScheduledEvent(name, command);
    };
    handlers.OnError = [this](LONG id, const std::string& name, const std::string& description) {
      Timekeep2XError(id, name, description);
    };
    handlers.OnChangeEvent = [this](const std::string& name) { Timekeep2XChangeEvent(name); };
    handlers.OnAddedEvent = [this](const std::string& name) { Timekeep2XAddedEvent(name); };
    handlers.OnDeletedEvent = [this](const std::string& name) { Timekeep2XDeletedEvent(name); };
    // The handlers capture this; Release disconnects them before the form is gone.
    if (hosted.Events.Connect(hosted.Scheduler.get(), std::move(handlers), failure)) return true;
  }
  // The generic reason covers a step that failed without filling failure.
  FFailure = failure.empty() ? "a hosted control could not be created" : failure;
  // A partial set is released at once, so a failed form holds no controls and no connection.
  hosted.Release();
  return false;
}

ITimekeep2X* TTimekeepTestForm::Timekeep2X() const { return FHosted->Scheduler.get(); }

IDispatch* TTimekeepTestForm::Timekeep2XDispatch() const {
  return FHosted->Timekeep2X ? FHosted->Timekeep2X->Dispatch() : nullptr;
}

IDispatch* TTimekeepTestForm::Keyhive() const { return FHosted->Keyhive ? FHosted->Keyhive->Dispatch() : nullptr; }

IDispatch* TTimekeepTestForm::LogpaneX() const {
  return FHosted->LogpaneX ? FHosted->LogpaneX->Dispatch() : nullptr;
}

ITimekeep2X& TTimekeepTestForm::Scheduler() const {
  ITimekeep2X* scheduler = Timekeep2X();
  // Throws when hosting failed, so the guarded button handlers report it instead of dereferencing
  // null.
  if (!scheduler) throw HostCallError(E_POINTER, "The scheduler control is not available.");
  return *scheduler;
}

int TTimekeepTestForm::Run() {
  // Centred with no reference window; the modal result is what Run returns.
  ui::centreOn(*this, nullptr);
  return showModal();
}

// --- Set-up ---------------------------------------------------------------------------

void TTimekeepTestForm::FormCreate() {
  // FAdding decides whether Timekeep2XChangeEvent logs an addition or a change; it starts false.
  FAdding = false;
  // Example: with the current directory /work, the scheduler gets /work/Timekeep.ini.
  SetProperty(Timekeep2XDispatch(), timekeep2::DISPID_IniFile,
              com::Variant::fromString(currentDirectory() + "/Timekeep.ini"));
  // The Hide button's caption follows VisibleButtons, which the stored data starts as true.
  UpdateHideCaption();
  SetProperty(Timekeep2XDispatch(), timekeep2::DISPID_CloseButton, com::Variant::fromBool(false));
  SetProperty(LogpaneX(), logpane::DISPID_EventCaption, com::Variant::fromString(LoadStr(sLogEventCaption)));
  SetProperty(LogpaneX(), logpane::DISPID_SenderCaption, com::Variant::fromString(LoadStr(sLogSenderCaption)));
  SetProperty(LogpaneX(), logpane::DISPID_TimeCaption, com::Variant::fromString(LoadStr(sLogTimeCaption)));
}

void TTimekeepTestForm::UpdateHideCaption() {
  const bool visible = GetBool(Timekeep2XDispatch(), timekeep2::DISPID_VisibleButtons);
  component("btnHide")->setWindowText(LoadStr(visible ? sHideButtons : sShowButtons));
}

// --- The buttons ----------------------------------------------------------------------

void TTimekeepTestForm::btnCloseClick() { close(); }

void TTimekeepTestForm::btnAboutClick() { OleCheck(Scheduler().AboutBox()); }

void TTimekeepTestForm::btnAddClick() {
  // A new dialog owned by this form for one ShowModal; it is deleted when the pointer leaves
  // scope.
  auto dialog = std::make_unique<TfrmAddDlg>(this);
  (void)dialog->ShowModal();
}

void TTimekeepTestForm::btnHideClick() {
  IDispatch* scheduler = Timekeep2XDispatch();
  // Flips VisibleButtons from its current value and sets the caption to offer the opposite action.
  if (GetBool(scheduler, timekeep2::DISPID_VisibleButtons)) {
    SetProperty(scheduler, timekeep2::DISPID_VisibleButtons, com::Variant::fromBool(false));
    component("btnHide")->setWindowText(LoadStr(sShowButtons));
  } else {
    SetProperty(scheduler, timekeep2::DISPID_VisibleButtons, com::Variant::fromBool(true));
    component("btnHide")->setWindowText(LoadStr(sHideButtons));
  }
}

void TTimekeepTestForm::btnIniRootClick() {
  {
    // The dialog is freed at the end of the inner scope; the caption is then re-read from
    // VisibleButtons after whatever the dialog changed.
    auto dialog = std::make_unique<TfrmIniRoot>(this);
    (void)dialog->ShowModal();
  }
  UpdateHideCaption();
}

void TTimekeepTestForm::btnSetEventsClick() {
  auto dialog = std::make_unique<TfrmSetEvents>(this);
  (void)dialog->ShowModal();
}

void TTimekeepTestForm::FillEventNames(ui::ComboBox& names, ui::Edit& second) {
  // Points the main form's Keyhive at the scheduler's IniFile and Root, browses the events node,
  // and refills the combo box. The Browse result is not checked, so a missing listing gives an
  // empty list. Both texts are cleared, and the first name, if any, is selected.
  IDispatch* scheduler = Timekeep2XDispatch();
  IDispatch* keyhive = Keyhive();
  SetProperty(keyhive, keyhive::DISPID_IniFile,
              com::Variant::fromString(GetText(scheduler, timekeep2::DISPID_IniFile)));
  const std::string root = GetText(scheduler, timekeep2::DISPID_Root);
  SetProperty(keyhive, keyhive::DISPID_Root, com::Variant::fromString(root));
  const std::string events = EventsNodePath(root);
  std::string listing;
  (void)CallMethod(keyhive, keyhive::DISPID_Browse, {com::Variant::fromString(events)}).toString(listing);
  names.resetContent();
  names.setWindowText("");
  second.setWindowText("");
  for (const std::string& name : EventNames(listing)) names.addItem(name);
  if (names.count() > 0) (void)names.setCurrentIndex(0);
}

void TTimekeepTestForm::btnDeleteClick() {
  // The global dialog is reused across clicks; RequireDialog throws when it was never made.
  TfrmDelete& dialog = RequireDialog(frmDelete, "Delete Event");
  FillEventNames(*dialog.NameComboBox, *dialog.CaptionEdit);
  dialog.UpdateCaption();
  (void)dialog.ShowModal();
}

void TTimekeepTestForm::btnSetEnableClick() {
  TfrmSetEnable& dialog = RequireDialog(frmSetEnable, "Enable/ Disable Event");
  FillEventNames(*dialog.NameComboBox, *dialog.CurrentEdit);
  // FillEventNames has just set these two values on the main Keyhive. They are read back and
  // copied into the dialog's own Keyhive before UpdateCurrentValue browses with it.
  const std::string root = GetText(Keyhive(), keyhive::DISPID_Root);
  const std::string ini = GetText(Keyhive(), keyhive::DISPID_IniFile);
  dialog.SetIniFileAndRoot(ini, root);
  dialog.UpdateCurrentValue();
  (void)dialog.ShowModal();
}

void TTimekeepTestForm::btnSetCaptionClick() {
  TfrmCaptionDlg& dialog = RequireDialog(frmCaptionDlg, "Set / Get Event Caption");
  // Example: with 3 events, the combo box lists 0, 1 and 2 and shows event 0; with 0 events it
  // stays empty and EventNoComboBoxChange is not called.
  const LONG count = GetLong(Timekeep2XDispatch(), timekeep2::DISPID_NoOfEvents);
  dialog.NoEdit->setWindowText(std::to_string(count));
  dialog.EventNoComboBox->resetContent();
  dialog.NameEdit->setWindowText("");
  dialog.CaptionEdit->setWindowText("");
  if (count > 0) {
    for (LONG i = 0; i < count; ++i) dialog.EventNoComboBox->addItem(std::to_string(i));
    (void)dialog.EventNoComboBox->setCurrentIndex(0);
    dialog.EventNoComboBoxChange();  // the first event's name and caption
  }
  (void)dialog.ShowModal();
}

template <class T>
T& TTimekeepTestForm::RequireDialog(T* dialog, const char* caption) {
  // A null global means Program::Start did not make this dialog.
  if (!dialog) throw HostCallError(E_POINTER, std::string("The dialog \"") + caption + "\" is not available.");
  return *dialog;
}

// --- The log --------------------------------------------------------------------------

void TTimekeepTestForm::Log(LONG kind, const std::string& sender, const std::string& text) {
  (void)CallMethod(LogpaneX(), logpane::DISPID_LogEvent,
                   {com::Variant::fromLong(kind), com::Variant::fromString(sender), com::Variant::fromString(text)});
}

void TTimekeepTestForm::Timekeep2XScheduledEvent(const std::string& EventName, const std::string& Command) {
  // Scheduled events, changes, additions and deletions are all logged with kind 1; errors use -1
  // and leave out their id.
  Log(1, EventName, Command);
}

void TTimekeepTestForm::Timekeep2XError(LONG, const std::string& EventName, const std::string& Description) {
  Log(-1, EventName, Description);
}

void TTimekeepTestForm::Timekeep2XChangeEvent(const std::string& EventName) {
  // The first change while FAdding is set is logged as an addition and clears the flag; any other
  // change is logged as a change.
  if (FAdding) {
    FAdding = false;
    Log(1, EventName, LoadStr(sEventAdded));
  } else {
    Log(1, EventName, LoadStr(sEventChanged));
  }
}

void TTimekeepTestForm::Timekeep2XAddedEvent(const std::string& EventName) { Log(1, EventName, LoadStr(sEventAdded)); }

void TTimekeepTestForm::Timekeep2XDeletedEvent(const std::string& EventName) {
  Log(1, EventName, LoadStr(sEventDeleted));
}
