// TTimekeep2X: the scheduler control, an active form implementing the dual
// interface ITimekeep2X and raising the events of ITimekeep2XEvents.
//
// Creation (ActiveFormFrame::build): the form is built from its resource in
// a hidden parking window; CreateComponents makes the two timers and the
// hidden Keyhive control (created from the registered Keyhive library
// through the object model, by CLSID, given a new control's stored data and
// never activated; creation fails when it cannot be made); the form's
// Create notification comes before any raiser is bound, so OnCreate is
// never raised for it; Loaded runs while FInitialized is false and loads
// nothing; then Initialize binds the form's eight notifications to their
// raisers and sets the fields.
//
// Every raiser does nothing while no sink is connected, and otherwise calls
// the sink synchronously; the sink is the frame's wrapper, which reports
// success whatever the container's handler returns. Every member of
// ITimekeep2X turns an exception into E_UNEXPECTED (or a COM error's own
// negative code) with error information for ITimekeep2X, the ProgID
// "Timekeep2.Timekeep2X" as source and the message; no OnError is raised for
// such a failure.
//
// The scheduler's IniFile and Root are the hidden Keyhive control's. Members
// that this build does not provide yet answer E_NOTIMPL with error
// information. Single-threaded: UI thread only.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interfaces/keyhive/keyhive_wrapper.h"
#include "interfaces/timekeep2/itimekeep2x.h"
#include "platform/com/dispatch_table.h"
#include "platform/com/registration.h"
#include "platform/control/active_form/active_form_control.h"
#include "platform/ui/timer.h"

// The run-time record of one scheduled event.
struct EventRec {
  std::string Name;
  std::string Caption;
  bool Enabled = false;
  std::string Command;
  LONG Frequency = -1;
  std::string Date;
  std::string Time;
  LONG DayOfWeek = -1;
  LONG DayOfMonth = -1;
  LONG Period = -1;
  LONG Order = -1;
  bool ReadOnly = false;
  bool PeriodConfigOnly = false;
  float MsCount = 0;
  DATE NextTime = 0;
};

class TTimekeep2X final : public control::ActiveFormControl<TTimekeep2X, ITimekeep2X> {
 public:
  TTimekeep2X();
  ~TTimekeep2X() override;

  static const com::DispatchTable<TTimekeep2X>& dispatchTable();
  static const com::TypeLibrary& typeLibrary();
  static const CLSID& classId();
  // Simple frame and acts like label; the frame adds its own flags.
  static DWORD controlMiscStatus() { return 0x12000; }
  // The class's registry entries, and a new control for the class factory.
  [[nodiscard]] static const com::ClassRegistration& registration();
  static HRESULT CreateObject(const IID& iid, void** object);

  // Called by the frame when a container connects or disconnects its sink.
  void EventSinkChanged(IDispatch* sink);
  // Defines no property page.
  void DefinePropertyPages(const std::function<void(const CLSID&)>& define) const;

  // --- ITimekeep2X beyond the standard form members.
  HRESULT AboutBox() override;
  HRESULT get_IniFile(BSTR* Value) override;
  HRESULT put_IniFile(BSTR Value) override;
  HRESULT get_Root(BSTR* Value) override;
  HRESULT put_Root(BSTR Value) override;
  HRESULT get_Commands(BSTR* Value) override;
  HRESULT put_Commands(BSTR Value) override;
  HRESULT IsScheduledEvent(BSTR EventName, VARIANT_BOOL* Result) override;
  HRESULT SetScheduledEvent(BSTR EventName, BSTR Command, timekeep2::FrequencyEnum Frequency, VARIANT Date,
                            VARIANT Time, LONG Period, VARIANT_BOOL Enabled, VARIANT_BOOL* Result) override;
  HRESULT GetScheduledEvent(BSTR EventName, BSTR* Command, timekeep2::FrequencyEnum* Frequency, VARIANT* Date,
                            VARIANT* Time, LONG* Period, VARIANT_BOOL* Enabled, VARIANT_BOOL* Result) override;
  HRESULT DeleteScheduledEvent(BSTR EventName, VARIANT_BOOL* Result) override;
  HRESULT get_VisibleButtons(VARIANT_BOOL* Value) override;
  HRESULT put_VisibleButtons(VARIANT_BOOL Value) override;
  HRESULT get_EventListColor(OLE_COLOR* Value) override;
  HRESULT put_EventListColor(OLE_COLOR Value) override;
  HRESULT get_EventListFont(IFontDisp** Value) override;
  HRESULT put_EventListFont(IFontDisp* Value) override;
  HRESULT Execute(BSTR EventName, VARIANT_BOOL* Result) override;
  HRESULT SetEnable(BSTR EventName, VARIANT_BOOL Enable, VARIANT_BOOL* Result) override;
  HRESULT SetReadOnly(BSTR EventName, VARIANT_BOOL Value, VARIANT_BOOL* Result) override;
  HRESULT SetPeriodConfigurableOnly(BSTR EventName, VARIANT_BOOL Value, VARIANT_BOOL* Result) override;
  HRESULT GetReadOnly(BSTR EventName, VARIANT_BOOL* Value) override;
  HRESULT GetPeriodConfigurableOnly(BSTR EventName, VARIANT_BOOL* Value) override;
  HRESULT GetEnable(BSTR EventName, VARIANT_BOOL* Value) override;
  HRESULT get_NoOfEvents(LONG* Value) override;
  HRESULT GetEventNo(LONG Index, BSTR* EventName, VARIANT_BOOL* Result) override;
  HRESULT SetCaption(BSTR EventName, BSTR Caption, VARIANT_BOOL* Result) override;
  HRESULT GetCaption(BSTR EventName, BSTR* Caption) override;
  HRESULT get_CloseButton(VARIANT_BOOL* Value) override;
  HRESULT put_CloseButton(VARIANT_BOOL Value) override;

  // Late-bound form of EventListFont (IDispatch in place of IFontDisp).
  HRESULT dispGetEventListFont(IDispatch** Value);
  HRESULT dispPutEventListFont(IDispatch* Value);

  // --- Event raisers: each does nothing while no sink is connected.
  void FireActivate();
  void FireClick();
  void FireCreate();
  void FireDblClick();
  void FireDeactivate();
  void FireDestroy();
  // Passes the key as a 16-bit integer by reference and takes back the low
  // byte of what the container leaves there (0 swallows the key).
  void FireKeyPress(BYTE& Key);
  void FirePaint();
  void FireScheduledEvent(const std::string& EventName, const std::string& Command);
  void FireError(LONG Id, const std::string& EventName, const std::string& Description);
  void FireChangeEvent(const std::string& EventName);
  void FireCloseButtonClick();
  void FireAddedEvent(const std::string& EventName);
  void FireDeletedEvent(const std::string& EventName);

  // The hidden Keyhive control: it holds the scheduler's IniFile and Root.
  keyhive::KeyhiveWrapper Keyhive;

  // Read-only views of the state, for the container's tests.
  [[nodiscard]] bool initialized() const { return FInitialized; }
  [[nodiscard]] bool hasEventRecordList() const { return FEventRecs.has_value(); }
  [[nodiscard]] std::size_t eventRecordCount() const { return FEventRecs ? FEventRecs->size() : 0; }
  [[nodiscard]] LONG selectedIndex() const { return FSelectedIndex; }
  [[nodiscard]] bool hasEventSink() const { return static_cast<bool>(FEvents); }
  [[nodiscard]] const ui::Timer* eventTimer() const { return EventTimer.get(); }
  [[nodiscard]] const ui::Timer* msTimer() const { return MsTimer.get(); }

 protected:
  [[nodiscard]] control::ActiveFormResource FormResource() const override;
  void BindHandlers(control::ActiveForm& form) override;
  void CreateComponents() override;
  void Loaded() override;
  void Initialize() override;
  [[nodiscard]] HRESULT ShowPropertyPages(QWidget* parent) override;

 private:
  // Rebuilds the rows and the run-time records from the store.
  void RefreshEvents(const std::string& Mode, const std::string& EventName);
  void EventTimerTimer();
  void MsTimerTimer();
  // The failure of a member that this build does not provide.
  HRESULT notAvailable(const char* member);
  // Throws the Keyhive control's failure after a call of it.
  void checkKeyhive(const char* what);

  bool FInitialized = false;
  com::ComPtr<IDispatch> FEvents;  // the container's sink (ITimekeep2XEvents), empty when none
  LONG FSelectedIndex = -1;
  std::string FSelectedCaption;
  std::string FCommands;
  std::optional<std::vector<std::unique_ptr<EventRec>>> FEventRecs;
  bool FBusy = false;
  std::optional<std::vector<LONG>> FRowOrders;
  std::string FDialogEventName;
  bool FDialogAccepted = false;

  std::unique_ptr<ui::Timer> EventTimer;
  std::unique_ptr<ui::Timer> MsTimer;
};
