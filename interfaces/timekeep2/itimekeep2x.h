// The interfaces of the type library Timekeep2 as C++ classes.
//
// ITimekeep2X is the scheduler control's dual interface: IUnknown (slots 0
// to 2), IDispatch (3 to 6), then the members below in their slot order, 7
// to 71, so a container calls them early-bound through the virtual table or
// late-bound by DISPID through Invoke. Every member returns an HRESULT; a
// result is the last, out-and-return parameter; a property's get comes
// before its put. Booleans are automation booleans (-1 true, 0 false),
// strings BSTR (the callee copies what it is given and allocates what it
// returns), colours OLE_COLOR and fonts IFontDisp.
//
// ITimekeep2XEvents is the control's event dispinterface; a container's
// sink implements IDispatch and receives the events through Invoke.
#pragma once
#include "interfaces/timekeep2/timekeep2_enums.h"
#include "interfaces/timekeep2/timekeep2_guids.h"
#include "platform/com/bstr.h"
#include "platform/com/dispatch.h"
#include "platform/com/ole_font.h"
#include "platform/com/variant.h"

// Declares the dual interface as pure virtual methods so the C++ vtable matches the COM slot
// layout that early-bound containers call into. Declaration order is the contract: each method's
// position after IDispatch's slots fixes its slot, so inserting, removing or reordering one shifts
// every later slot and breaks compiled callers. The protected destructor leaves the object's
// lifetime to Release.
class ITimekeep2X : public IDispatch {
 public:
  using BaseInterface = IDispatch;
  // Static, so the IID is available from the type alone without an instance; BaseInterface names
  // the parent interface alongside it.
  static const IID& interfaceId() { return timekeep2::IID_ITimekeep2X; }

  // Standard form members.
  virtual HRESULT get_Visible(VARIANT_BOOL* Value) = 0;                          // 7
  virtual HRESULT put_Visible(VARIANT_BOOL Value) = 0;                           // 8
  virtual HRESULT get_AutoScroll(VARIANT_BOOL* Value) = 0;                       // 9
  virtual HRESULT put_AutoScroll(VARIANT_BOOL Value) = 0;                        // 10
  virtual HRESULT get_AutoSize(VARIANT_BOOL* Value) = 0;                         // 11
  virtual HRESULT put_AutoSize(VARIANT_BOOL Value) = 0;                          // 12
  virtual HRESULT get_AxBorderStyle(timekeep2::TxActiveFormBorderStyle* Value) = 0;  // 13
  virtual HRESULT put_AxBorderStyle(timekeep2::TxActiveFormBorderStyle Value) = 0;   // 14
  virtual HRESULT get_Caption(BSTR* Value) = 0;                                  // 15
  // The callee copies the BSTR it is given, so the caller keeps ownership of its string and frees
  // it.
  virtual HRESULT put_Caption(BSTR Value) = 0;                                   // 16
  virtual HRESULT get_Color(OLE_COLOR* Value) = 0;                               // 17
  virtual HRESULT put_Color(OLE_COLOR Value) = 0;                                // 18
  // By COM out-parameter rules the caller receives a reference and releases the returned font.
  virtual HRESULT get_Font(IFontDisp** Value) = 0;                               // 19
  virtual HRESULT put_Font(IFontDisp* Value) = 0;                                // 20
  // put and putref for Font occupy two separate slots, 20 and 21; dropping either would move every
  // member after it.
  virtual HRESULT putref_Font(IFontDisp** Value) = 0;                            // 21
  virtual HRESULT get_KeyPreview(VARIANT_BOOL* Value) = 0;                       // 22
  virtual HRESULT put_KeyPreview(VARIANT_BOOL Value) = 0;                        // 23
  virtual HRESULT get_PixelsPerInch(LONG* Value) = 0;                            // 24
  virtual HRESULT put_PixelsPerInch(LONG Value) = 0;                             // 25
  virtual HRESULT get_PrintScale(timekeep2::TxPrintScale* Value) = 0;            // 26
  virtual HRESULT put_PrintScale(timekeep2::TxPrintScale Value) = 0;             // 27
  virtual HRESULT get_Scaled(VARIANT_BOOL* Value) = 0;                           // 28
  virtual HRESULT put_Scaled(VARIANT_BOOL Value) = 0;                            // 29
  // Active has only a get, so it is read-only, and the next slot goes straight to DropTarget.
  virtual HRESULT get_Active(VARIANT_BOOL* Value) = 0;                           // 30
  virtual HRESULT get_DropTarget(VARIANT_BOOL* Value) = 0;                       // 31
  virtual HRESULT put_DropTarget(VARIANT_BOOL Value) = 0;                        // 32
  virtual HRESULT get_HelpFile(BSTR* Value) = 0;                                 // 33
  virtual HRESULT put_HelpFile(BSTR Value) = 0;                                  // 34
  virtual HRESULT get_DoubleBuffered(VARIANT_BOOL* Value) = 0;                   // 35
  virtual HRESULT put_DoubleBuffered(VARIANT_BOOL Value) = 0;                    // 36
  // Read-only count: no put slot follows it.
  virtual HRESULT get_VisibleDockClientCount(LONG* Value) = 0;                   // 37
  virtual HRESULT get_Enabled(VARIANT_BOOL* Value) = 0;                          // 38
  virtual HRESULT put_Enabled(VARIANT_BOOL Value) = 0;                           // 39
  // Cursor is a plain SHORT, not one of the timekeep2 enums such as TxPrintScale.
  virtual HRESULT get_Cursor(SHORT* Value) = 0;                                  // 40
  virtual HRESULT put_Cursor(SHORT Value) = 0;                                   // 41
  // Takes no arguments and reports only its HRESULT; it is the last of the standard form members.
  virtual HRESULT AboutBox() = 0;                                                // 42

  // The scheduler's own members.
  virtual HRESULT get_IniFile(BSTR* Value) = 0;                                  // 43
  virtual HRESULT put_IniFile(BSTR Value) = 0;                                   // 44
  virtual HRESULT get_Root(BSTR* Value) = 0;                                     // 45
  virtual HRESULT put_Root(BSTR Value) = 0;                                      // 46
  virtual HRESULT get_Commands(BSTR* Value) = 0;                                 // 47
  virtual HRESULT put_Commands(BSTR Value) = 0;                                  // 48
  // From here on, most scheduler methods take the event's name first and, when they report
  // success, end with a VARIANT_BOOL* Result.
  virtual HRESULT IsScheduledEvent(BSTR EventName, VARIANT_BOOL* Result) = 0;    // 49
  // Seven inputs then Result. Date and Time are VARIANTs passed by value, so the caller still owns
  // and clears its own copies.
  virtual HRESULT SetScheduledEvent(BSTR EventName, BSTR Command,                // 50
                                    timekeep2::FrequencyEnum Frequency, VARIANT Date, VARIANT Time,
                                    LONG Period, VARIANT_BOOL Enabled, VARIANT_BOOL* Result) = 0;
  // Mirrors SetScheduledEvent with each setting as an out pointer; the caller frees the returned
  // Command BSTR and clears the Date and Time VARIANTs.
  virtual HRESULT GetScheduledEvent(BSTR EventName, BSTR* Command,               // 51
                                    timekeep2::FrequencyEnum* Frequency, VARIANT* Date, VARIANT* Time,
                                    LONG* Period, VARIANT_BOOL* Enabled, VARIANT_BOOL* Result) = 0;
  virtual HRESULT DeleteScheduledEvent(BSTR EventName, VARIANT_BOOL* Result) = 0;  // 52
  virtual HRESULT get_VisibleButtons(VARIANT_BOOL* Value) = 0;                   // 53
  virtual HRESULT put_VisibleButtons(VARIANT_BOOL Value) = 0;                    // 54
  virtual HRESULT get_EventListColor(OLE_COLOR* Value) = 0;                      // 55
  virtual HRESULT put_EventListColor(OLE_COLOR Value) = 0;                       // 56
  virtual HRESULT get_EventListFont(IFontDisp** Value) = 0;                      // 57
  virtual HRESULT put_EventListFont(IFontDisp* Value) = 0;                       // 58
  virtual HRESULT Execute(BSTR EventName, VARIANT_BOOL* Result) = 0;             // 59
  virtual HRESULT SetEnable(BSTR EventName, VARIANT_BOOL Enable, VARIANT_BOOL* Result) = 0;  // 60
  virtual HRESULT SetReadOnly(BSTR EventName, VARIANT_BOOL Value, VARIANT_BOOL* Result) = 0;  // 61
  virtual HRESULT SetPeriodConfigurableOnly(BSTR EventName, VARIANT_BOOL Value,  // 62
                                            VARIANT_BOOL* Result) = 0;
  // These three read back what SetReadOnly, SetPeriodConfigurableOnly and SetEnable set, but as
  // methods keyed by EventName with the answer in Value rather than a separate Result.
  virtual HRESULT GetReadOnly(BSTR EventName, VARIANT_BOOL* Value) = 0;          // 63
  virtual HRESULT GetPeriodConfigurableOnly(BSTR EventName, VARIANT_BOOL* Value) = 0;  // 64
  virtual HRESULT GetEnable(BSTR EventName, VARIANT_BOOL* Value) = 0;            // 65
  // Read-only like Active: no put follows it.
  virtual HRESULT get_NoOfEvents(LONG* Value) = 0;                               // 66
  virtual HRESULT GetEventNo(LONG Index, BSTR* EventName, VARIANT_BOOL* Result) = 0;  // 67
  virtual HRESULT SetCaption(BSTR EventName, BSTR Caption, VARIANT_BOOL* Result) = 0;  // 68
  // Unlike SetCaption, there is no Result; the allocated caption BSTR is the last parameter and
  // the caller frees it.
  virtual HRESULT GetCaption(BSTR EventName, BSTR* Caption) = 0;                 // 69
  virtual HRESULT get_CloseButton(VARIANT_BOOL* Value) = 0;                      // 70
  virtual HRESULT put_CloseButton(VARIANT_BOOL Value) = 0;                       // 71

 protected:
  // Protected and non-virtual, so deleting through an ITimekeep2X pointer does not compile; the
  // object ends through Release.
  ~ITimekeep2X() = default;
};

// The event dispinterface: its events are reached through IDispatch only.
class ITimekeep2XEvents : public IDispatch {
 public:
  using BaseInterface = IDispatch;
  // Adds no virtual members: events arrive by DISPID through IDispatch::Invoke, so the class
  // contributes only its IID and base.
  static const IID& interfaceId() { return timekeep2::DIID_ITimekeep2XEvents; }

 protected:
  // Same rule as ITimekeep2X: a sink is released, never deleted through this type.
  ~ITimekeep2XEvents() = default;
};
