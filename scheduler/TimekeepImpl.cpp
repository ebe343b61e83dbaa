#include "scheduler/TimekeepImpl.h"

#include "interfaces/keyhive/keyhive_guids.h"
#include "interfaces/timekeep2/timekeep2_dispids.h"
#include "interfaces/timekeep2/timekeep2_guids.h"
#include "interfaces/timekeep2/timekeep2_type_library.h"
#include "platform/com/object_creation.h"
#include "platform/control/active_form/active_form_factory.h"
#include "platform/control/persist_stream.h"
#include "scheduler/KHVAccess.h"
#include "scheduler/TimekeepResources.h"

using namespace timekeep2;

namespace {

// Unit initialization: the library's string table serves the run-time
// library's messages from the moment the library is loaded.
const bool kStringsInstalled = [] {
  timekeep_resources::InstallRuntimeStrings();
  return true;
}();

com::Variant text(const std::string& value) { return com::Variant::fromString(value); }

}  // namespace

TTimekeep2X::TTimekeep2X() = default;

TTimekeep2X::~TTimekeep2X() {
  // The destroy notification runs while the components still live.
  destroyForm();
  KHVAccess::ReleaseTagManager(Keyhive.control());
}

const com::TypeLibrary& TTimekeep2X::typeLibrary() { return timekeep2TypeLibrary(); }

const CLSID& TTimekeep2X::classId() { return CLSID_Timekeep2X; }

const com::ClassRegistration& TTimekeep2X::registration() {
  static const com::ClassRegistration entry = control::activeFormRegistration(
      typeLibrary(), classId(), timekeep_resources::IDB_TIMEKEEP2X, controlMiscStatus(), "Apartment");
  return entry;
}

HRESULT TTimekeep2X::CreateObject(const IID& iid, void** object) {
  (void)kStringsInstalled;
  return createInstance(iid, object);
}

const com::DispatchTable<TTimekeep2X>& TTimekeep2X::dispatchTable() {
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
  form.bindHandler("btnCloseClick", [this](const ui::FormEvent&) { FireCloseButtonClick(); });
}

void TTimekeep2X::CreateComponents() {
  EventTimer = std::make_unique<ui::Timer>();
  EventTimer->setInterval(500);
  EventTimer->setOnTimer([this] { EventTimerTimer(); });
  MsTimer = std::make_unique<ui::Timer>();
  MsTimer->setInterval(100);
  MsTimer->setOnTimer([this] { MsTimerTimer(); });

  com::ComPtr<IDispatch> keyhive;
  const HRESULT hr = CoCreateInstance(keyhive::CLSID_Keyhive, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                      keyhive.putVoid());
  if (FAILED(hr)) {
    com::ErrorInfo info;
    const std::string reason = com::takeErrorInfo(info) ? ": " + info.description : std::string();
    throw com::ComError(hr, "The Keyhive control could not be created" + reason);
  }
  // A new control's stored data: empty IniFile and Root.
  if (auto persist = keyhive.query<IPersistStreamInit>()) {
    const HRESULT reset = persist->InitNew();
    if (FAILED(reset)) throw com::ComError(reset, "The Keyhive control could not be initialised");
  }
  Keyhive.attach(keyhive.get());
}

void TTimekeep2X::Loaded() {
  // The class library's own handling has nothing to do here.
  if (!FInitialized) return;
  const std::string iniFile = Keyhive.IniFile();
  checkKeyhive("reading IniFile");
  if (!iniFile.empty()) RefreshEvents("Init", {});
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

  FEventRecs.emplace();
  FSelectedIndex = -1;
  FBusy = false;
  FInitialized = true;
  FCommands.assign(1, ';');  // ";", stored directly
  FRowOrders.emplace();
}

void TTimekeep2X::EventSinkChanged(IDispatch* sink) { FEvents = com::ComPtr<IDispatch>(sink); }

void TTimekeep2X::DefinePropertyPages(const std::function<void(const CLSID&)>& define) const { (void)define; }

HRESULT TTimekeep2X::ShowPropertyPages(QWidget*) {
  std::vector<CLSID> pages;
  DefinePropertyPages([&](const CLSID& page) { pages.push_back(page); });
  // No page of its own: the verb shows nothing.
  return pages.empty() ? S_OK : E_NOTIMPL;
}

void TTimekeep2X::RefreshEvents(const std::string& Mode, const std::string& EventName) {
  if (!FEventRecs) return;
  if (Mode == "Init") {
    FEventRecs->clear();
  } else if (Mode == "Edit Event") {
    for (auto it = FEventRecs->rbegin(); it != FEventRecs->rend(); ++it)
      if ((*it)->Name == EventName) {
        FEventRecs->erase(std::next(it).base());
        break;
      }
  }
}

void TTimekeep2X::EventTimerTimer() {
  if (FBusy || !FEventRecs) return;
}

void TTimekeep2X::MsTimerTimer() {
  if (FBusy || !FEventRecs) return;
}

// --- Raisers.

void TTimekeep2X::FireActivate() { control::raiseEvent(FEvents.get(), DISPID_OnActivate); }
void TTimekeep2X::FireClick() { control::raiseEvent(FEvents.get(), DISPID_OnClick); }
void TTimekeep2X::FireCreate() { control::raiseEvent(FEvents.get(), DISPID_OnCreate); }
void TTimekeep2X::FireDblClick() { control::raiseEvent(FEvents.get(), DISPID_OnDblClick); }
void TTimekeep2X::FireDeactivate() { control::raiseEvent(FEvents.get(), DISPID_OnDeactivate); }
void TTimekeep2X::FirePaint() { control::raiseEvent(FEvents.get(), DISPID_OnPaint); }

void TTimekeep2X::FireDestroy() {
  // Both timers' walks stop: there is no record list to walk any more.
  FEventRecs.reset();
  FRowOrders.reset();
  control::raiseEvent(FEvents.get(), DISPID_OnDestroy);
}

void TTimekeep2X::FireKeyPress(BYTE& Key) {
  if (!FEvents) return;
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

void TTimekeep2X::checkKeyhive(const char* what) {
  const HRESULT hr = Keyhive.lastResult();
  if (FAILED(hr)) throw com::ComError(hr, std::string("The Keyhive control failed ") + what);
}

HRESULT TTimekeep2X::notAvailable(const char* member) {
  return com::failWith(E_NOTIMPL, IID_ITimekeep2X, progId(), std::string(member) + " is not available yet");
}

HRESULT TTimekeep2X::AboutBox() { return notAvailable("AboutBox"); }

HRESULT TTimekeep2X::get_IniFile(BSTR* Value) {
  if (!Value) return E_POINTER;
  *Value = nullptr;
  return guarded([&] {
    const std::string iniFile = Keyhive.IniFile();
    checkKeyhive("reading IniFile");
    *Value = com::bstrFromUtf8(iniFile);
  });
}

HRESULT TTimekeep2X::put_IniFile(BSTR Value) {
  return guarded([&] {
    Keyhive.SetIniFile(com::bstrToUtf8(Value));
    checkKeyhive("setting IniFile");
    RefreshEvents("Init", {});
  });
}

HRESULT TTimekeep2X::get_Root(BSTR* Value) {
  if (!Value) return E_POINTER;
  *Value = nullptr;
  return guarded([&] {
    const std::string root = Keyhive.Root();
    checkKeyhive("reading Root");
    *Value = com::bstrFromUtf8(root);
  });
}

HRESULT TTimekeep2X::put_Root(BSTR Value) {
  return guarded([&] {
    const std::string root = com::bstrToUtf8(Value);
    const std::string current = Keyhive.Root();
    checkKeyhive("reading Root");
    if (root == current) return;
    Keyhive.SetRoot(root);
    checkKeyhive("setting Root");
    RefreshEvents("Init", {});
  });
}

HRESULT TTimekeep2X::get_Commands(BSTR* Value) {
  if (!Value) return E_POINTER;
  *Value = nullptr;
  return guarded([&] { *Value = com::bstrFromUtf8(FCommands); });
}

HRESULT TTimekeep2X::put_Commands(BSTR Value) {
  return guarded([&] { FCommands = com::bstrToUtf8(Value); });
}

HRESULT TTimekeep2X::IsScheduledEvent(BSTR, VARIANT_BOOL* Result) {
  if (Result) *Result = VARIANT_FALSE;
  return notAvailable("IsScheduledEvent");
}

HRESULT TTimekeep2X::SetScheduledEvent(BSTR, BSTR, FrequencyEnum, VARIANT, VARIANT, LONG, VARIANT_BOOL,
                                       VARIANT_BOOL* Result) {
  if (Result) *Result = VARIANT_FALSE;
  return notAvailable("SetScheduledEvent");
}

HRESULT TTimekeep2X::GetScheduledEvent(BSTR, BSTR* Command, FrequencyEnum* Frequency, VARIANT*, VARIANT*,
                                       LONG* Period, VARIANT_BOOL* Enabled, VARIANT_BOOL* Result) {
  if (Command) *Command = nullptr;
  if (Frequency) *Frequency = fqOnce;
  if (Period) *Period = 0;
  if (Enabled) *Enabled = VARIANT_FALSE;
  if (Result) *Result = VARIANT_FALSE;
  return notAvailable("GetScheduledEvent");
}

HRESULT TTimekeep2X::DeleteScheduledEvent(BSTR, VARIANT_BOOL* Result) {
  if (Result) *Result = VARIANT_FALSE;
  return notAvailable("DeleteScheduledEvent");
}

HRESULT TTimekeep2X::get_VisibleButtons(VARIANT_BOOL* Value) {
  if (Value) *Value = VARIANT_FALSE;
  return notAvailable("VisibleButtons");
}
HRESULT TTimekeep2X::put_VisibleButtons(VARIANT_BOOL) { return notAvailable("VisibleButtons"); }
HRESULT TTimekeep2X::get_EventListColor(OLE_COLOR* Value) {
  if (Value) *Value = 0;
  return notAvailable("EventListColor");
}
HRESULT TTimekeep2X::put_EventListColor(OLE_COLOR) { return notAvailable("EventListColor"); }
HRESULT TTimekeep2X::get_EventListFont(IFontDisp** Value) {
  if (Value) *Value = nullptr;
  return notAvailable("EventListFont");
}
HRESULT TTimekeep2X::put_EventListFont(IFontDisp*) { return notAvailable("EventListFont"); }

HRESULT TTimekeep2X::dispGetEventListFont(IDispatch** Value) {
  IFontDisp* font = nullptr;
  const HRESULT hr = get_EventListFont(&font);
  if (Value) *Value = font;
  return hr;
}
HRESULT TTimekeep2X::dispPutEventListFont(IDispatch* Value) {
  (void)Value;
  return notAvailable("EventListFont");
}

HRESULT TTimekeep2X::Execute(BSTR, VARIANT_BOOL* Result) {
  if (Result) *Result = VARIANT_FALSE;
  return notAvailable("Execute");
}
HRESULT TTimekeep2X::SetEnable(BSTR, VARIANT_BOOL, VARIANT_BOOL* Result) {
  if (Result) *Result = VARIANT_FALSE;
  return notAvailable("SetEnable");
}
HRESULT TTimekeep2X::SetReadOnly(BSTR, VARIANT_BOOL, VARIANT_BOOL* Result) {
  if (Result) *Result = VARIANT_FALSE;
  return notAvailable("SetReadOnly");
}
HRESULT TTimekeep2X::SetPeriodConfigurableOnly(BSTR, VARIANT_BOOL, VARIANT_BOOL* Result) {
  if (Result) *Result = VARIANT_FALSE;
  return notAvailable("SetPeriodConfigurableOnly");
}
HRESULT TTimekeep2X::GetReadOnly(BSTR, VARIANT_BOOL* Value) {
  if (Value) *Value = VARIANT_FALSE;
  return notAvailable("GetReadOnly");
}
HRESULT TTimekeep2X::GetPeriodConfigurableOnly(BSTR, VARIANT_BOOL* Value) {
  if (Value) *Value = VARIANT_FALSE;
  return notAvailable("GetPeriodConfigurableOnly");
}
HRESULT TTimekeep2X::GetEnable(BSTR, VARIANT_BOOL* Value) {
  if (Value) *Value = VARIANT_FALSE;
  return notAvailable("GetEnable");
}
HRESULT TTimekeep2X::get_NoOfEvents(LONG* Value) {
  if (Value) *Value = 0;
  return notAvailable("NoOfEvents");
}
HRESULT TTimekeep2X::GetEventNo(LONG, BSTR* EventName, VARIANT_BOOL* Result) {
  if (EventName) *EventName = nullptr;
  if (Result) *Result = VARIANT_FALSE;
  return notAvailable("GetEventNo");
}
HRESULT TTimekeep2X::SetCaption(BSTR, BSTR, VARIANT_BOOL* Result) {
  if (Result) *Result = VARIANT_FALSE;
  return notAvailable("SetCaption");
}
HRESULT TTimekeep2X::GetCaption(BSTR, BSTR* Caption) {
  if (Caption) *Caption = nullptr;
  return notAvailable("GetCaption");
}
HRESULT TTimekeep2X::get_CloseButton(VARIANT_BOOL* Value) {
  if (Value) *Value = VARIANT_FALSE;
  return notAvailable("CloseButton");
}
HRESULT TTimekeep2X::put_CloseButton(VARIANT_BOOL) { return notAvailable("CloseButton"); }
