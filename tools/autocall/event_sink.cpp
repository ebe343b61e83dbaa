/*
 * Implements the event sink's IDispatch. It offers no type information of its own, resolves names
 * through the event interface's description, and turns each Invoke into one printed line holding
 * the event's name and its positional arguments.
 */
#include "tools/autocall/event_sink.h"

#include <algorithm>
#include <string>

#include "platform/com/type_info.h"
#include "tools/autocall/value_text.h"

namespace autocall {

EventSink::EventSink(const com::InterfaceDescription& events, Output& output)
    : events_(events), output_(output) {}

HRESULT EventSink::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT EventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  // Matches the count of zero reported above, so no caller expects a type description from the
  // sink.
  return E_NOTIMPL;
}

HRESULT EventSink::GetIDsOfNames(const IID&, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  return com::idsOfNames(events_, names, count, ids);
}

HRESULT EventSink::Invoke(DISPID member, const IID&, LCID, WORD, DISPPARAMS* params, VARIANT*,
                          EXCEPINFO*, UINT*) {
  const com::MemberDescription* described = events_.find(member, com::MemberKind::Event);
  // An ID not listed as an event may still match another member; an ID matching nothing prints as
  // `#` and its number.
  if (!described) described = events_.anyWithId(member);
  std::string text = "event ";
  text += described ? described->name : "#" + std::to_string(member);
  text += '(';
  if (params && params->rgvarg) {
    // Positional arguments come last-first after any named ones.
    const UINT positional = params->cArgs - std::min(params->cNamedArgs, params->cArgs);
    // With cArgs 3 and cNamedArgs 1, positional is 2 and the loop prints rgvarg[2] then rgvarg[1],
    // so the first argument comes first.
    for (UINT i = 0; i < positional; ++i) {
      if (i > 0) text += ", ";
      text += formatValue(params->rgvarg[params->cArgs - 1 - i]);
    }
  }
  text += ')';
  output_.line(text);
  return S_OK;
}

void* EventSink::queryOtherInterface(const IID& iid) {
  return iid == events_.iid ? static_cast<IDispatch*>(this) : nullptr;
}

}  // namespace autocall
