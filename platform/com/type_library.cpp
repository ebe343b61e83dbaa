/*
 * Supplies lookups over a type library's descriptions and a checker that lists mistakes in them.
 * Every lookup is a linear scan that returns the first match, comparing names without regard to
 * ASCII case and identifiers exactly, and hands out pointers into the library's own vectors.
 * MemberDescription derives its argument count and result type from an optional retval parameter.
 * checkTypeLibrary walks all interfaces and coclasses and returns one message per problem,
 * prefixed with the library and item names; an empty list means none was found.
 */
#include "platform/com/type_library.h"

#include <set>
#include <utility>

#include "platform/text/ascii.h"

namespace com {
namespace {

// A declared parameter or result may be a VARIANT, as well as any value type the variant layer
// supports.
bool validDeclaredType(VARTYPE vt) {
  return vt == VT_VARIANT || isSupportedValueType(vt);
}

}  // namespace

const char* memberKindName(MemberKind kind) {
  switch (kind) {
    case MemberKind::Method: return "method";
    case MemberKind::PropertyGet: return "property get";
    case MemberKind::PropertyPut: return "property put";
    case MemberKind::PropertyPutRef: return "property putref";
    case MemberKind::Event: return "event";
  }
  // Reached only for a value outside the enumerators, so every kind still gets a name.
  return "member";
}

bool sameName(std::string_view a, std::string_view b) { return platform::text::equalsIgnoreAsciiCase(a, b); }

std::size_t MemberDescription::argumentCount() const {
  // The retval parameter is the call's result, not an argument. Describe has four parameters, one
  // of them a retval, so it takes three arguments.
  return parameters.size() - (retvalIndex() >= 0 ? 1 : 0);
}

int MemberDescription::retvalIndex() const {
  // Only the first retval parameter counts.
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].isRetval()) return static_cast<int>(i);
  return -1;
}

VARTYPE MemberDescription::effectiveResultType() const {
  const int r = retvalIndex();
  if (r >= 0) return parameters[static_cast<std::size_t>(r)].type;
  // A retval's type takes precedence over resultType. A member with neither reports VT_EMPTY,
  // since VT_VOID maps to it, and that is how a property get without a value is detected.
  return resultType == VT_VOID ? static_cast<VARTYPE>(VT_EMPTY) : resultType;
}

// The kind must match as well, because a property's get and put share one DISPID.
const MemberDescription* InterfaceDescription::find(DISPID id, MemberKind kind) const {
  for (const MemberDescription& m : members)
    if (m.id == id && m.kind == kind) return &m;
  return nullptr;
}

const MemberDescription* InterfaceDescription::find(std::string_view name, MemberKind kind) const {
  for (const MemberDescription& m : members)
    if (m.kind == kind && sameName(m.name, name)) return &m;
  return nullptr;
}

// Unlike find, any kind matches, so a property name gives its shared DISPID whichever of its
// members is listed first.
bool InterfaceDescription::idOfName(std::string_view name, DISPID& id) const {
  for (const MemberDescription& m : members) {
    if (sameName(m.name, name)) {
      id = m.id;
      return true;
    }
  }
  return false;
}

const MemberDescription* InterfaceDescription::anyWithId(DISPID id) const {
  for (const MemberDescription& m : members)
    if (m.id == id) return &m;
  return nullptr;
}

const InterfaceDescription* TypeLibrary::findInterface(const IID& iid) const {
  for (const InterfaceDescription& i : interfaces)
    if (i.iid == iid) return &i;
  return nullptr;
}

const InterfaceDescription* TypeLibrary::findInterface(std::string_view wanted) const {
  for (const InterfaceDescription& i : interfaces)
    if (sameName(i.name, wanted)) return &i;
  return nullptr;
}

const CoClassDescription* TypeLibrary::findCoClass(const CLSID& clsid) const {
  for (const CoClassDescription& c : coclasses)
    if (c.clsid == clsid) return &c;
  return nullptr;
}

const EnumDescription* TypeLibrary::findEnum(std::string_view wanted) const {
  for (const EnumDescription& e : enums)
    if (sameName(e.name, wanted)) return &e;
  return nullptr;
}

// For the test server library, major 1 and minor 0 give 1.0.
std::string TypeLibrary::versionText() const {
  return std::to_string(majorVersion) + "." + std::to_string(minorVersion);
}

std::vector<std::string> checkTypeLibrary(const TypeLibrary& library) {
  std::vector<std::string> problems;
  // IIDs are compared as formatted text across all interfaces, so an IID that appears twice is
  // reported at its second interface.
  std::set<std::string> seen;
  auto note = [&](const std::string& where, const std::string& what) {
    problems.push_back(library.name + "." + where + ": " + what);
  };
  for (const InterfaceDescription& iface : library.interfaces) {
    if (iface.iid == IID_NULL) note(iface.name, "no IID");
    if (!seen.insert(formatGuid(iface.iid)).second) note(iface.name, "IID used twice");
    // Within one interface a DISPID may repeat only with a different kind, as with a get and put
    // pair.
    std::set<std::pair<DISPID, int>> ids;
    for (const MemberDescription& m : iface.members) {
      const std::string where = iface.name + "." + m.name;
      if (!ids.insert({m.id, static_cast<int>(m.kind)}).second)
        note(where, std::string("DISPID ") + std::to_string(m.id) + " used twice as " +
                        memberKindName(m.kind));
      const bool source = (iface.flags & InterfaceSource) != 0;
      // Source interfaces may hold only events, and events may appear only there; one comparison
      // checks both directions.
      if ((m.kind == MemberKind::Event) != source)
        note(where, source ? "a source interface holds only events"
                           : "an event outside a source interface");
      const int retval = m.retvalIndex();
      if (retval >= 0) {
        if (static_cast<std::size_t>(retval) + 1 != m.parameters.size())
          note(where, "the retval parameter is not the last");
        if (!m.parameters[static_cast<std::size_t>(retval)].isOut())
          note(where, "the retval parameter is not an out parameter");
        // A retval already carries the result, so no other result type may be declared except
        // VT_HRESULT.
        if (m.resultType != VT_EMPTY && m.resultType != VT_VOID && m.resultType != VT_HRESULT)
          note(where, "both a result type and a retval parameter");
      }
      // A put takes its new value as the last parameter, which must not be an out parameter.
      if ((m.kind == MemberKind::PropertyPut || m.kind == MemberKind::PropertyPutRef) &&
          (m.parameters.empty() || m.parameters.back().isOut()))
        note(where, "a property put needs its value as the last in parameter");
      // A get must produce a value through either a retval parameter or a result type.
      if (m.kind == MemberKind::PropertyGet && m.effectiveResultType() == VT_EMPTY)
        note(where, "a property get without a value");
      for (const ParameterDescription& p : m.parameters)
        if (!validDeclaredType(p.type))
          note(where, "parameter " + p.name + " has unsupported type " + variantTypeName(p.type));
      const VARTYPE r = m.resultType;
      // Empty, void and HRESULT result types mean no value and skip the type check.
      if (r != VT_EMPTY && r != VT_VOID && r != VT_HRESULT && !validDeclaredType(r))
        note(where, "unsupported result type " + variantTypeName(r));
    }
  }
  // Each coclass's default interface must be in the library. A default source is optional, but
  // when set it must be a source interface of the library.
  for (const CoClassDescription& c : library.coclasses) {
    if (!library.findInterface(c.defaultInterface))
      note(c.name, "default interface not in the library");
    if (c.defaultSource != IID_NULL) {
      const InterfaceDescription* source = library.findInterface(c.defaultSource);
      if (!source || !(source->flags & InterfaceSource))
        note(c.name, "default source is not a source interface of the library");
    }
  }
  return problems;
}

}  // namespace com
