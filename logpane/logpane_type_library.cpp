/*
 * Builds the LOGPANELib description in memory: a hidden dispatch interface with eight read-write
 * properties, LogEvent and two test aids; an empty event source interface; and one creatable
 * control coclass naming both as its defaults. logpaneTypeLibrary builds it once and returns that
 * same object on every later call, which the control's dispatch table and the server module read.
 * Each property becomes a get member and a put member sharing one DISPID.
 */
#include "logpane/logpane_type_library.h"

#include <utility>

#include "logpane/logpane_dispids.h"
#include "logpane/logpane_guids.h"

namespace logpane {
namespace {

using com::InterfaceDescription;
using com::MemberDescription;
using com::MemberKind;
using com::ParameterDescription;

// Only in-parameters carry a type name, used for the OLE_COLOR properties.
ParameterDescription in(std::string name, VARTYPE type, std::string typeName = {}) {
  return {std::move(name), type, com::ParamIn, std::move(typeName)};
}
ParameterDescription out(std::string name, VARTYPE type) { return {std::move(name), type, com::ParamOut, {}}; }

void addGet(InterfaceDescription& iface, const char* name, DISPID id, VARTYPE type, const std::string& typeName) {
  MemberDescription get;
  get.name = name;
  get.id = id;
  get.kind = MemberKind::PropertyGet;
  get.resultType = type;
  get.resultTypeName = typeName;
  iface.members.push_back(std::move(get));
}

// The put takes one in-parameter, newValue, of the property's own type, and returns nothing.
void addProperty(InterfaceDescription& iface, const char* name, DISPID id, VARTYPE type,
                 const std::string& typeName = {}) {
  addGet(iface, name, id, type, typeName);
  MemberDescription put;
  put.name = name;
  put.id = id;
  put.kind = MemberKind::PropertyPut;
  put.parameters = {in("newValue", type, typeName)};
  put.resultType = VT_VOID;
  iface.members.push_back(std::move(put));
}

void addMethod(InterfaceDescription& iface, const char* name, DISPID id, VARTYPE result,
               std::vector<ParameterDescription> parameters, std::string help = {}) {
  MemberDescription m;
  m.name = name;
  m.id = id;
  m.kind = MemberKind::Method;
  m.resultType = result;
  m.parameters = std::move(parameters);
  m.helpString = std::move(help);
  iface.members.push_back(std::move(m));
}

InterfaceDescription buildDispatchInterface() {
  InterfaceDescription d;
  d.name = "_DLogpane";
  d.iid = DIID__DLogpane;
  d.flags = com::InterfaceDispatch | com::InterfaceHidden;
  d.helpString = "Dispatch interface for Logpane Control";

  addProperty(d, "MaxNoOfEvents", DISPID_MaxNoOfEvents, VT_I4);
  // Unsigned, so a system colour such as 0x80000005 keeps its high bit as a plain value; the type
  // name marks it as OLE_COLOR.
  addProperty(d, "BackColor", DISPID_BackColor, VT_UI4, "OLE_COLOR");
  addProperty(d, "FontName", DISPID_FontName, VT_BSTR);
  addProperty(d, "FontColor", DISPID_FontColor, VT_UI4, "OLE_COLOR");
  addProperty(d, "FontSize", DISPID_FontSize, VT_I4);
  addProperty(d, "TimeCaption", DISPID_TimeCaption, VT_BSTR);
  addProperty(d, "EventCaption", DISPID_EventCaption, VT_BSTR);
  addProperty(d, "SenderCaption", DISPID_SenderCaption, VT_BSTR);

  addMethod(d, "LogEvent", DISPID_LogEvent, VT_I4,
            {in("Kind", VT_I4), in("Sender", VT_BSTR), in("Text", VT_BSTR)},
            "Appends one time-stamped row; returns the number of rows kept");

  // A get with no put makes EventCount read-only; back() is the member just added.
  addGet(d, "EventCount", DISPID_EventCount, VT_I4, {});
  d.members.back().helpString = "Test aid: the number of rows kept";
  // Kind, Sender, Text and Time are out-parameters, filled only when the row exists.
  addMethod(d, "GetEvent", DISPID_GetEvent, VT_BOOL,
            {in("Index", VT_I4), out("Kind", VT_I4), out("Sender", VT_BSTR), out("Text", VT_BSTR),
             out("Time", VT_BSTR)},
            "Test aid: row Index (0 the oldest); false when there is no such row");
  return d;
}

// No members: the control raises none, yet the coclass names this interface as its default source.
InterfaceDescription buildEventInterface() {
  InterfaceDescription e;
  e.name = "_DLogpaneEvents";
  e.iid = DIID__DLogpaneEvents;
  e.flags = com::InterfaceDispatch | com::InterfaceSource;
  e.helpString = "Event interface for Logpane Control";
  return e;
}

com::TypeLibrary build() {
  com::TypeLibrary library;
  library.name = "LOGPANELib";
  library.libid = LIBID_LOGPANELib;
  library.majorVersion = kLibraryMajorVersion;
  library.minorVersion = kLibraryMinorVersion;
  library.helpString = "Logpane ActiveX Control module";
  library.interfaces.push_back(buildDispatchInterface());
  library.interfaces.push_back(buildEventInterface());

  com::CoClassDescription coclass;
  coclass.name = "Logpane";
  coclass.clsid = CLSID_Logpane;
  coclass.flags = com::CoClassCreatable | com::CoClassControl;
  coclass.helpString = kUserTypeName;
  coclass.defaultInterface = DIID__DLogpane;
  coclass.defaultSource = DIID__DLogpaneEvents;
  library.coclasses.push_back(std::move(coclass));
  return library;
}

}  // namespace

const com::TypeLibrary& logpaneTypeLibrary() {
  // Built on first use; every later call returns the same object.
  static const com::TypeLibrary library = build();
  return library;
}

// Index 0 is the dispatch interface because build() adds it first.
const com::InterfaceDescription& dispatchInterface() { return logpaneTypeLibrary().interfaces[0]; }

}  // namespace logpane
