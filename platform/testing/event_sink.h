// What the tests' event sinks share: an IDispatch with no type information
// and no names (a sink is only ever called by DISPID), and the one-line
// record of an event call that the sinks log. Header-only, so a test binary
// that never meets the object model does not link it.
#pragma once
#include <string>

#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/com/type_library.h"
#include "platform/com/variant.h"

namespace testing_support {

// The base of a test's event sink; the sink writes Invoke.
template <class Derived>
class EventSinkBase : public com::ComObject<Derived, IDispatch> {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(const IID&, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
};

// An argument as text ("?" when it has none).
[[nodiscard]] inline std::string argumentText(const VARIANT& argument) {
  std::string text;
  return com::Variant::copyOf(argument).toString(text) ? text : "?";
}

// An event call as "Name(arg, arg)": the name from `events` ("Unknown<id>"
// when it has no member with that DISPID), "!flags" after it when the call
// is not a method call, and the arguments first to last, each through
// `describe` (a callable taking const VARIANT&, returning std::string).
template <class Describe>
[[nodiscard]] std::string eventLine(const com::InterfaceDescription& events, DISPID member, WORD flags,
                                    const DISPPARAMS* params, Describe&& describe) {
  const com::MemberDescription* event = events.anyWithId(member);
  std::string line = event ? event->name : "Unknown" + std::to_string(member);
  if (flags != DISPATCH_METHOD) line += "!flags";
  line += "(";
  // Invoke passes the arguments last-first.
  for (UINT i = params ? params->cArgs : 0; i > 0; --i) {
    line += describe(params->rgvarg[i - 1]);
    if (i > 1) line += ", ";
  }
  return line + ")";
}

[[nodiscard]] inline std::string eventLine(const com::InterfaceDescription& events, DISPID member, WORD flags,
                                           const DISPPARAMS* params) {
  return eventLine(events, member, flags, params, argumentText);
}

}  // namespace testing_support
