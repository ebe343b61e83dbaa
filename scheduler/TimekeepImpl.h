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
// The scheduler's IniFile and Root are the hidden Keyhive control's.
// Single-threaded: UI thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include <QSize>

#include "interfaces/keyhive/keyhive_wrapper.h"
#include "interfaces/timekeep2/itimekeep2x.h"
#include "platform/com/dispatch_table.h"
#include "platform/com/registration.h"
#include "platform/control/active_form/active_form_control.h"
#include "platform/control/active_form/ole_color.h"
#include "platform/ui/timer.h"
#include "scheduler/EventListFont.h"
#include "scheduler/KHVAccess.h"

namespace ui {
class Control;
class ListView;
}
class TfrmAddEdit;
namespace timekeep_resources {
enum StringId : UINT;  // LibraryResources.h
}

// A truth value as the automation interface gives it.
[[nodiscard]] inline VARIANT_BOOL automationBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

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
  // Whole 100 ms ticks: wide enough for every stored period, whose
  // Period - 1 start and count up to Period never overflow.
  std::int64_t MsCount = 0;
  DATE NextTime = 0;
  // The last walk of each timer that visited this record (the walks' own
  // bookkeeping: a walk visits every record once, also when the list changes
  // under it).
  std::uint64_t EventWalk = 0;
  std::uint64_t MsWalk = 0;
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

  // --- ITimekeep2X beyond the standard form members: AboutBox
  // (TimekeepImpl.cpp), the properties (TimekeepProperties.cpp) and the
  // event members (TimekeepMembers.cpp, TimekeepFlagMembers.cpp).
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

  // --- The published properties behind the interface members
  // (TimekeepProperties.cpp). IniFile and Root are the hidden Keyhive
  // control's; the setters take their steps in order and throw on failure.
  [[nodiscard]] std::string GetIniFile();
  void SetIniFile(const std::string& Value);
  [[nodiscard]] std::string GetRoot();
  void SetRoot(const std::string& Value);
  [[nodiscard]] const std::string& GetCommands() const { return FCommands; }
  void SetCommands(const std::string& Value) { FCommands = Value; }
  [[nodiscard]] bool GetVisibleButtons() const;
  void SetVisibleButtons(bool Value);
  [[nodiscard]] OLE_COLOR GetEventListColor() const { return FEventListColor; }
  // Throws control::InvalidPropertyValue for a value that is no colour.
  void SetEventListColor(OLE_COLOR Value);
  // The OLE font object bound to the list's font.
  [[nodiscard]] com::OleFont& GetEventListFont();
  // Copies the attributes of a font object into the list's font.
  void SetEventListFont(IDispatch* Value);
  // The number of event nodes; 0 after OnError 0 when no IniFile is set
  // (TimekeepFlagMembers.cpp).
  [[nodiscard]] LONG GetNoOfEvents();
  [[nodiscard]] bool GetCloseButton() const;
  void SetCloseButton(bool Value);

  // --- Layout of the list and the side buttons (TimekeepLayout.cpp).
  // Tops of the side buttons, with or without the Close button's row.
  void ArrangeButtons(bool CloseShown);
  // Fits the list's columns to its width.
  void FitColumns();
  // The list's resize handler: the width rule, then FitColumns.
  void EventsListViewResize();

  // The ids of OnError.
  enum ErrorId : LONG {
    errNoIniFile = 0,
    errEventExists = 1,
    errNoSuchEvent = 2,
    errCaptionInUse = 3,
    errDotInName = 4,
    errDotInCaption = 5,
    errReadOnly = 6,
    errPeriodConfigOnly = 7,
  };
  // The flags the event members switch and read, each one tag
  // (TimekeepFlagMembers.cpp).
  enum class EventFlag { Enabled, ReadOnly, PeriodConfigOnly };
  // Raises OnError with the id's text from the string table
  // (TimekeepMemberSupport.cpp).
  void RaiseError(ErrorId Id, const std::string& EventName);

  // --- Event raisers (TimekeepImpl.cpp): each does nothing while no sink
  // is connected.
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
  // Creation (TimekeepImpl.cpp; the resource's data in ControlForm.cpp).
  [[nodiscard]] control::ActiveFormResource FormResource() const override;
  void BindHandlers(control::ActiveForm& form) override;
  void CreateComponents() override;
  void Loaded() override;
  void Initialize() override;
  // The stored properties of the scheduler (TimekeepProperties.cpp).
  void WriteOwnProperties(std::vector<control::FormProperty>& properties) override;
  [[nodiscard]] bool AcceptsOwnProperty(const control::FormProperty& property, std::string& error) const override;
  void ApplyOwnProperty(const control::FormProperty& property) override;

 private:
  // --- The scheduling engine (TimekeepEngine.cpp).
  // What a reload does with the records.
  enum class ReloadMode {
    Init,   // discards all and builds one per event
    Event,  // discards every one of the name it is given (also one left
            // behind by a section removed behind the control's back) and
            // builds it anew when the event is listed; keeps the others
    Rows,   // keeps every record
  };
  // Rebuilds every list row from the store and the records by Mode. A
  // conversion failure leaves its event without a record while the load
  // goes on; the first one is thrown when the load is done. Ends with
  // DisableSelectionButtons, also after a failure.
  void RefreshEvents(ReloadMode Mode, const std::string& EventName);
  void LoadEvents(ReloadMode Mode, const std::string& EventName);
  // The 500 ms walk (every frequency but fqMilliSec) and the 100 ms walk
  // (fqMilliSec). Idle while FBusy is set, before the records exist, after
  // they are discarded, and while a walk of the same timer runs.
  void EventTimerTimer();
  void MsTimerTimer();
  // The walk of one timer (its walking flag, its last serial and its visit
  // stamp in the records). IsCandidate is a filter without side effects;
  // a candidate not yet raised in this walk goes to IsDue, which tells
  // whether it is due (it may count the tick). A due record that is enabled
  // is raised, and then AfterRaising gets it with whether it is still listed.
  void WalkRecords(bool& Walking, std::uint64_t& LastSerial, std::uint64_t EventRec::*Visit,
                   const std::function<bool(const EventRec&)>& IsCandidate,
                   const std::function<bool(EventRec&)>& IsDue,
                   const std::function<void(EventRec&, bool)>& AfterRaising);
  // Due times in the automation date form, from the run-time library's
  // clock; FirstDueTime throws the conversion errors of Date and Time.
  [[nodiscard]] static DATE FirstDueTime(LONG Frequency, LONG DayOfWeek, LONG DayOfMonth, const std::string& Date,
                                         const std::string& Time);
  [[nodiscard]] static DATE NextDueTime(LONG Frequency, LONG Period, DATE Previous);
  static void NextMonth(unsigned short& Year, unsigned short& Month);
  static void NextHour(unsigned short& Hour);
  // Sets Enabled of the first record with this caption (exact); none, nothing.
  void SetRecordEnabledByCaption(const std::string& Caption, bool Enabled);
  // Discards every record with this name (exact); none, nothing.
  void RemoveEventRec(const std::string& EventName);
  // Writes "Order" and "Enabled" of every listed event from the list rows
  // (TimekeepListOrder.cpp); false when the store refused a write.
  [[nodiscard]] bool SaveListOrder();
  // After a write the store refused: the rows go back to what the file
  // holds (the records stay), and the failure goes to the user command's
  // error box as an exception with the library's text for it.
  void ShowStoredRows();
  [[noreturn]] static void RefusedWrite();
  // Disables Edit, Delete, Up, Down, Execute and their menu items
  // (TimekeepListOrder.cpp).
  void DisableSelectionButtons();

  // --- The event list's selection, focus and check boxes
  // (TimekeepSelection.cpp). A row stands for the event whose "Caption"
  // equals the row's caption and whose "Order" equals the row's index.
  // The list's selection change of a row (it became selected or not).
  void EventsListViewSelectItem(int Row, bool Selected);
  // The list received the keyboard focus.
  void EventsListViewEnter();
  // Up and Down by the position of row Index (-1: none).
  void UpdateUpDownButtons(LONG Index);
  // Whether the event of row Index, selected last, is ReadOnly or
  // PeriodConfigOnly; false after OnError 0 without an IniFile.
  [[nodiscard]] bool IsProtectedRow(LONG Index);
  // The check-box pass of a click or double click on the list: each row's
  // box goes to its event's "Enabled" tag and record where they differ,
  // with OnChangeEvent.
  void EventsListViewClick();

  // --- The list's commands (TimekeepCommands.cpp).
  // The Add and Edit dialogs, placed Offset pixels left of the pointer.
  void AddEventDialog(int Offset);
  void EditEventDialog(int Offset);
  // Shows a filled dialog modally for the form, Offset pixels left of the
  // pointer, with the command list, the title, Cancel active and the order
  // to write; then frees it. Its Cancel disables the selection buttons. The
  // dialog's outcome; nothing when neither OK nor Cancel answered or the
  // dialog was destroyed meanwhile.
  [[nodiscard]] std::optional<std::pair<bool, std::string>> ShowEventDialog(std::unique_ptr<TfrmAddEdit> Dialog,
                                                                          timekeep_resources::StringId CaptionId,
                                                                          int Order, int Offset);
  // Delete after a Yes to "Really delete <caption>"; protected events
  // raise OnError 6 or 7 instead.
  void btnDeleteClick();
  // Execute of the selected row's caption, as through the interface.
  void btnExecuteClick();
  void MoveSelectedEvent(bool Up);
  [[nodiscard]] bool CanMoveEvent(LONG Index, bool Up) const;
  // Runs a user command; a failure is shown in an error box with one OK.
  void RunCommand(const std::function<void()>& Command);
  // The column texts of a row (TimekeepTexts.cpp); ScheduleText reads the
  // event's tags and throws their conversion errors.
  [[nodiscard]] static std::string FrequencyText(LONG Frequency);
  [[nodiscard]] std::string ScheduleText(const std::string& EventName, LONG Frequency);
  // The same text from the tags of the event selected now, each read once.
  [[nodiscard]] static std::string ScheduleText(KHVAccess::ScheduleTags& Tags, LONG Frequency);
  [[nodiscard]] static std::string DayOfWeekName(LONG DayOfWeek);

  class WalkScope;
  friend struct TimekeepEngineAccess;  // the engine's tests and benchmark
  friend struct TimekeepMembersAccess;  // the members' tests
  friend struct TimekeepCommandsAccess;  // the list commands' tests
  [[nodiscard]] ui::ListView& EventsList() const;
  // The event list (above) and the records' discarding are the engine's
  // (TimekeepEngine.cpp). A discarded record is freed at once, or kept until
  // the outermost walk ends when one is running.
  void DiscardRecord(std::unique_ptr<EventRec> record);
  void DiscardAllRecords();
  // The position of the first record from `From` on that the walk with this
  // serial (of the timer whose field `Walk` names) has not visited yet; the
  // number of records when there is none.
  [[nodiscard]] std::size_t NextUnvisited(std::size_t From, std::uint64_t EventRec::*Walk,
                                          std::uint64_t Serial) const;
  [[nodiscard]] bool IsRecordDiscarded(const EventRec* record) const;

  // The start of a member with one result: E_POINTER without it, else the
  // initial result, then Body under the failure rule.
  template <class T, class Body>
  HRESULT Answer(T* Result, std::type_identity_t<T> Initial, Body&& body) {
    if (!Result) return E_POINTER;
    *Result = Initial;
    return guarded(std::forward<Body>(body));
  }

  // --- What the event members share (TimekeepMemberSupport.cpp).
  // True, after OnError 0 with an empty name, when no IniFile is set.
  [[nodiscard]] bool IniFileMissing();
  // The listing's event names under the current Root.
  [[nodiscard]] std::vector<std::string> StoredEventNames();
  // Exists of the event node (ignores case).
  [[nodiscard]] bool EventNodeExists(const std::string& EventName);
  // The name as the listing spells it (found ignoring case); the name
  // itself when the listing has no such event.
  [[nodiscard]] std::string StoredSpelling(const std::string& EventName);
  // The listing's spelling of an event that exists; nothing, after OnError 2
  // with the caller's text, when there is no such event.
  [[nodiscard]] std::optional<std::string> ExistingEvent(const std::string& EventName);
  // Selects the event's tags for the tag access while the result lives.
  [[nodiscard]] KHVAccess::SelectedEvent SelectEventNode(const std::string& EventName);
  // The opening of a member on one event, in this order: the IniFile test
  // (OnError 0), Checks (false ends the member) and the existence test
  // (OnError 2 with the caller's text). The listing's spelling of the event;
  // nothing when the member ends.
  [[nodiscard]] std::optional<std::string> OpenEvent(const std::string& EventName,
                                                     const std::function<bool()>& Checks = {});
  // OpenEvent with the caller's text of EventName, then Body with that text,
  // the listing's spelling and the event node, the event's tags selected.
  void OnExistingEvent(BSTR EventName, const std::function<void(const std::string& Name, const std::string& Stored,
                                                                const std::string& Node)>& Body);
  // Whether the selected event stands for the row of this caption and index.
  [[nodiscard]] static bool SelectedEventIsRow(const std::string& Caption, LONG Row);
  // Runs Visit for every event of the listing (read once, at the start) that
  // stands for the row of this caption and index, its tags selected. The
  // number of events listed.
  std::size_t ForEachEventOfRow(const std::string& Caption, LONG Row,
                                const std::function<void(const std::string& Name)>& Visit);
  // Sets a flag of every record of this name (exact).
  void PatchRecords(const std::string& EventName, const std::function<void(EventRec&)>& patch);

  // --- Event members (TimekeepMembers.cpp, TimekeepFlagMembers.cpp).
  // The schedule test of SetScheduledEvent; throws rtl::ConversionError for
  // a TimeText (fqMinute, fqHour) or DateText (fqMonth) that is no integer.
  [[nodiscard]] static bool ValidateSchedule(LONG Frequency, LONG Period, const std::string& DateText,
                                             const std::string& TimeText);
  // Whether an event other than EventName (exact) has this caption (exact).
  [[nodiscard]] bool CaptionInUse(const std::string& EventName, const std::string& Caption);
  HRESULT SetEventFlag(EventFlag Flag, BSTR EventName, VARIANT_BOOL Value, VARIANT_BOOL* Result);
  HRESULT GetEventFlag(EventFlag Flag, BSTR EventName, VARIANT_BOOL* Value);

  // --- Layout helpers (TimekeepLayout.cpp).
  // The list's width: the form's less 85 with the side buttons, else the
  // form's; a change runs the resize handler.
  void ApplyWidthRule(bool ButtonsVisible);
  // The resize notification: runs the handler when the size really changed.
  void EventsListViewResized();
  [[nodiscard]] ui::Control& SideButton(const char* name) const;

  bool FInitialized = false;
  com::ComPtr<IDispatch> FEvents;  // the container's sink (ITimekeep2XEvents), empty when none
  LONG FSelectedIndex = -1;
  std::string FSelectedCaption;
  std::string FCommands;
  std::optional<std::vector<std::unique_ptr<EventRec>>> FEventRecs;
  bool FBusy = false;
  std::optional<std::vector<LONG>> FRowOrders;

  // The list's colour and font (values at creation: the window colour and
  // the form's font) and the list size its resize handler last ran for.
  OLE_COLOR FEventListColor = control::systemColor(control::COLOR_WINDOW);
  EventListFont FEventListFont;
  QSize FHandledListSize;

  std::unique_ptr<ui::Timer> EventTimer;
  std::unique_ptr<ui::Timer> MsTimer;

  // The walks' state.
  bool FEventWalking = false;
  bool FMsWalking = false;
  int FWalkDepth = 0;
  std::uint64_t FEventWalkSerial = 0;
  std::uint64_t FMsWalkSerial = 0;
  std::vector<std::unique_ptr<EventRec>> FDiscardedRecs;
  std::unordered_set<const EventRec*> FDiscardedDuringWalk;
};
