#include "interfaces/keyhive/keyhive_type_library.h"

#include <utility>

#include "interfaces/keyhive/keyhive_dispids.h"
#include "interfaces/keyhive/keyhive_guids.h"

namespace keyhive {
namespace {

using com::InterfaceDescription;
using com::MemberDescription;
using com::MemberKind;
using com::ParameterDescription;

ParameterDescription in(std::string name, VARTYPE type) { return {std::move(name), type, com::ParamIn, {}}; }

// A plain member property: a get returning `type` and a put taking it.
void addProperty(InterfaceDescription& iface, const char* name, DISPID id, VARTYPE type) {
  MemberDescription get;
  get.name = name;
  get.id = id;
  get.kind = MemberKind::PropertyGet;
  get.resultType = type;
  iface.members.push_back(get);

  MemberDescription put;
  put.name = name;
  put.id = id;
  put.kind = MemberKind::PropertyPut;
  put.parameters = {in("newValue", type)};
  put.resultType = VT_VOID;
  iface.members.push_back(std::move(put));
}

void addMethod(InterfaceDescription& iface, const char* name, DISPID id, VARTYPE result,
               std::vector<ParameterDescription> parameters) {
  MemberDescription m;
  m.name = name;
  m.id = id;
  m.kind = MemberKind::Method;
  m.resultType = result;
  m.parameters = std::move(parameters);
  iface.members.push_back(std::move(m));
}

void addEvent(InterfaceDescription& iface, const char* name, DISPID id,
              std::vector<ParameterDescription> parameters) {
  MemberDescription m;
  m.name = name;
  m.id = id;
  m.kind = MemberKind::Event;
  m.resultType = VT_VOID;
  m.parameters = std::move(parameters);
  iface.members.push_back(std::move(m));
}

InterfaceDescription buildDispatchInterface() {
  InterfaceDescription d;
  d.name = "_DKeyhive";
  d.iid = DIID__DKeyhive;
  d.flags = com::InterfaceDispatch | com::InterfaceHidden;
  d.helpString = "Dispatch interface for Keyhive Control";

  addProperty(d, "IniFile", DISPID_IniFile, VT_BSTR);
  addProperty(d, "Root", DISPID_Root, VT_BSTR);
  addProperty(d, "EnableAddNode", DISPID_EnableAddNode, VT_BOOL);
  addProperty(d, "EnableDeleteNode", DISPID_EnableDeleteNode, VT_BOOL);
  addProperty(d, "EnableAddTag", DISPID_EnableAddTag, VT_BOOL);
  addProperty(d, "EnableDeleteTag", DISPID_EnableDeleteTag, VT_BOOL);
  addProperty(d, "AllowEditTag", DISPID_AllowEditTag, VT_BOOL);
  addProperty(d, "RootImage", DISPID_RootImage, VT_I4);
  addProperty(d, "ShowMode", DISPID_ShowMode, VT_I4);

  const auto path = [] { return in("pTagPath", VT_BSTR); };
  addMethod(d, "Browse", DISPID_Browse, VT_BSTR, {in("pRoot", VT_BSTR)});
  addMethod(d, "DeleteTag", DISPID_DeleteTag, VT_BOOL, {path()});
  addMethod(d, "GetString", DISPID_GetString, VT_BSTR, {path(), in("pDefault", VT_BSTR)});
  addMethod(d, "SetString", DISPID_SetString, VT_BOOL, {path(), in("pValue", VT_BSTR)});
  addMethod(d, "GetBool", DISPID_GetBool, VT_BOOL, {path(), in("bDefault", VT_BOOL)});
  addMethod(d, "SetBool", DISPID_SetBool, VT_BOOL, {path(), in("bValue", VT_BOOL)});
  addMethod(d, "GetInt", DISPID_GetInt, VT_I4, {path(), in("iDefault", VT_I4)});
  addMethod(d, "GetFloat", DISPID_GetFloat, VT_R4, {path(), in("fDefault", VT_R4)});
  addMethod(d, "SetFloat", DISPID_SetFloat, VT_BOOL, {path(), in("fValue", VT_R4)});
  addMethod(d, "SetInt", DISPID_SetInt, VT_BOOL, {path(), in("iValue", VT_I4)});
  addMethod(d, "Exists", DISPID_Exists, VT_BOOL, {path()});
  addMethod(d, "IsBool", DISPID_IsBool, VT_BOOL, {path()});
  addMethod(d, "IsFloat", DISPID_IsFloat, VT_BOOL, {path()});
  addMethod(d, "IsInt", DISPID_IsInt, VT_BOOL, {path()});
  addMethod(d, "IsString", DISPID_IsString, VT_BOOL, {path()});
  addMethod(d, "DeleteNode", DISPID_DeleteNode, VT_BOOL, {in("pNodePath", VT_BSTR)});
  addMethod(d, "AddNode", DISPID_AddNode, VT_BOOL, {in("pNodePath", VT_BSTR)});
  addMethod(d, "AboutBox", DISPID_AboutBox, VT_VOID, {});
  return d;
}

InterfaceDescription buildEventInterface() {
  InterfaceDescription e;
  e.name = "_DKeyhiveEvents";
  e.iid = DIID__DKeyhiveEvents;
  e.flags = com::InterfaceDispatch | com::InterfaceSource;
  e.helpString = "Event interface for Keyhive Control";

  const auto text = [](const char* name) { return in(name, VT_BSTR); };
  addEvent(e, "TagAdded", DISPID_TagAdded, {text("pTagPath"), text("pNewValue")});
  addEvent(e, "TagChanged", DISPID_TagChanged, {text("pTagPath"), text("pOldValue"), text("pNewValue")});
  addEvent(e, "TagDeleted", DISPID_TagDeleted, {text("pTagPath"), text("pOldValue")});
  addEvent(e, "NodeSelected", DISPID_NodeSelected, {text("pNodePath")});
  addEvent(e, "TagSelected", DISPID_TagSelected, {text("pTagPath")});
  addEvent(e, "Click", DISPID_Click, {});
  addEvent(e, "NodeAdded", DISPID_NodeAdded, {text("pNodePath")});
  addEvent(e, "NodeDeleted", DISPID_NodeDeleted, {text("pNodePath")});
  addEvent(e, "RClick", DISPID_RClick, {in("hwnd", VT_I4), in("xpos", VT_I4), in("ypos", VT_I4)});
  return e;
}

com::TypeLibrary build() {
  com::TypeLibrary library;
  library.name = "KEYHIVELib";
  library.libid = LIBID_KEYHIVELib;
  library.majorVersion = kLibraryMajorVersion;
  library.minorVersion = kLibraryMinorVersion;
  library.helpString = "Keyhive ActiveX Control module";
  library.helpFile = "Keyhive.hlp";
  library.interfaces.push_back(buildDispatchInterface());
  library.interfaces.push_back(buildEventInterface());

  com::CoClassDescription coclass;
  coclass.name = "Keyhive";
  coclass.clsid = CLSID_Keyhive;
  coclass.flags = com::CoClassCreatable | com::CoClassControl;
  coclass.helpString = "Keyhive Control";
  coclass.defaultInterface = DIID__DKeyhive;
  coclass.defaultSource = DIID__DKeyhiveEvents;
  library.coclasses.push_back(std::move(coclass));
  return library;
}

}  // namespace

const com::TypeLibrary& keyhiveTypeLibrary() {
  static const com::TypeLibrary library = build();
  return library;
}

const com::InterfaceDescription& dispatchInterface() { return keyhiveTypeLibrary().interfaces[0]; }

const com::InterfaceDescription& eventInterface() { return keyhiveTypeLibrary().interfaces[1]; }

}  // namespace keyhive
