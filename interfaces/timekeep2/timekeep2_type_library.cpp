/*
 * Builds the Timekeep2 type library once, as data, and hands out references to it. Small helpers
 * turn a name, a DISPID and a Type into MemberDescription records and append them to an
 * InterfaceDescription in call order. The call order in buildControlInterface is therefore the
 * interface's slot order, and the call order in buildEventInterface is its declared event order.
 * timekeep2TypeLibrary assembles both interfaces, one coclass and four enumerations in a
 * function-local static. controlInterface and eventInterface index into that static's interfaces
 * vector, so they depend on the control interface being pushed first and the events second.
 */
#include "interfaces/timekeep2/timekeep2_type_library.h"

#include <utility>

#include "interfaces/timekeep2/timekeep2_dispids.h"
#include "interfaces/timekeep2/timekeep2_enums.h"
#include "interfaces/timekeep2/timekeep2_guids.h"

namespace timekeep2 {
namespace {

using com::InterfaceDescription;
using com::MemberDescription;
using com::MemberKind;
using com::ParameterDescription;

// A parameter's declared type, with the name of an enumeration, colour or
// interface type where the library gives one.
struct Type {
  // The VARIANT type the parameter travels as.
  VARTYPE vt;
  // An empty name means the library gives no named type; the tests print "/name" only when this is
  // non-empty.
  const char* name = "";
};

const Type kBool{VT_BOOL};
const Type kBstr{VT_BSTR};
const Type kLong{VT_I4};
const Type kShort{VT_I2};
const Type kVariant{VT_VARIANT};
// Colours are declared as OLE_COLOR but travel as VT_UI4.
const Type kColor{VT_UI4, "OLE_COLOR"};
const Type kFont{VT_DISPATCH, "IFontDisp"};
const Type kBorderStyle{VT_I4, "TxActiveFormBorderStyle"};
const Type kPrintScale{VT_I4, "TxPrintScale"};
const Type kFrequency{VT_I4, "FrequencyEnum"};

// in, out and retval differ only in their direction flags; retval sets both ParamOut and
// ParamRetval, so code that asks isOut() is also true for a retval parameter.
ParameterDescription in(std::string name, Type type) {
  return {std::move(name), type.vt, com::ParamIn, type.name};
}
ParameterDescription out(std::string name, Type type) {
  return {std::move(name), type.vt, com::ParamOut, type.name};
}
ParameterDescription retval(std::string name, Type type) {
  return {std::move(name), type.vt, com::ParamOut | com::ParamRetval, type.name};
}

// Every member starts with an HRESULT result; event() overrides it for the event interface's void
// members.
MemberDescription member(const char* name, DISPID id, MemberKind kind,
                         std::vector<ParameterDescription> parameters) {
  MemberDescription m;
  m.name = name;
  m.id = id;
  m.kind = kind;
  m.parameters = std::move(parameters);
  m.resultType = VT_HRESULT;
  return m;
}

// A read-only property: one slot whose single retval parameter is named Value.
void getter(InterfaceDescription& iface, const char* name, DISPID id, Type type) {
  iface.members.push_back(member(name, id, MemberKind::PropertyGet, {retval("Value", type)}));
}

// Appends the get and then the put with the same DISPID, so the two occupy consecutive slots, for
// example Visible's get and put both with DISPID 1.
void property(InterfaceDescription& iface, const char* name, DISPID id, Type type) {
  getter(iface, name, id, type);
  iface.members.push_back(member(name, id, MemberKind::PropertyPut, {in("Value", type)}));
}

void method(InterfaceDescription& iface, const char* name, DISPID id,
            std::vector<ParameterDescription> parameters) {
  iface.members.push_back(member(name, id, MemberKind::Method, std::move(parameters)));
}

void event(InterfaceDescription& iface, const char* name, DISPID id, VARTYPE result,
           std::vector<ParameterDescription> parameters = {}) {
  MemberDescription m = member(name, id, MemberKind::Event, std::move(parameters));
  m.resultType = result;
  iface.members.push_back(std::move(m));
}

// Each push_back adds the next virtual-table slot, starting at slot 7. Moving a call changes the
// slot order, and the test that checks 65 members in slots 7 to 71 would then fail.
InterfaceDescription buildControlInterface() {
  InterfaceDescription d;
  d.name = "ITimekeep2X";
  d.iid = IID_ITimekeep2X;
  d.flags = com::InterfaceDual;
  d.helpString = "Dispatch interface for Timekeep2X Control";

  property(d, "Visible", DISPID_Visible, kBool);
  property(d, "AutoScroll", DISPID_AutoScroll, kBool);
  property(d, "AutoSize", DISPID_AutoSize, kBool);
  property(d, "AxBorderStyle", DISPID_AxBorderStyle, kBorderStyle);
  property(d, "Caption", DISPID_Caption, kBstr);
  property(d, "Color", DISPID_Color, kColor);
  // Font is written out by hand because property() adds no put by reference; get, put and putref
  // take three slots, all with DISPID -512.
  getter(d, "Font", DISPID_Font, kFont);
  d.members.push_back(member("Font", DISPID_Font, MemberKind::PropertyPut, {in("Value", kFont)}));
  d.members.push_back(member("Font", DISPID_Font, MemberKind::PropertyPutRef, {in("Value", kFont)}));
  property(d, "KeyPreview", DISPID_KeyPreview, kBool);
  property(d, "PixelsPerInch", DISPID_PixelsPerInch, kLong);
  property(d, "PrintScale", DISPID_PrintScale, kPrintScale);
  property(d, "Scaled", DISPID_Scaled, kBool);
  // Active, VisibleDockClientCount and NoOfEvents are read-only, so they get only a getter slot.
  getter(d, "Active", DISPID_Active, kBool);
  property(d, "DropTarget", DISPID_DropTarget, kBool);
  property(d, "HelpFile", DISPID_HelpFile, kBstr);
  property(d, "DoubleBuffered", DISPID_DoubleBuffered, kBool);
  getter(d, "VisibleDockClientCount", DISPID_VisibleDockClientCount, kLong);
  property(d, "Enabled", DISPID_Enabled, kBool);
  property(d, "Cursor", DISPID_Cursor, kShort);
  method(d, "AboutBox", DISPID_AboutBox, {});

  property(d, "IniFile", DISPID_IniFile, kBstr);
  property(d, "Root", DISPID_Root, kBstr);
  property(d, "Commands", DISPID_Commands, kBstr);
  // IsScheduledEvent keeps DISPID 15 although it follows Commands (18), so DISPIDs do not follow
  // slot order.
  method(d, "IsScheduledEvent", DISPID_IsScheduledEvent, {in("EventName", kBstr), retval("Result", kBool)});
  method(d, "SetScheduledEvent", DISPID_SetScheduledEvent,
         {in("EventName", kBstr), in("Command", kBstr), in("Frequency", kFrequency), in("Date", kVariant),
          in("Time", kVariant), in("Period", kLong), in("Enabled", kBool), retval("Result", kBool)});
  // GetScheduledEvent mirrors SetScheduledEvent's parameter list, but everything after EventName
  // is an out parameter, and the success flag comes back as the retval.
  method(d, "GetScheduledEvent", DISPID_GetScheduledEvent,
         {in("EventName", kBstr), out("Command", kBstr), out("Frequency", kFrequency), out("Date", kVariant),
          out("Time", kVariant), out("Period", kLong), out("Enabled", kBool), retval("Result", kBool)});
  method(d, "DeleteScheduledEvent", DISPID_DeleteScheduledEvent,
         {in("EventName", kBstr), retval("Result", kBool)});
  property(d, "VisibleButtons", DISPID_VisibleButtons, kBool);
  property(d, "EventListColor", DISPID_EventListColor, kColor);
  property(d, "EventListFont", DISPID_EventListFont, kFont);
  method(d, "Execute", DISPID_Execute, {in("EventName", kBstr), retval("Result", kBool)});
  method(d, "SetEnable", DISPID_SetEnable,
         {in("EventName", kBstr), in("Enable", kBool), retval("Result", kBool)});
  method(d, "SetReadOnly", DISPID_SetReadOnly, {in("EventName", kBstr), in("Value", kBool), retval("Result", kBool)});
  method(d, "SetPeriodConfigurableOnly", DISPID_SetPeriodConfigurableOnly,
         {in("EventName", kBstr), in("Value", kBool), retval("Result", kBool)});
  method(d, "GetReadOnly", DISPID_GetReadOnly, {in("EventName", kBstr), retval("Value", kBool)});
  method(d, "GetPeriodConfigurableOnly", DISPID_GetPeriodConfigurableOnly,
         {in("EventName", kBstr), retval("Value", kBool)});
  method(d, "GetEnable", DISPID_GetEnable, {in("EventName", kBstr), retval("Value", kBool)});
  getter(d, "NoOfEvents", DISPID_NoOfEvents, kLong);
  method(d, "GetEventNo", DISPID_GetEventNo,
         {in("Index", kLong), out("EventName", kBstr), retval("Result", kBool)});
  method(d, "SetCaption", DISPID_SetCaption,
         {in("EventName", kBstr), in("Caption", kBstr), retval("Result", kBool)});
  method(d, "GetCaption", DISPID_GetCaption, {in("EventName", kBstr), retval("Caption", kBstr)});
  property(d, "CloseButton", DISPID_CloseButton, kBool);
  return d;
}

InterfaceDescription buildEventInterface() {
  InterfaceDescription d;
  d.name = "ITimekeep2XEvents";
  d.iid = DIID_ITimekeep2XEvents;
  // A pure dispatch, outgoing interface: unlike ITimekeep2X it is not dual, so sinks receive these
  // events only through Invoke.
  d.flags = com::InterfaceDispatch | com::InterfaceSource;
  d.helpString = "Events interface for Timekeep2X Control";
  // The first eight are declared without a result, the others with an HRESULT.
  event(d, "OnActivate", DISPID_OnActivate, VT_VOID);
  event(d, "OnClick", DISPID_OnClick, VT_VOID);
  event(d, "OnCreate", DISPID_OnCreate, VT_VOID);
  event(d, "OnDblClick", DISPID_OnDblClick, VT_VOID);
  event(d, "OnDestroy", DISPID_OnDestroy, VT_VOID);
  event(d, "OnDeactivate", DISPID_OnDeactivate, VT_VOID);
  // Key is built directly because it is both in and out, which no helper gives; {} leaves its type
  // name empty.
  event(d, "OnKeyPress", DISPID_OnKeyPress, VT_VOID,
        {ParameterDescription{"Key", VT_I2, com::ParamIn | com::ParamOut, {}}});
  event(d, "OnPaint", DISPID_OnPaint, VT_VOID);
  // From here on the events return an HRESULT; the test checks that indices 0 to 7 are void and 8
  // onwards are HRESULT.
  event(d, "OnScheduledEvent", DISPID_OnScheduledEvent, VT_HRESULT,
        {in("EventName", kBstr), in("Command", kBstr)});
  event(d, "OnError", DISPID_OnError, VT_HRESULT,
        {in("Id", kLong), in("EventName", kBstr), in("Description", kBstr)});
  event(d, "OnChangeEvent", DISPID_OnChangeEvent, VT_HRESULT, {in("EventName", kBstr)});
  event(d, "OnCloseButtonClick", DISPID_OnCloseButtonClick, VT_HRESULT);
  event(d, "OnAddedEvent", DISPID_OnAddedEvent, VT_HRESULT, {in("EventName", kBstr)});
  event(d, "OnDeletedEvent", DISPID_OnDeletedEvent, VT_HRESULT, {in("EventName", kBstr)});
  return d;
}

// Wraps the three fields into one EnumDescription, so the enumeration blocks below read as name,
// GUID and values.
com::EnumDescription enumeration(const char* name, const GUID& guid, std::vector<com::EnumValue> values) {
  return com::EnumDescription{name, guid, std::move(values)};
}

}  // namespace

const com::TypeLibrary& timekeep2TypeLibrary() {
  // A function-local static is initialised once, on the first call, with thread-safe
  // initialisation guaranteed by C++11; every later call returns the same object.
  static const com::TypeLibrary library = [] {
    com::TypeLibrary l;
    l.name = "Timekeep2";
    l.libid = LIBID_Timekeep2;
    l.majorVersion = kLibraryMajorVersion;
    l.minorVersion = kLibraryMinorVersion;
    l.helpString = "Timekeep2 Library";
    // The push order fixes the indices that controlInterface (0) and eventInterface (1) rely on.
    l.interfaces.push_back(buildControlInterface());
    l.interfaces.push_back(buildEventInterface());

    com::CoClassDescription coclass;
    coclass.name = "Timekeep2X";
    coclass.clsid = CLSID_Timekeep2X;
    coclass.flags = com::CoClassCreatable | com::CoClassControl;
    coclass.helpString = "Timekeep2X Control";
    coclass.defaultInterface = IID_ITimekeep2X;
    coclass.defaultSource = DIID_ITimekeep2XEvents;
    l.coclasses.push_back(coclass);

    // The values come from the C++ enumerations in timekeep2_enums.h, so the library and the code
    // cannot disagree on a number.
    l.enums.push_back(enumeration("TxActiveFormBorderStyle", GUID_TxActiveFormBorderStyle,
                                  {{"afbNone", afbNone}, {"afbSingle", afbSingle},
                                   {"afbSunken", afbSunken}, {"afbRaised", afbRaised}}));
    l.enums.push_back(enumeration("TxPrintScale", GUID_TxPrintScale,
                                  {{"poNone", poNone}, {"poProportional", poProportional},
                                   {"poPrintToFit", poPrintToFit}}));
    l.enums.push_back(enumeration("TxMouseButton", GUID_TxMouseButton,
                                  {{"mbLeft", mbLeft}, {"mbRight", mbRight}, {"mbMiddle", mbMiddle}}));
    l.enums.push_back(enumeration("FrequencyEnum", GUID_FrequencyEnum,
                                  {{"fqOnce", fqOnce}, {"fqMilliSec", fqMilliSec}, {"fqSecond", fqSecond},
                                   {"fqMinute", fqMinute}, {"fqHour", fqHour}, {"fqDay", fqDay},
                                   {"fqWeek", fqWeek}, {"fqMonth", fqMonth}}));
    return l;
  }();
  return library;
}

// Each call goes through timekeep2TypeLibrary, so these also build the library when they are the
// first use.
const com::InterfaceDescription& controlInterface() { return timekeep2TypeLibrary().interfaces[0]; }
const com::InterfaceDescription& eventInterface() { return timekeep2TypeLibrary().interfaces[1]; }

}  // namespace timekeep2
