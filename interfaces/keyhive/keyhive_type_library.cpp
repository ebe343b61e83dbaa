/*
 * Describes the Keyhive type library as data: a dispatch interface with its properties and
 * methods, an event source interface, and a creatable control coclass that names both as its
 * defaults. build assembles these once, and keyhiveTypeLibrary keeps the result in a
 * function-local static that every call returns. dispatchInterface and eventInterface index into
 * it and rely on the push order in build.
 */
#include "interfaces/keyhive/keyhive_type_library.h"

#include <utility>

#include "interfaces/keyhive/keyhive_dispids.h"
#include "interfaces/keyhive/keyhive_guids.h"
#include "platform/com/dispinterface_builder.h"

namespace keyhive {
namespace {

using com::InterfaceDescription;
using com::ParameterDescription;

// Every parameter built through this helper is input-only, and the caller supplies its name and
// type.
ParameterDescription in(std::string name, VARTYPE type) { return {std::move(name), type, com::ParamIn, {}}; }

InterfaceDescription buildDispatchInterface() {
  InterfaceDescription d;
  d.name = "_DKeyhive";
  d.iid = DIID__DKeyhive;
  // Dispatch makes this a dispinterface whose members are called by DISPID, and Hidden is the type
  // library attribute that tells object browsers not to list it.
  d.flags = com::InterfaceDispatch | com::InterfaceHidden;
  d.helpString = "Dispatch interface for Keyhive Control";

  // Each call registers a property under its DISPID with the variant type shown: BSTR for the two
  // path strings, BOOL for the enable flags, and I4 for RootImage and ShowMode.
  com::addPropertyMembers(d, "IniFile", DISPID_IniFile, VT_BSTR);
  com::addPropertyMembers(d, "Root", DISPID_Root, VT_BSTR);
  com::addPropertyMembers(d, "EnableAddNode", DISPID_EnableAddNode, VT_BOOL);
  com::addPropertyMembers(d, "EnableDeleteNode", DISPID_EnableDeleteNode, VT_BOOL);
  com::addPropertyMembers(d, "EnableAddTag", DISPID_EnableAddTag, VT_BOOL);
  com::addPropertyMembers(d, "EnableDeleteTag", DISPID_EnableDeleteTag, VT_BOOL);
  com::addPropertyMembers(d, "AllowEditTag", DISPID_AllowEditTag, VT_BOOL);
  com::addPropertyMembers(d, "RootImage", DISPID_RootImage, VT_I4);
  com::addPropertyMembers(d, "ShowMode", DISPID_ShowMode, VT_I4);

  // The lambda builds the pTagPath parameter anew for each tag method, so its name and type stay
  // identical across every tag method below.
  const auto path = [] { return in("pTagPath", VT_BSTR); };
  com::addMethodMember(d, "Browse", DISPID_Browse, VT_BSTR, {in("pRoot", VT_BSTR)});
  com::addMethodMember(d, "DeleteTag", DISPID_DeleteTag, VT_BOOL, {path()});
  // Each getter's default parameter has the same type as its return value, e.g. GetFloat returns
  // VT_R4 and takes fDefault as VT_R4, while the setters return VT_BOOL.
  com::addMethodMember(d, "GetString", DISPID_GetString, VT_BSTR, {path(), in("pDefault", VT_BSTR)});
  com::addMethodMember(d, "SetString", DISPID_SetString, VT_BOOL, {path(), in("pValue", VT_BSTR)});
  com::addMethodMember(d, "GetBool", DISPID_GetBool, VT_BOOL, {path(), in("bDefault", VT_BOOL)});
  com::addMethodMember(d, "SetBool", DISPID_SetBool, VT_BOOL, {path(), in("bValue", VT_BOOL)});
  com::addMethodMember(d, "GetInt", DISPID_GetInt, VT_I4, {path(), in("iDefault", VT_I4)});
  com::addMethodMember(d, "GetFloat", DISPID_GetFloat, VT_R4, {path(), in("fDefault", VT_R4)});
  com::addMethodMember(d, "SetFloat", DISPID_SetFloat, VT_BOOL, {path(), in("fValue", VT_R4)});
  com::addMethodMember(d, "SetInt", DISPID_SetInt, VT_BOOL, {path(), in("iValue", VT_I4)});
  com::addMethodMember(d, "Exists", DISPID_Exists, VT_BOOL, {path()});
  com::addMethodMember(d, "IsBool", DISPID_IsBool, VT_BOOL, {path()});
  com::addMethodMember(d, "IsFloat", DISPID_IsFloat, VT_BOOL, {path()});
  com::addMethodMember(d, "IsInt", DISPID_IsInt, VT_BOOL, {path()});
  com::addMethodMember(d, "IsString", DISPID_IsString, VT_BOOL, {path()});
  com::addMethodMember(d, "DeleteNode", DISPID_DeleteNode, VT_BOOL, {in("pNodePath", VT_BSTR)});
  com::addMethodMember(d, "AddNode", DISPID_AddNode, VT_BOOL, {in("pNodePath", VT_BSTR)});
  com::addMethodMember(d, "AboutBox", DISPID_AboutBox, VT_VOID, {});
  return d;
}

InterfaceDescription buildEventInterface() {
  InterfaceDescription e;
  e.name = "_DKeyhiveEvents";
  e.iid = DIID__DKeyhiveEvents;
  // Source marks _DKeyhiveEvents as the outgoing interface the control fires events through, not
  // one that clients call into.
  e.flags = com::InterfaceDispatch | com::InterfaceSource;
  e.helpString = "Event interface for Keyhive Control";

  const auto text = [](const char* name) { return in(name, VT_BSTR); };
  com::addEventMember(e, "TagAdded", DISPID_TagAdded, {text("pTagPath"), text("pNewValue")});
  com::addEventMember(e, "TagChanged", DISPID_TagChanged, {text("pTagPath"), text("pOldValue"), text("pNewValue")});
  com::addEventMember(e, "TagDeleted", DISPID_TagDeleted, {text("pTagPath"), text("pOldValue")});
  com::addEventMember(e, "NodeSelected", DISPID_NodeSelected, {text("pNodePath")});
  com::addEventMember(e, "TagSelected", DISPID_TagSelected, {text("pTagPath")});
  com::addEventMember(e, "Click", DISPID_Click, {});
  com::addEventMember(e, "NodeAdded", DISPID_NodeAdded, {text("pNodePath")});
  com::addEventMember(e, "NodeDeleted", DISPID_NodeDeleted, {text("pNodePath")});
  // RClick passes a window handle and two coordinates, all as 32-bit VT_I4 values, unlike the
  // BSTR-only events above.
  com::addEventMember(e, "RClick", DISPID_RClick, {in("hwnd", VT_I4), in("xpos", VT_I4), in("ypos", VT_I4)});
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
  // Push order fixes the indexes: dispatchInterface reads [0] and eventInterface reads [1], so
  // reordering these two lines swaps what those functions return.
  library.interfaces.push_back(buildDispatchInterface());
  library.interfaces.push_back(buildEventInterface());

  com::CoClassDescription coclass;
  coclass.name = "Keyhive";
  coclass.clsid = CLSID_Keyhive;
  coclass.flags = com::CoClassCreatable | com::CoClassControl;
  coclass.helpString = "Keyhive Control";
  // Clients that ask the coclass for its default interface or its default event source get these
  // two IIDs, which ties the three descriptions together.
  coclass.defaultInterface = DIID__DKeyhive;
  coclass.defaultSource = DIID__DKeyhiveEvents;
  library.coclasses.push_back(std::move(coclass));
  return library;
}

}  // namespace

const com::TypeLibrary& keyhiveTypeLibrary() {
  // C++ runs this initializer only once, on the first call, even when several threads reach it at
  // the same time, and later calls return the stored library.
  static const com::TypeLibrary library = build();
  return library;
}

const com::InterfaceDescription& dispatchInterface() { return keyhiveTypeLibrary().interfaces[0]; }

const com::InterfaceDescription& eventInterface() { return keyhiveTypeLibrary().interfaces[1]; }

}  // namespace keyhive
