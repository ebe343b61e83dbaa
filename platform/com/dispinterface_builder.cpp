/*
 * Appends member descriptions to an interface description. Each public helper fixes the member
 * kind and passes the name, id, result type and parameters to a shared add(), which pushes the
 * member onto iface.members and returns a reference to it, so a caller can then set further fields
 * such as a help string. A property becomes two members with one name and id: a get whose result
 * is the value, and a put that takes it.
 */
#include "platform/com/dispinterface_builder.h"

#include <utility>

namespace com {
namespace {

MemberDescription& add(InterfaceDescription& iface, std::string name, DISPID id, MemberKind kind, VARTYPE result,
                       std::vector<ParameterDescription> parameters) {
  MemberDescription m;
  m.name = std::move(name);
  m.id = id;
  m.kind = kind;
  m.resultType = result;
  m.parameters = std::move(parameters);
  iface.members.push_back(std::move(m));
  return iface.members.back();
}

}  // namespace

MemberDescription& addGetMember(InterfaceDescription& iface, std::string name, DISPID id, VARTYPE type,
                                std::string typeName) {
  MemberDescription& get = add(iface, std::move(name), id, MemberKind::PropertyGet, type, {});
  get.resultTypeName = std::move(typeName);
  return get;
}

void addPropertyMembers(InterfaceDescription& iface, const std::string& name, DISPID id, VARTYPE type,
                        std::string valueName, const std::string& typeName) {
  addGetMember(iface, name, id, type, typeName);
  // The put returns VT_VOID and takes a single in parameter whose type and type name match the
  // get's result.
  add(iface, name, id, MemberKind::PropertyPut, VT_VOID, {{std::move(valueName), type, ParamIn, typeName}});
}

MemberDescription& addMethodMember(InterfaceDescription& iface, std::string name, DISPID id, VARTYPE result,
                                   std::vector<ParameterDescription> parameters) {
  return add(iface, std::move(name), id, MemberKind::Method, result, std::move(parameters));
}

MemberDescription& addEventMember(InterfaceDescription& iface, std::string name, DISPID id,
                                  std::vector<ParameterDescription> parameters) {
  return add(iface, std::move(name), id, MemberKind::Event, VT_VOID, std::move(parameters));
}

}  // namespace com
