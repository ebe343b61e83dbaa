/*
 * Delivers events to the sinks of a connection point, and lets a container find its points by
 * event interface. Advise accepts a sink only through an IDispatch it exposes and hands that to
 * the base class's connect. Unadvise goes to the base, and each of the two calls changed_ only on
 * success. fireWith looks the event up in the type library, checks and converts the arguments
 * against its parameters, then reverses them into DISPPARAMS for raise, which invokes each sink
 * through callEach. ConnectionPointContainerImpl owns its points and answers FindConnectionPoint
 * by linear search.
 */
#include "platform/com/connection_point.h"

#include <cstdio>

namespace com {
namespace {

// A by-reference argument fits a declared type when it points at the same
// storage type (a SHORT* serves VT_BOOL, a LONG* VT_ERROR, a double* VT_DATE).
bool retagReference(VARIANT& arg, VARTYPE declared) {
  const VARTYPE base = arg.vt & ~VT_BYREF;
  // A declared VARIANT out parameter needs exactly a VARIANT pointer; no other pointer is retagged
  // to it.
  if (declared == VT_VARIANT) return base == VT_VARIANT;
  if (base == declared) return true;
  // Only these three pairs share storage, so the pointer is relabelled to the declared type, as
  // VT_BYREF|VT_I2 becomes VT_BYREF|VT_BOOL.
  if ((base == VT_I2 && declared == VT_BOOL) || (base == VT_I4 && declared == VT_ERROR) ||
      (base == VT_R8 && declared == VT_DATE)) {
    arg.vt = static_cast<VARTYPE>(VT_BYREF | declared);
    return true;
  }
  return false;
}

}  // namespace

ConnectionPoint::ConnectionPoint(IConnectionPointContainer& owner, const TypeLibrary& library,
                                 const IID& events, unsigned limit)
    : ConnectionPointBase(owner), library_(library), events_(events), limit_(limit) {}

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = events_;
  return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (!cookie) return E_POINTER;
  *cookie = 0;
  if (!sink) return E_POINTER;
  // A limit of 0 means no limit.
  if (limit_ != 0 && connectionCount() >= limit_) return CONNECT_E_ADVISELIMIT;
  ComPtr<IDispatch> dispatch;
  // Event interfaces derive from IDispatch, so the event interface pointer
  // serves as the sink's IDispatch.
  if (FAILED(sink->QueryInterface(events_, dispatch.putVoid())) &&
      FAILED(sink->QueryInterface(IID_IDispatch, dispatch.putVoid())))
    return CONNECT_E_CANNOTCONNECT;
  // Catches a QueryInterface that succeeds yet returns null.
  if (!dispatch) return CONNECT_E_CANNOTCONNECT;
  *cookie = connect(std::move(dispatch));
  if (changed_) changed_();
  return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie) {
  const HRESULT hr = ConnectionPointBase::Unadvise(cookie);
  // The callback runs only when the base reports success.
  if (SUCCEEDED(hr) && changed_) changed_();
  return hr;
}

HRESULT ConnectionPoint::fireWith(DISPID id, std::vector<Variant>& arguments) {
  const InterfaceDescription* iface = library_.findInterface(events_);
  const MemberDescription* event = iface ? iface->find(id, MemberKind::Event) : nullptr;
  if (!event) {
    std::fprintf(stderr, "connection point: no event %d in %s\n", static_cast<int>(id),
                 iface ? iface->name.c_str() : formatGuid(events_).c_str());
    return DISP_E_MEMBERNOTFOUND;
  }
  // Arguments match parameters by position and count, with no optional ones.
  if (arguments.size() != event->parameters.size()) return DISP_E_BADPARAMCOUNT;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const ParameterDescription& p = event->parameters[i];
    VARIANT& arg = *arguments[i].ptr();
    // Out parameters must already be by reference; a pointer of another storage type fails rather
    // than being converted.
    if (p.isOut()) {
      if (!(arg.vt & VT_BYREF) || !retagReference(arg, p.type)) return DISP_E_TYPEMISMATCH;
    } else if (p.type != VT_VARIANT) {
      // In parameters are converted in place, so the caller's Variants hold the declared types
      // afterward; a failed conversion is reported as DISP_E_TYPEMISMATCH.
      if (FAILED(VariantChangeType(&arg, &arg, 0, p.type))) return DISP_E_TYPEMISMATCH;
    }
  }
  // The checks come first, so a bad call is reported even when no sink is connected.
  if (connectionCount() == 0) return S_OK;
  // DISPPARAMS holds the arguments last first.
  std::vector<VARIANT> reversed(arguments.size());
  // Element i goes to position n-1-i, so (a, b, c) is passed as c, b, a.
  for (std::size_t i = 0; i < arguments.size(); ++i)
    reversed[arguments.size() - 1 - i] = arguments[i].get();
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr,
                    static_cast<UINT>(reversed.size()), 0};
  return raise(id, params);
}

HRESULT ConnectionPoint::raise(DISPID id, DISPPARAMS& params) {
  callEach([&](IDispatch& sink) {
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception{};
    UINT argumentError = 0;
    // Each sink's result and exception are freed and discarded, so a failing sink does not change
    // what fireWith returns.
    sink.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, &exception,
                &argumentError);
    VariantClear(&result);
    clearExcepInfo(exception);
    return true;
  });
  return S_OK;
}

ConnectionPointContainerImpl::~ConnectionPointContainerImpl() = default;

HRESULT ConnectionPointContainerImpl::EnumConnectionPoints(IEnumConnectionPoints** points) {
  if (points) *points = nullptr;
  // Enumeration is unsupported, but *points is still cleared so the caller sees null.
  return E_NOTIMPL;
}

HRESULT ConnectionPointContainerImpl::FindConnectionPoint(const IID& iid,
                                                          IConnectionPoint** point) {
  if (!point) return E_POINTER;
  *point = nullptr;
  ConnectionPoint* found = connectionPoint(iid);
  if (!found) return CONNECT_E_NOCONNECTION;
  // This AddRef is the reference handed to the caller, who releases it.
  found->AddRef();
  *point = found;
  return S_OK;
}

ConnectionPoint* ConnectionPointContainerImpl::connectionPoint(const IID& events) const {
  // The first match wins, so a second point added for the same interface is never found.
  for (const auto& p : points_)
    if (p->eventInterface() == events) return p.get();
  return nullptr;
}

ConnectionPoint& ConnectionPointContainerImpl::addConnectionPoint(const TypeLibrary& library,
                                                                  const IID& events,
                                                                  unsigned limit) {
  // The container owns each point through unique_ptr, and the returned reference stays valid as
  // points_ grows because the vector holds pointers, not the points.
  points_.push_back(std::make_unique<ConnectionPoint>(*this, library, events, limit));
  return *points_.back();
}

}  // namespace com
