/*
 * Builds the LOGPANELib description once. buildDispatchInterface lists the _DLogpane properties
 * and methods with their DISPIDs and parameters, buildEventInterface an event interface with no
 * members, and build joins the two with the Logpane coclass. logpaneTypeLibrary keeps the result
 * in a function-local static, and dispatchInterface reads it by position.
 */
#include "interfaces/logpane/logpane_type_library.h"

#include <utility>

#include "interfaces/logpane/logpane_dispids.h"
#include "interfaces/logpane/logpane_guids.h"
#include "platform/com/dispinterface_builder.h"

namespace logpane {
namespace {

using com::InterfaceDescription;
using com::ParameterDescription;

// Parameter builders: in takes an optional type name such as OLE_COLOR, while out always leaves it
// empty.
ParameterDescription in(std::string name, VARTYPE type, std::string typeName = {}) {
  return {std::move(name), type, com::ParamIn, std::move(typeName)};
}
ParameterDescription out(std::string name, VARTYPE type) { return {std::move(name), type, com::ParamOut, {}}; }

InterfaceDescription buildDispatchInterface() {
  InterfaceDescription d;
  d.name = "_DLogpane";
  d.iid = DIID__DLogpane;
  d.flags = com::InterfaceDispatch | com::InterfaceHidden;
  d.helpString = "Dispatch interface for Logpane Control";

  com::addPropertyMembers(d, "MaxNoOfEvents", DISPID_MaxNoOfEvents, VT_I4);
  // The colours are stored as VT_UI4 but carry the OLE_COLOR type name, so type information shows
  // them as colours.
  com::addPropertyMembers(d, "BackColor", DISPID_BackColor, VT_UI4, "newValue", "OLE_COLOR");
  com::addPropertyMembers(d, "FontName", DISPID_FontName, VT_BSTR);
  com::addPropertyMembers(d, "FontColor", DISPID_FontColor, VT_UI4, "newValue", "OLE_COLOR");
  com::addPropertyMembers(d, "FontSize", DISPID_FontSize, VT_I4);
  com::addPropertyMembers(d, "TimeCaption", DISPID_TimeCaption, VT_BSTR);
  com::addPropertyMembers(d, "EventCaption", DISPID_EventCaption, VT_BSTR);
  com::addPropertyMembers(d, "SenderCaption", DISPID_SenderCaption, VT_BSTR);

  // Takes three inputs and returns a VT_I4; the helpString is set on the member that
  // addMethodMember returns.
  com::addMethodMember(d, "LogEvent", DISPID_LogEvent, VT_I4,
                       {in("Kind", VT_I4), in("Sender", VT_BSTR), in("Text", VT_BSTR)})
      .helpString = "Appends one time-stamped row; returns the number of rows kept";

  com::addGetMember(d, "EventCount", DISPID_EventCount, VT_I4).helpString = "Test aid: the number of rows kept";
  // One input, Index, and four outputs filled per row; the VT_BOOL result tells whether the row
  // existed.
  com::addMethodMember(d, "GetEvent", DISPID_GetEvent, VT_BOOL,
                       {in("Index", VT_I4), out("Kind", VT_I4), out("Sender", VT_BSTR), out("Text", VT_BSTR),
                        out("Time", VT_BSTR)})
      .helpString = "Test aid: row Index (0 the oldest); false when there is no such row";
  return d;
}

// Declares the source interface with no members, so the coclass still has a default source.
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
  // Push order matters: the dispatch interface must come first, because dispatchInterface returns
  // interfaces[0].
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
  // Built on the first call; C++ guarantees the static is initialised once, even when callers
  // race.
  static const com::TypeLibrary library = build();
  return library;
}

const com::InterfaceDescription& dispatchInterface() { return logpaneTypeLibrary().interfaces[0]; }

}  // namespace logpane
