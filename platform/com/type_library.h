// The type library model: one declarative description per library of its
// interfaces (with every member's name, DISPID, kind, parameters and types),
// coclasses and enumerations. The same description drives GetIDsOfNames and
// Invoke (dispatch_table.h), the type information that late-bound callers
// read (type_info.h), the registry's TypeLib and Interface entries
// (type_library_registration.h) and the argument parsing of tools.
//
// Conventions of a description:
//  - A property is two members with one DISPID: a PropertyGet whose value is
//    the result and a PropertyPut (or PropertyPutRef) whose value is its last
//    parameter.
//  - A dispinterface member returns its value as `resultType`; a dual
//    interface member returns HRESULT and gives its value through a last
//    parameter flagged Out | Retval. The dispatcher treats both alike.
//  - Parameter and result types are VARTYPEs (VT_VARIANT for "any"); an
//    enumeration, colour or interface type also names itself in `typeName`
//    (for example VT_I4 with "FrequencyEnum").
//  - Events are the members of an interface flagged Source, of kind Event.
// Descriptions are built once (a function-local static) and live as long as
// their library is loaded, which is the life of the process.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/guid.h"
#include "platform/com/types.h"
#include "platform/com/variant.h"

namespace com {

enum class MemberKind { Method, PropertyGet, PropertyPut, PropertyPutRef, Event };
// "method", "property get", "property put", "property putref", "event": for messages.
[[nodiscard]] const char* memberKindName(MemberKind kind);

// Parameter flags: the published PARAMFLAG_ values.
inline constexpr unsigned ParamIn = 0x1;
inline constexpr unsigned ParamOut = 0x2;
inline constexpr unsigned ParamRetval = 0x8;

struct ParameterDescription {
  std::string name;
  VARTYPE type = VT_VARIANT;
  unsigned flags = ParamIn;
  std::string typeName;  // for enumerations, colours and interfaces

  [[nodiscard]] bool isOut() const { return (flags & ParamOut) != 0; }
  [[nodiscard]] bool isRetval() const { return (flags & ParamRetval) != 0; }
};

struct MemberDescription {
  std::string name;
  DISPID id = 0;
  MemberKind kind = MemberKind::Method;
  std::vector<ParameterDescription> parameters;
  VARTYPE resultType = VT_EMPTY;  // VT_EMPTY: no direct result
  std::string resultTypeName;
  std::string helpString;
  bool hidden = false;

  // Parameters a caller passes in DISPPARAMS (all but the retval).
  [[nodiscard]] std::size_t argumentCount() const;
  // The retval parameter's index, or -1.
  [[nodiscard]] int retvalIndex() const;
  // What the call gives back as its result: resultType, the retval
  // parameter's type, or VT_EMPTY.
  [[nodiscard]] VARTYPE effectiveResultType() const;
};

inline constexpr unsigned InterfaceDual = 0x1;      // vtable and IDispatch
inline constexpr unsigned InterfaceDispatch = 0x2;  // a pure dispinterface
inline constexpr unsigned InterfaceHidden = 0x4;
inline constexpr unsigned InterfaceSource = 0x8;    // an event interface

struct InterfaceDescription {
  std::string name;
  IID iid = IID_NULL;
  unsigned flags = InterfaceDispatch;
  std::string helpString;
  std::vector<MemberDescription> members;

  // The member with this DISPID and kind, or null.
  [[nodiscard]] const MemberDescription* find(DISPID id, MemberKind kind) const;
  // The first member with this name (ignoring ASCII case) and kind, or null.
  [[nodiscard]] const MemberDescription* find(std::string_view name, MemberKind kind) const;
  // The DISPID of a name of any kind (ignoring ASCII case); false when unknown.
  [[nodiscard]] bool idOfName(std::string_view name, DISPID& id) const;
  // The first member with this DISPID of any kind, or null.
  [[nodiscard]] const MemberDescription* anyWithId(DISPID id) const;
};

inline constexpr unsigned CoClassCreatable = 0x1;
inline constexpr unsigned CoClassControl = 0x2;

struct CoClassDescription {
  std::string name;
  CLSID clsid = GUID_NULL;
  unsigned flags = CoClassCreatable;
  std::string helpString;
  IID defaultInterface = IID_NULL;
  IID defaultSource = IID_NULL;  // IID_NULL: no events
};

struct EnumValue {
  std::string name;
  LONG value = 0;
};

struct EnumDescription {
  std::string name;
  GUID guid = GUID_NULL;
  std::vector<EnumValue> values;
};

struct TypeLibrary {
  std::string name;
  GUID libid = GUID_NULL;
  WORD majorVersion = 1;
  WORD minorVersion = 0;
  std::string helpString;
  std::string helpFile;
  std::vector<InterfaceDescription> interfaces;
  std::vector<CoClassDescription> coclasses;
  std::vector<EnumDescription> enums;

  [[nodiscard]] const InterfaceDescription* findInterface(const IID& iid) const;
  [[nodiscard]] const InterfaceDescription* findInterface(std::string_view name) const;
  [[nodiscard]] const CoClassDescription* findCoClass(const CLSID& clsid) const;
  [[nodiscard]] const EnumDescription* findEnum(std::string_view name) const;
  // "2.0"
  [[nodiscard]] std::string versionText() const;
};

// Problems in a description (duplicate DISPID of one kind, a property put
// without a value, a retval that is not the last out parameter, an event
// outside a source interface, ...), one line each; empty when sound.
[[nodiscard]] std::vector<std::string> checkTypeLibrary(const TypeLibrary& library);

// Compares names the way the dispatch layer does: ASCII letters without case.
[[nodiscard]] bool sameName(std::string_view a, std::string_view b);

}  // namespace com
