// Helpers that build the members of a dispinterface description, where a
// member's value is its direct result (no HRESULT, no retval parameter), as
// the controls' dispinterfaces and stdole's IFontDisp declare them.
#pragma once
#include <string>
#include <vector>

#include "platform/com/type_library.h"

namespace com {

// A property get returning `type`; the new member, to add a help string.
MemberDescription& addGetMember(InterfaceDescription& iface, std::string name, DISPID id, VARTYPE type,
                                std::string typeName = {});
// A property get and a put whose one parameter `valueName` has the same type.
void addPropertyMembers(InterfaceDescription& iface, const std::string& name, DISPID id, VARTYPE type,
                        std::string valueName = "newValue", const std::string& typeName = {});
MemberDescription& addMethodMember(InterfaceDescription& iface, std::string name, DISPID id, VARTYPE result,
                                   std::vector<ParameterDescription> parameters);
// An event of a source interface; events return nothing.
MemberDescription& addEventMember(InterfaceDescription& iface, std::string name, DISPID id,
                                  std::vector<ParameterDescription> parameters);

}  // namespace com
