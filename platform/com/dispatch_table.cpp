/*
 * Implements table-driven dispatch. While a class's table is built, bind checks each C++ member
 * function against the type library description and keeps it as a Binding. invoke then runs each
 * call in order: it finds the Binding by DISPID and flags, checks named arguments and the count,
 * and fills a CallFrame with one coerced slot per declared parameter. It calls the member, turns a
 * thrown exception or a failure HRESULT into DISP_E_EXCEPTION with EXCEPINFO, and only after
 * success writes out arguments and the result back to the caller. CallFrame owns the slots and
 * frees them, except slots lent from the caller.
 */
#include "platform/com/dispatch_table.h"

#include <cstdio>
#include <cstring>

#include "platform/com/error_info.h"

namespace com {
namespace {

const InterfaceDescription& missingInterface() {
  // A description with no members, kept static so interface_ can point at it for the table's whole
  // life; when the IID is not found, every bind then reports "not in the type library".
  static const InterfaceDescription none{"(missing)", IID_NULL, InterfaceDispatch, {}, {}};
  return none;
}

bool hasDirectResult(const MemberDescription& m) {
  // A result of VT_EMPTY, VT_VOID or VT_HRESULT gives the caller no value, so such a member has no
  // value in frame.result().
  return m.resultType != VT_EMPTY && m.resultType != VT_VOID && m.resultType != VT_HRESULT;
}

// A zero value of a declared type in a slot.
void presetSlot(VARIANT& slot, VARTYPE type) {
  VariantInit(&slot);
  // A VT_VARIANT slot stays VT_EMPTY, because the member may store any type there.
  if (type != VT_VARIANT) slot.vt = type;
}

// Coercion failures keep their own meaning only for range and type codes.
HRESULT coercionFailure(HRESULT hr) {
  // For example, DISP_E_OVERFLOW from converting 70000 to VT_I2 is kept, while any other failure
  // from coercion, including one unrelated to types, is reported as DISP_E_TYPEMISMATCH.
  if (hr == DISP_E_OVERFLOW || hr == DISP_E_BADVARTYPE) return hr;
  return DISP_E_TYPEMISMATCH;
}

bool isReferenceTo(const VARIANT& arg, VARTYPE declared) {
  // The reference must be non-null. VT_BYREF|VT_VARIANT fits any declared type, but VT_BYREF|VT_I2
  // does not fit a declared VT_I4, and a declared VT_VARIANT takes only VT_BYREF|VT_VARIANT.
  if (!(arg.vt & VT_BYREF) || !arg.byref) return false;
  const VARTYPE base = arg.vt & ~VT_BYREF;
  return base == VT_VARIANT || (declared != VT_VARIANT && base == declared);
}

// Fills the slot of one parameter from its argument.
HRESULT prepareArgument(const ParameterDescription& p, const VARIANT& arg, VARIANT& slot) {
  const VARTYPE type = p.type;
  if (!p.isOut()) {
    const HRESULT hr = type == VT_VARIANT ? VariantCopyInd(&slot, &arg)
                                          : VariantChangeType(&slot, &arg, 0, type);
    if (FAILED(hr)) return coercionFailure(hr);
    // Any nonzero boolean, such as 1, becomes VARIANT_TRUE (-1), so members only ever see -1 or 0.
    if (slot.vt == VT_BOOL) slot.boolVal = slot.boolVal ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  if (!isReferenceTo(arg, type)) return DISP_E_TYPEMISMATCH;
  if (!(p.flags & ParamIn)) {
    // A pure out parameter never reads the caller's pointee: the member starts from an empty slot
    // of the declared type.
    presetSlot(slot, type);
    return S_OK;
  }
  // In-out: the starting value is what the reference points at.
  const HRESULT hr = type == VT_VARIANT ? VariantCopyInd(&slot, &arg)
                                        : VariantChangeType(&slot, &arg, 0, type);
  if (FAILED(hr)) return coercionFailure(hr);
  if (slot.vt == VT_BOOL) slot.boolVal = slot.boolVal ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// Moves an out parameter's final value into the caller's reference.
void publishArgument(const ParameterDescription& p, VARIANT& slot, VARIANT& arg) {
  // Only an in-out reference holds a value the caller owns; an [out] pointee is overwritten
  // without freeing what was there.
  const bool inOut = (p.flags & ParamIn) != 0;
  if ((arg.vt & ~VT_BYREF) == VT_VARIANT) {
    // The caller's VARIANT is cleared, then the slot is moved in bit by bit; reinitialising the
    // slot stops the frame's destructor from freeing what the caller now owns.
    VariantClear(arg.pvarVal);
    *arg.pvarVal = slot;
    VariantInit(&slot);
    return;
  }
  switch (p.type) {
    case VT_I2: *arg.piVal = slot.iVal; break;
    case VT_I4: *arg.plVal = slot.lVal; break;
    case VT_ERROR: *arg.pscode = slot.scode; break;
    case VT_UI1: *arg.pbVal = slot.bVal; break;
    case VT_UI4: *arg.pulVal = slot.ulVal; break;
    case VT_R4: *arg.pfltVal = slot.fltVal; break;
    case VT_R8: *arg.pdblVal = slot.dblVal; break;
    case VT_DATE: *arg.pdate = slot.date; break;
    case VT_BOOL: *arg.pboolVal = slot.boolVal ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_BSTR:
      if (inOut) SysFreeString(*arg.pbstrVal);
      *arg.pbstrVal = slot.bstrVal;
      // Nulling the slot hands the string over, so the frame's VariantClear does not free it.
      slot.bstrVal = nullptr;
      break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      if (inOut && *arg.ppunkVal) (*arg.ppunkVal)->Release();
      *arg.ppunkVal = slot.punkVal;
      slot.punkVal = nullptr;
      break;
    // Types not listed here are not written back.
    default:
      break;
  }
}

void fillException(EXCEPINFO* exception, HRESULT code, const std::string& source,
                   const std::string& description, const std::string& helpFile,
                   DWORD helpContext) {
  // Without an EXCEPINFO, the caller gets only the DISP_E_EXCEPTION code.
  if (!exception) return;
  *exception = EXCEPINFO{};
  exception->scode = code;
  exception->bstrSource = bstrFromUtf8(source);
  exception->bstrDescription = bstrFromUtf8(description);
  // An empty help file is left null rather than given as an empty string.
  exception->bstrHelpFile = helpFile.empty() ? nullptr : bstrFromUtf8(helpFile);
  exception->dwHelpContext = helpContext;
}

}  // namespace

CallFrame::CallFrame(const MemberDescription& member)
    : member_(member), count_(member.parameters.size()), slots_(inline_) {
  // Up to kInlineSlots (6) slots live in the frame itself. With 8 parameters, spilled_ holds all 8
  // and slots_ points at spilled_ instead.
  if (count_ > kInlineSlots) {
    spilled_.resize(count_);
    slots_ = spilled_.data();
  }
  for (std::size_t i = 0; i < count_; ++i) VariantInit(&slots_[i]);
  VariantInit(&result_);
}

CallFrame::~CallFrame() {
  for (std::size_t i = 0; i < count_; ++i)
    if (i >= 64 || !(borrowed_ >> i & 1)) VariantClear(&slots_[i]);
  VariantClear(&result_);
}

bool CallFrame::borrowSlot(std::size_t i, const VARIANT& value) {
  // borrowed_ has only 64 bits. When lending fails, invoke falls back to converting a copy.
  if (i >= 64) return false;
  // Frees whatever the slot held before it takes the caller's bits.
  VariantClear(&slots_[i]);
  slots_[i] = value;
  borrowed_ |= std::uint64_t{1} << i;
  return true;
}

DispatchTableBase::DispatchTableBase(const TypeLibrary& library, const IID& iid)
    : library_(library), interface_(library.findInterface(iid)) {
  if (!interface_) {
    interface_ = &missingInterface();
    // The problem is reported, and errorSource_ stays empty because there is no interface name.
    problem(library.name + ": no interface " + formatGuid(iid));
  } else {
    errorSource_ = library.name + "." + interface_->name;
  }
}

void DispatchTableBase::problem(std::string text) {
  // Every binding error goes to standard error and into problems(), so a test can fail on it.
  std::fprintf(stderr, "dispatch table: %s\n", text.c_str());
  problems_.push_back(std::move(text));
}

void DispatchTableBase::bind(std::string_view name, MemberKind kind,
                             std::vector<ParameterShape> parameters, bool resultVoid,
                             bool resultMayBeHresult, bool (*resultAccepts)(VARTYPE),
                             Call call) {
  const MemberDescription* member = interface_->find(name, kind);
  // An event sink's table binds its events through method(), so a Method lookup falls back to an
  // Event of the same name.
  if (!member && kind == MemberKind::Method) member = interface_->find(name, MemberKind::Event);
  const std::string where = interface_->name + "." + std::string(name) + " (" + memberKindName(kind) + ")";
  if (!member) {
    problem(where + ": not in the type library");
    return;
  }
  for (const Binding& b : bindings_) {
    // Duplicates are detected by description member, so a get and a put of the same name both
    // bind.
    if (b.member == member) {
      problem(where + ": bound twice");
      return;
    }
  }
  // parameters.size() counts the retval parameter too, so a C++ function needs a pointer for it.
  if (parameters.size() != member->parameters.size()) {
    problem(where + ": the C++ function takes " + std::to_string(parameters.size()) +
            " parameters, the description has " + std::to_string(member->parameters.size()));
    return;
  }
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const ParameterDescription& p = member->parameters[i];
    if (parameters[i].out != p.isOut()) {
      problem(where + ": parameter " + p.name +
              (p.isOut() ? " is out and needs a pointer" : " is in and must not be a pointer"));
      return;
    }
    if (!parameters[i].accepts(p.type)) {
      problem(where + ": parameter " + p.name + " does not fit " + variantTypeName(p.type));
      return;
    }
  }
  Binding binding;
  binding.member = member;
  binding.call = std::move(call);
  // If the description gives a result of, say, VT_BSTR, the C++ result must accept VT_BSTR and
  // cannot be void.
  if (hasDirectResult(*member)) {
    if (resultVoid || !resultAccepts(member->resultType)) {
      problem(where + ": the C++ result does not fit " + variantTypeName(member->resultType));
      return;
    }
    binding.returnsHresult = false;
  } else {
    if (!resultVoid && !resultMayBeHresult) {
      problem(where + ": a member without a result type returns void or HRESULT");
      return;
    }
    // A member with no direct result may return void, or an HRESULT that becomes the call's status
    // through returnsHresult.
    binding.returnsHresult = !resultVoid;
  }
  // A binding that failed any check is never stored, so its member answers DISP_E_MEMBERNOTFOUND.
  bindings_.push_back(std::move(binding));
}

std::vector<std::string> DispatchTableBase::unboundMembers() const {
  std::vector<std::string> missing;
  for (const MemberDescription& m : interface_->members) {
    bool bound = false;
    for (const Binding& b : bindings_) bound = bound || b.member == &m;
    if (!bound) missing.push_back(m.name + " (" + memberKindName(m.kind) + ")");
  }
  return missing;
}

HRESULT DispatchTableBase::getIDsOfNames(const IID& riid, LPOLESTR* names, UINT count,
                                         DISPID* ids) const {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  return idsOfNames(*interface_, names, count, ids);
}

HRESULT DispatchTableBase::getTypeInfo(UINT index, ITypeInfo** info) const {
  if (!info) return E_POINTER;
  *info = nullptr;
  // Only index 0 exists, matching the count of 1 that DispatchImpl reports.
  if (index != 0) return DISP_E_BADINDEX;
  return createInterfaceTypeInfo(library_, interface_->iid, info);
}

const DispatchTableBase::Binding* DispatchTableBase::findBinding(DISPID id, WORD flags) const {
  auto find = [&](MemberKind kind) -> const Binding* {
    for (const Binding& b : bindings_)
      if (b.member->id == id && b.member->kind == kind) return &b;
    return nullptr;
  };
  // A put or putref matches only its own kind, and the other flags are ignored.
  if (flags & DISPATCH_PROPERTYPUT) return find(MemberKind::PropertyPut);
  if (flags & DISPATCH_PROPERTYPUTREF) return find(MemberKind::PropertyPutRef);
  const Binding* b = nullptr;
  if (flags & DISPATCH_METHOD) {
    b = find(MemberKind::Method);
    if (!b) b = find(MemberKind::Event);
  }
  // With DISPATCH_METHOD|DISPATCH_PROPERTYGET, a method or event wins; a property get is found
  // only when neither exists.
  if (!b && (flags & DISPATCH_PROPERTYGET)) b = find(MemberKind::PropertyGet);
  return b;
}

HRESULT DispatchTableBase::invoke(void* object, const IID& riid, DISPID id, WORD flags,
                                  DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                  UINT* argumentError) const {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (!params) return E_INVALIDARG;
  const Binding* binding = findBinding(id, flags);
  if (!binding) return DISP_E_MEMBERNOTFOUND;
  const MemberDescription& member = *binding->member;

  const bool isPut =
      member.kind == MemberKind::PropertyPut || member.kind == MemberKind::PropertyPutRef;
  if (isPut) {
    // A put must carry exactly one named argument, and it must be DISPID_PROPERTYPUT.
    if (params->cNamedArgs != 1 || !params->rgdispidNamedArgs ||
        params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
      return DISP_E_PARAMNOTFOUND;
  } else if (params->cNamedArgs != 0) {
    return DISP_E_NONAMEDARGS;
  }
  // The indexing below implies the retval parameter is not counted. For Split(text, sep,
  // [out,retval] parts), count is 2: text is rgvarg[1], sep is rgvarg[0], and parts is preset.
  const std::size_t count = member.argumentCount();
  if (params->cArgs != count) return DISP_E_BADPARAMCOUNT;
  if (count > 0 && !params->rgvarg) return E_INVALIDARG;

  CallFrame frame(member);
  // Declared order; the retval is always last, so parameter i is argument
  // cArgs - 1 - i (a put's value, the last parameter, is rgvarg[0]).
  for (std::size_t i = 0; i < member.parameters.size(); ++i) {
    const ParameterDescription& p = member.parameters[i];
    if (p.isRetval()) {
      presetSlot(frame.slot(i), p.type);
      continue;
    }
    const UINT index = static_cast<UINT>(count - 1 - i);
    const VARIANT& arg = params->rgvarg[index];
    // These fast paths apply only to in arguments of exactly the declared, non-VARIANT type.
    if (!p.isOut() && p.type == arg.vt && p.type != VT_VARIANT) {
      // An argument of the declared type needs no conversion: a string is
      // lent to the member for the call (in strings are only read), and a
      // plain value is copied as it is.
      if (arg.vt == VT_BSTR && frame.borrowSlot(i, arg)) continue;
      if (arg.vt == VT_I4 || arg.vt == VT_I2 || arg.vt == VT_UI1 || arg.vt == VT_UI4 || arg.vt == VT_R4 ||
          arg.vt == VT_R8 || arg.vt == VT_DATE || arg.vt == VT_ERROR) {
        // These types own nothing, so a plain bit copy is enough.
        frame.slot(i) = arg;
        continue;
      }
      if (arg.vt == VT_BOOL) {
        frame.slot(i) = arg;
        frame.slot(i).boolVal = arg.boolVal ? VARIANT_TRUE : VARIANT_FALSE;
        continue;
      }
    }
    const HRESULT hr = prepareArgument(p, arg, frame.slot(i));
    if (FAILED(hr)) {
      // The reported index is the argument's position in rgvarg, not its parameter position.
      if (argumentError) *argumentError = index;
      return hr;
    }
  }
  // The member writes its direct result into a slot already set to the declared type.
  if (hasDirectResult(member)) presetSlot(frame.result(), member.resultType);

  // Error information from an earlier call must not be taken for this one's.
  clearErrorInfo();
  HRESULT hr = S_OK;
  try {
    hr = binding->call(object, frame, binding->returnsHresult);
  } catch (...) {
    const CaughtError caught = describeCurrentException();
    // An exception's own source takes precedence, and the table's errorSource_ is used otherwise.
    fillException(exception, caught.code, caught.source.empty() ? errorSource_ : caught.source,
                  caught.description, caught.helpFile, caught.helpContext);
    return DISP_E_EXCEPTION;
  }
  if (FAILED(hr)) {
    ErrorInfo info;
    // Error information the member left supplies the texts. Without it, the texts come from
    // errorSource_ and describeHresult.
    if (takeErrorInfo(info)) {
      fillException(exception, hr, info.source.empty() ? errorSource_ : info.source,
                    info.description.empty() ? describeHresult(hr) : info.description,
                    info.helpFile, info.helpContext);
    } else {
      fillException(exception, hr, errorSource_, describeHresult(hr), {}, 0);
    }
    return DISP_E_EXCEPTION;
  }

  for (std::size_t i = 0; i < member.parameters.size(); ++i) {
    const ParameterDescription& p = member.parameters[i];
    // Out arguments are written only now, after success; the retval is skipped because it goes to
    // pVarResult.
    if (!p.isOut() || p.isRetval()) continue;
    publishArgument(p, frame.slot(i), params->rgvarg[count - 1 - i]);
  }
  if (result) {
    // The result comes from the retval slot when there is one, otherwise from the frame's result.
    VARIANT& value = member.retvalIndex() >= 0
                         ? frame.slot(static_cast<std::size_t>(member.retvalIndex()))
                         : frame.result();
    if (value.vt == VT_BOOL) value.boolVal = value.boolVal ? VARIANT_TRUE : VARIANT_FALSE;
    *result = value;
    // The value is moved out. Reinitialising it keeps the frame from freeing what *result now
    // owns. Without pVarResult, the frame frees the value.
    VariantInit(&value);
  }
  return S_OK;
}

}  // namespace com
