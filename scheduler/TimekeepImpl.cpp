/*
 * Builds, registers and wires up the scheduler control, and raises its container events. The
 * registration entry and the dispatch table are function-local statics, built on first use and
 * shared by every instance. Creation runs CreateComponents (two timers and the hidden Keyhive
 * control), then Loaded, then Initialize, which binds the form notifications to the raisers and
 * sets the fields; Loaded loads events only once FInitialized is set. BindHandlers routes every
 * user command through RunCommand. FireDestroy saves the list order and discards the records
 * before OnDestroy, and the destructor destroys the form before releasing the tag manager.
 */
#include "scheduler/TimekeepImpl.h"

#include "interfaces/keyhive/keyhive_guids.h"
#include "interfaces/timekeep2/timekeep2_dispids.h"
#include "interfaces/timekeep2/timekeep2_guids.h"
#include "interfaces/timekeep2/timekeep2_type_library.h"
#include "platform/com/object_creation.h"
#include "platform/control/active_form/active_form_factory.h"
#include "platform/control/persist_stream.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_vocabulary.h"
#include "scheduler/AboutBox.h"
#include "scheduler/FormNames.h"
#include "scheduler/KHVAccess.h"
#include "scheduler/LibraryResources.h"

using namespace timekeep2;

namespace {

// The periods of the two timers: the schedule walk and the fqMilliSec count.
constexpr int kEventTimerPeriodMs = 500;
// One period of this timer is one tick of EventRec::MsCount, so a count of 10 ticks spans one
// second.
constexpr int kMsTimerPeriodMs = 100;

// Wraps a string as the variant argument that the event raisers pass to the sink.
com::Variant text(const std::string& value) { return com::Variant::fromString(value); }

}  // namespace

TTimekeep2X::TTimekeep2X() = default;

TTimekeep2X::~TTimekeep2X() {
  // The destroy notification runs while the components still live.
  destroyForm();
  // Released only after destroyForm, because FireDestroy still writes the list order through
  // Keyhive during destruction.
  KHVAccess::ReleaseTagManager(Keyhive.control());
}

const com::TypeLibrary& TTimekeep2X::typeLibrary() { return timekeep2TypeLibrary(); }

const CLSID& TTimekeep2X::classId() { return CLSID_Timekeep2X; }

const com::ClassRegistration& TTimekeep2X::registration() {
  // Built on the first call and returned as the same object afterwards. It carries the bitmap
  // resource, the misc status flags and the apartment threading model.
  static const com::ClassRegistration entry = control::activeFormRegistration(
      typeLibrary(), classId(), timekeep_resources::IDB_TIMEKEEP2X, controlMiscStatus(), "Apartment");
  return entry;
}

HRESULT TTimekeep2X::CreateObject(const IID& iid, void** object) {
  return createInstance(iid, object);
}

const com::DispatchTable<TTimekeep2X>& TTimekeep2X::dispatchTable() {
  // Built once from the type library and ITimekeep2X's IID. EventListFont binds to the IDispatch
  // forms, dispGetEventListFont and dispPutEventListFont, not to the IFontDisp members.
  static const auto table = [] {
    com::DispatchTable<TTimekeep2X> t(typeLibrary(), IID_ITimekeep2X);
    bindStandardMembers(t);
    t.method("AboutBox", &TTimekeep2X::AboutBox)
        .get("IniFile", &TTimekeep2X::get_IniFile)
        .put("IniFile", &TTimekeep2X::put_IniFile)
        .get("Root", &TTimekeep2X::get_Root)
        .put("Root", &TTimekeep2X::put_Root)
        .get("Commands", &TTimekeep2X::get_Commands)
        .put("Commands", &TTimekeep2X::put_Commands)
        .method("IsScheduledEvent", &TTimekeep2X::IsScheduledEvent)
        .method("SetScheduledEvent", &TTimekeep2X::SetScheduledEvent)
        .method("GetScheduledEvent", &TTimekeep2X::GetScheduledEvent)
        .method("DeleteScheduledEvent", &TTimekeep2X::DeleteScheduledEvent)
        .get("VisibleButtons", &TTimekeep2X::get_VisibleButtons)
        .put("VisibleButtons", &TTimekeep2X::put_VisibleButtons)
        .get("EventListColor", &TTimekeep2X::get_EventListColor)
        .put("EventListColor", &TTimekeep2X::put_EventListColor)
        .get("EventListFont", &TTimekeep2X::dispGetEventListFont)
        .put("EventListFont", &TTimekeep2X::dispPutEventListFont)
        .method("Execute", &TTimekeep2X::Execute)
        .method("SetEnable", &TTimekeep2X::SetEnable)
        .method("SetReadOnly", &TTimekeep2X::SetReadOnly)
        .method("SetPeriodConfigurableOnly", &TTimekeep2X::SetPeriodConfigurableOnly)
        .method("GetReadOnly", &TTimekeep2X::GetReadOnly)
        .method("GetPeriodConfigurableOnly", &TTimekeep2X::GetPeriodConfigurableOnly)
        .method("GetEnable", &TTimekeep2X::GetEnable)
        .get("NoOfEvents", &TTimekeep2X::get_NoOfEvents)
        .method("GetEventNo", &TTimekeep2X::GetEventNo)
        .method("SetCaption", &TTimekeep2X::SetCaption)
        .method("GetCaption", &TTimekeep2X::GetCaption)
        .get("CloseButton", &TTimekeep2X::get_CloseButton)
        .put("CloseButton", &TTimekeep2X::put_CloseButton);
    return t;
  }();
  return table;
}

// --- Creation.

control::ActiveFormResource TTimekeep2X::FormResource() const { return timekeep_resources::Timekeep2XForm(); }

void TTimekeep2X::BindHandlers(control::ActiveForm& form) {
  namespace names = form_names;
  form.bindHandler(names::kCloseClick, [this](const ui::FormEvent&) { FireCloseButtonClick(); });
  form.bindHandler(names::kEventsResize, [this](const ui::FormEvent&) { EventsListViewResized(); });
  // The user's commands: a failure is shown in an error box.
  auto command = [this](auto body) {
    // The body is copied into the handler, which outlives this call. The inner lambda captures
    // `event` by reference, which holds only because RunCommand runs it before the handler
    // returns.
    return [this, body](const ui::FormEvent& event) { RunCommand([&] { body(event); }); };
  };
  // The button opens the dialog left of the pointer, the menu under it.
  form.bindHandler(names::kAddClick, command([this](const ui::FormEvent& e) {
                     // The button and the menu item share this handler. The sender's name picks
                     // the offset: 550 for the Add button, 200 for the pop-up item.
                     AddEventDialog(e.sender == names::kAdd ? 550 : 200);
                   }));
  form.bindHandler(names::kEditClick, command([this](const ui::FormEvent& e) {
                     EditEventDialog(e.sender == names::kEdit ? 550 : 200);
                   }));
  form.bindHandler(names::kDeleteClick, command([this](const ui::FormEvent&) { btnDeleteClick(); }));
  form.bindHandler(names::kUpClick, command([this](const ui::FormEvent&) { MoveSelectedEvent(true); }));
  form.bindHandler(names::kDownClick, command([this](const ui::FormEvent&) { MoveSelectedEvent(false); }));
  form.bindHandler(names::kExecuteClick, command([this](const ui::FormEvent&) { btnExecuteClick(); }));
  form.bindHandler(names::kEventsSelectItem, command([this](const ui::FormEvent& e) {
                     // A selection event that carries no notification, or one that is not a list
                     // view notification, is ignored.
                     const auto* change = e.notify ? ui::notifyAs<ui::ListViewNotify>(*e.notify) : nullptr;
                     if (change) EventsListViewSelectItem(change->iItem, (change->uNewState & LVIS_SELECTED) != 0);
                   }));
  form.bindHandler(names::kEventsEnter, command([this](const ui::FormEvent&) { EventsListViewEnter(); }));
  // A double click makes the same pass as a click; it opens no editor.
  form.bindHandler(names::kEventsClick, command([this](const ui::FormEvent&) { EventsListViewClick(); }));
  form.bindHandler(names::kEventsDblClick, command([this](const ui::FormEvent&) { EventsListViewClick(); }));
}

void TTimekeep2X::CreateComponents() {
  // The timers are created and given their handlers here, but nothing in this file starts them.
  EventTimer = std::make_unique<ui::Timer>();
  EventTimer->setInterval(kEventTimerPeriodMs);
  EventTimer->setOnTimer([this] { EventTimerTimer(); });
  MsTimer = std::make_unique<ui::Timer>();
  MsTimer->setInterval(kMsTimerPeriodMs);
  MsTimer->setOnTimer([this] { MsTimerTimer(); });

  com::ComPtr<IDispatch> keyhive;
  // The control is created in-process through its CLSID and asked for IDispatch.
  const HRESULT hr = CoCreateInstance(keyhive::CLSID_Keyhive, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                      keyhive.putVoid());
  if (FAILED(hr)) {
    com::ErrorInfo info;
    // The error information's description is appended when one is available, for example "...could
    // not be created: <description>".
    const std::string reason = com::takeErrorInfo(info) ? ": " + info.description : std::string();
    throw com::ComError(hr, "The Keyhive control could not be created" + reason);
  }
  // A new control's stored data: empty IniFile and Root.
  if (auto persist = keyhive.query<IPersistStreamInit>()) {
    // A control without IPersistStreamInit skips this reset. A failing InitNew ends creation just
    // as a failed CoCreateInstance does.
    const HRESULT reset = persist->InitNew();
    if (FAILED(reset)) throw com::ComError(reset, "The Keyhive control could not be initialised");
  }
  // Attached only after creation and InitNew succeeded, so Keyhive never holds a control that
  // failed either step.
  Keyhive.attach(keyhive.get());
}

void TTimekeep2X::Loaded() {
  // The class library's own handling has nothing to do here.
  if (!FInitialized) return;
  // An empty IniFile loads nothing, so no OnError 0 is raised during creation.
  if (!GetIniFile().empty()) RefreshEvents(ReloadMode::Init, {});
}

void TTimekeep2X::Initialize() {
  control::ActiveForm& f = requireForm();
  using control::FormNotification;
  f.setNotification(FormNotification::Activate, [this] { FireActivate(); });
  f.setNotification(FormNotification::Click, [this] { FireClick(); });
  f.setNotification(FormNotification::Create, [this] { FireCreate(); });
  f.setNotification(FormNotification::DblClick, [this] { FireDblClick(); });
  f.setNotification(FormNotification::Deactivate, [this] { FireDeactivate(); });
  f.setNotification(FormNotification::Destroy, [this] { FireDestroy(); });
  f.setKeyPressNotification([this](BYTE& key) { FireKeyPress(key); });
  f.setNotification(FormNotification::Paint, [this] { FirePaint(); });

  // An empty record list, so hasEventRecordList turns true here. The timer walks are idle before
  // the records exist.
  FEventRecs.emplace();
  FSelectedIndex = -1;
  FBusy = false;
  FInitialized = true;
  FCommands.assign(1, ';');  // ";", stored directly
  FRowOrders.emplace();
  // The list's size as built: the resize handler runs from its first change.
  FHandledListSize = EventsList().size();
}

// A null sink empties FEvents, and hasEventSink then reports false.
void TTimekeep2X::EventSinkChanged(IDispatch* sink) { FEvents = com::ComPtr<IDispatch>(sink); }

// --- Raisers.

void TTimekeep2X::FireActivate() { control::raiseEvent(FEvents.get(), DISPID_OnActivate); }
void TTimekeep2X::FireClick() { control::raiseEvent(FEvents.get(), DISPID_OnClick); }
void TTimekeep2X::FireCreate() { control::raiseEvent(FEvents.get(), DISPID_OnCreate); }
void TTimekeep2X::FireDblClick() { control::raiseEvent(FEvents.get(), DISPID_OnDblClick); }
void TTimekeep2X::FireDeactivate() { control::raiseEvent(FEvents.get(), DISPID_OnDeactivate); }
void TTimekeep2X::FirePaint() { control::raiseEvent(FEvents.get(), DISPID_OnPaint); }

void TTimekeep2X::FireDestroy() {
  // The list's order and check boxes go back to the store first. Nothing can
  // report a failure at this point: the destruction goes on without it.
  try {
    // commit is called only when SaveListOrder reports that the store accepted every write.
    KHVAccess::OneWrite write(Keyhive);
    if (SaveListOrder()) (void)write.commit();
  } catch (const std::exception&) {
  }
  // Both timers' walks stop: there is no record list to walk any more.
  DiscardAllRecords();
  FEventRecs.reset();
  FRowOrders.reset();
  control::raiseEvent(FEvents.get(), DISPID_OnDestroy);
}

void TTimekeep2X::FireKeyPress(BYTE& Key) {
  if (!FEvents) return;
  // The key is widened to 16 bits for the by-reference argument. Only the low byte comes back: a
  // container value of 0x141 yields 0x41.
  SHORT code = Key;
  control::raiseEvent(FEvents.get(), DISPID_OnKeyPress, {com::Variant::reference(VT_I2, &code)});
  Key = static_cast<BYTE>(code & 0xFF);
}

void TTimekeep2X::FireScheduledEvent(const std::string& EventName, const std::string& Command) {
  if (!FEvents) return;
  control::raiseEvent(FEvents.get(), DISPID_OnScheduledEvent, {text(EventName), text(Command)});
}

void TTimekeep2X::FireError(LONG Id, const std::string& EventName, const std::string& Description) {
  if (!FEvents) return;
  control::raiseEvent(FEvents.get(), DISPID_OnError,
                      {com::Variant::fromLong(Id), text(EventName), text(Description)});
}

void TTimekeep2X::FireChangeEvent(const std::string& EventName) {
  if (!FEvents) return;
  control::raiseEvent(FEvents.get(), DISPID_OnChangeEvent, {text(EventName)});
}

void TTimekeep2X::FireCloseButtonClick() { control::raiseEvent(FEvents.get(), DISPID_OnCloseButtonClick); }

void TTimekeep2X::FireAddedEvent(const std::string& EventName) {
  if (!FEvents) return;
  control::raiseEvent(FEvents.get(), DISPID_OnAddedEvent, {text(EventName)});
}

void TTimekeep2X::FireDeletedEvent(const std::string& EventName) {
  if (!FEvents) return;
  control::raiseEvent(FEvents.get(), DISPID_OnDeletedEvent, {text(EventName)});
}

// --- Members.


HRESULT TTimekeep2X::AboutBox() {
  // Failures of the about box follow the members' failure rule, so no exception leaves the
  // interface.
  return guarded([] { ShowAbout(); });
}

// The properties are in TimekeepProperties.cpp, the event members in
// TimekeepMembers.cpp and TimekeepFlagMembers.cpp.
