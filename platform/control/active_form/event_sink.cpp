/*
 * Forwards the container's event sink and raises events on a sink. EventSinkWrapper passes the
 * three type-information calls straight to the wrapped sink. Its Invoke hands the sink local
 * outputs wherever the caller passed null, frees the result and exception detail it received, and
 * returns S_OK. The caller's own EXCEPINFO is cleared too, so no failure detail comes back from a
 * handler. raiseEvent packs the arguments into DISPPARAMS and calls one event method, discarding
 * whatever the sink returns.
 */
#include "platform/control/active_form/event_sink.h"

namespace control {

HRESULT EventSinkWrapper::GetTypeInfoCount(UINT* count) { return sink_->GetTypeInfoCount(count); }

HRESULT EventSinkWrapper::GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) {
  return sink_->GetTypeInfo(index, locale, info);
}

HRESULT EventSinkWrapper::GetIDsOfNames(const IID& riid, LPOLESTR* names, UINT count, LCID locale,
                                        DISPID* ids) {
  return sink_->GetIDsOfNames(riid, names, count, locale, ids);
}

HRESULT EventSinkWrapper::Invoke(DISPID member, const IID& riid, LCID locale, WORD flags, DISPPARAMS* params,
                                 VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
  // The sink stays alive while its handler runs, whatever the handler releases.
  com::ComPtr<IDispatch> sink = sink_;
  // Local outputs let the sink write a result, exception or argument index even when the caller
  // gave null; both are freed after the call.
  VARIANT ignored;
  VariantInit(&ignored);
  EXCEPINFO failure{};
  UINT failedArgument = 0;
  sink->Invoke(member, riid, locale, flags, params, result ? result : &ignored, exception ? exception : &failure,
               argumentError ? argumentError : &failedArgument);
  VariantClear(&ignored);
  com::clearExcepInfo(failure);
  // The caller's EXCEPINFO is emptied as well, so a handler's exception text is never passed on.
  if (exception) com::clearExcepInfo(*exception);
  return S_OK;
}

void raiseEvent(IDispatch* sink, DISPID id, std::vector<com::Variant> arguments) {
  if (!sink) return;
  com::ComPtr<IDispatch> keep(sink);
  std::vector<VARIANT> reversed(arguments.size());
  // DISPPARAMS keeps arguments last-first, so arguments {a, b, c} become rgvarg {c, b, a}.
  for (std::size_t i = 0; i < arguments.size(); ++i) reversed[arguments.size() - 1 - i] = arguments[i].get();
  // No named arguments; an empty list passes a null rgvarg with a count of 0.
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO exception{};
  UINT argumentError = 0;
  keep->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, &exception, &argumentError);
  VariantClear(&result);
  com::clearExcepInfo(exception);
}

}  // namespace control
