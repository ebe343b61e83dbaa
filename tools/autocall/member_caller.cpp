/*
 * Resolves a command's member by name and kind, builds its arguments from the command's words and
 * invokes it through IDispatch::Invoke, printing result lines or one error line. run() first asks
 * resolve() for a description, taken from the interface's type information or made up from
 * GetIDsOfNames. It then checks the word count and parses each given word into a VARIANT. The
 * arguments are laid out last-first, with by-reference slots pointing into the parsed values, and
 * the out values are read back after the call. A failed call's text comes either from EXCEPINFO or
 * from the thread's error information.
 */
#include "tools/autocall/member_caller.h"

#include "platform/com/bstr.h"
#include "platform/com/error_info.h"
#include "tools/autocall/argument_parser.h"
#include "tools/autocall/value_text.h"

namespace autocall {
namespace {

using com::MemberDescription;
using com::MemberKind;
using com::ParameterDescription;

// Out-only parameters take no word from the caller; in-out ones (out with the in flag) do, and
// both kinds travel by reference.
bool isOutOnly(const ParameterDescription& p) { return p.isOut() && (p.flags & com::ParamIn) == 0; }
bool isByReference(const ParameterDescription& p) { return p.isOut(); }

// A declared VT_EMPTY, VT_VOID or VT_HRESULT result makes a described call print `ok` instead of
// `result = ...`.
bool hasResult(VARTYPE type) { return type != VT_EMPTY && type != VT_VOID && type != VT_HRESULT; }

// The names of the parameters a caller gives, for messages.
std::string parameterList(const MemberDescription& member) {
  std::string list;
  for (const ParameterDescription& p : member.parameters) {
    // Return-value and out-only parameters are skipped, matching the words a command must give;
    // for f(a, out b, retval c) the list is `a`.
    if (p.isRetval() || isOutOnly(p)) continue;
    if (!list.empty()) list += ", ";
    list += p.name;
  }
  return list;
}

// countText(2, "argument", "arguments") gives `2 arguments`, and a count of 1 gives the singular.
std::string countText(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A VARIANT of type `type` holding zero (or a null string or object).
com::Variant zeroOf(VARTYPE type) {
  VARIANT v;
  VariantInit(&v);
  // Zeroing the eight-byte double clears the storage the numeric members and a pointer share, so a
  // string or object of this type starts null.
  v.dblVal = 0;
  v.vt = type;
  return com::Variant::attach(v);
}

Failure exceptionFailure(EXCEPINFO& exception) {
  // The deferred fill-in runs first so that scode and the description are filled in before they
  // are read.
  if (exception.pfnDeferredFillIn) (void)exception.pfnDeferredFillIn(&exception);
  HRESULT code = exception.scode;
  // With no scode, a nonzero wCode is turned into a failure code; with neither, the generic
  // DISP_E_EXCEPTION stands.
  if (code == S_OK) code = exception.wCode != 0 ? hresultFromBits(0x80040000u | exception.wCode)
                                                : DISP_E_EXCEPTION;
  std::string description = com::bstrToUtf8(exception.bstrDescription);
  if (description.empty()) description = com::describeHresult(code);
  // The EXCEPINFO's contents and the thread's error information are both cleared so that neither
  // carries into a later command's failure.
  com::clearExcepInfo(exception);
  com::clearErrorInfo();
  return {code, description};
}

}  // namespace

MemberCaller::MemberCaller(com::ComPtr<IDispatch> object, const com::InterfaceDescription* iface,
                           const com::TypeLibrary* library, Output& output)
    : object_(std::move(object)), interface_(iface), library_(library), output_(output) {}

void MemberCaller::get(const std::string& name, const std::vector<Word>& arguments) {
  run(name, Command::Get, arguments);
}

void MemberCaller::put(const std::string& name, const std::vector<Word>& arguments) {
  run(name, Command::Put, arguments);
}

void MemberCaller::call(const std::string& name, const std::vector<Word>& arguments) {
  run(name, Command::Call, arguments);
}

const MemberDescription* MemberCaller::resolve(const std::string& name, Command command,
                                               std::size_t wordCount, MemberDescription& synthetic,
                                               Failure& failure) {
  // Without type information the ID comes from the object itself and the description is made to
  // fit the command: `call Add 1 2` gives a method with VARIANT parameters Argument1 and
  // Argument2, so run()'s count check always passes.
  if (!interface_) {
    std::u16string wide = com::utf8ToUtf16(name);
    LPOLESTR names[] = {wide.data()};
    DISPID id = DISPID_UNKNOWN;
    const HRESULT hr = object_->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    if (FAILED(hr)) {
      failure = hr == DISP_E_UNKNOWNNAME ? Failure{hr, "unknown name " + quoteText(name)}
                                         : failureFromErrorInfo(hr);
      return nullptr;
    }
    synthetic = MemberDescription{.name = name, .id = id};
    synthetic.kind = command == Command::Get   ? MemberKind::PropertyGet
                     : command == Command::Put ? MemberKind::PropertyPut
                                               : MemberKind::Method;
    for (std::size_t i = 0; i < wordCount; ++i)
      synthetic.parameters.push_back({"Argument" + std::to_string(i + 1), VT_VARIANT});
    synthetic.resultType = command == Command::Put ? VT_EMPTY : VT_VARIANT;
    return &synthetic;
  }

  const MemberDescription* member = nullptr;
  switch (command) {
    case Command::Get: member = interface_->find(name, MemberKind::PropertyGet); break;
    case Command::Put:
      member = interface_->find(name, MemberKind::PropertyPut);
      // A property that has only a by-reference setter can still be put; run() then invokes it
      // with DISPATCH_PROPERTYPUTREF.
      if (!member) member = interface_->find(name, MemberKind::PropertyPutRef);
      break;
    case Command::Call: member = interface_->find(name, MemberKind::Method); break;
  }
  if (member) return member;

  // No member of the command's kind exists, so the other kinds choose the message. The method
  // branch is reached only for get or put, since call would already have found it.
  const MemberDescription* method = interface_->find(name, MemberKind::Method);
  const bool readable = interface_->find(name, MemberKind::PropertyGet) != nullptr;
  const bool writable = interface_->find(name, MemberKind::PropertyPut) ||
                        interface_->find(name, MemberKind::PropertyPutRef);
  if (!method && !readable && !writable) {
    failure = {DISP_E_UNKNOWNNAME, interface_->name + " has no member named " + quoteText(name)};
  } else if (method) {
    failure = {DISP_E_MEMBERNOTFOUND, method->name + " is a method: use call"};
  } else if (command == Command::Call) {
    failure = {DISP_E_MEMBERNOTFOUND, name + " is a property: use get or put"};
  } else if (command == Command::Get) {
    failure = {DISP_E_MEMBERNOTFOUND, name + " cannot be read"};
  } else {
    failure = {DISP_E_MEMBERNOTFOUND, name + " is read-only"};
  }
  return nullptr;
}

void MemberCaller::run(const std::string& name, Command command, const std::vector<Word>& words) {
  Failure failure;
  MemberDescription synthetic;
  const MemberDescription* member = resolve(name, command, words.size(), synthetic, failure);
  if (!member) {
    output_.line(errorLine(failure));
    return;
  }
  // The synthetic description lives in this frame, so comparing addresses tells whether the member
  // came from type information.
  const bool described = member != &synthetic;
  const std::vector<ParameterDescription>& parameters = member->parameters;

  // Each parameter that is neither retval nor out-only takes one word; `put Color 5` on a plain
  // property has one such parameter, its value.
  std::size_t wanted = 0;
  for (const ParameterDescription& p : parameters)
    if (!p.isRetval() && !isOutOnly(p)) ++wanted;
  if (words.size() != wanted) {
    std::string text = member->name + " takes ";
    if (command == Command::Put && wanted == 1) text += "one value";
    else if (wanted == 0) text += "no arguments";
    else text += countText(wanted, "argument", "arguments") + " (" + parameterList(*member) + ")";
    text += ", " + std::to_string(words.size()) + " given";
    output_.line(errorLine({DISP_E_BADPARAMCOUNT, text}));
    return;
  }

  // One value per parameter: in arguments as values, out and in-out ones as
  // the storage their by-reference arguments point at. The vector is never
  // resized, so those pointers stay valid.
  std::vector<com::Variant> values(parameters.size());
  std::vector<std::size_t> passed;  // parameter index of each argument, in order
  std::size_t word = 0;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const ParameterDescription& p = parameters[i];
    if (p.isRetval()) continue;
    passed.push_back(i);
    // Masking drops VT_BYREF and the array bits to pick the zero an out-only parameter starts
    // with, while parsing still gets the full declared type.
    const VARTYPE type = p.type & VT_TYPEMASK;
    if (isOutOnly(p)) {
      // An out-only VARIANT starts empty and any other out-only type starts as a zero of its type;
      // neither consumes a word.
      values[i] = type == VT_VARIANT ? com::Variant() : zeroOf(type);
      continue;
    }
    std::string error;
    if (!parseArgument(words[word], p.type, p.typeName, library_, values[i], error)) {
      // A put's last parameter is the property's value.
      const bool putValue = command == Command::Put && i + 1 == parameters.size();
      const std::string what =
          putValue ? "value of " + member->name : "argument " + p.name + " of " + member->name;
      output_.line(errorLine({DISP_E_TYPEMISMATCH, what + ": " + error}));
      return;
    }
    // The word index advances only for parameters that took a word, which keeps the words aligned
    // with the parameters the caller gives.
    ++word;
  }

  // DISPPARAMS holds the arguments last-first; by-reference ones point into
  // `values`, the others are shallow copies that `values` keeps owning.
  std::vector<VARIANT> arguments(passed.size());
  for (std::size_t a = 0; a < passed.size(); ++a) {
    // The index a counts DISPPARAMS positions, so position 0 is the last passed parameter: with
    // passed {0, 2}, arguments[0] holds parameter 2.
    const std::size_t i = passed[passed.size() - 1 - a];
    VARIANT& slot = arguments[a];
    if (isByReference(parameters[i])) {
      VariantInit(&slot);
      const VARTYPE type = parameters[i].type & VT_TYPEMASK;
      slot.vt = VT_BYREF | type;
      // A non-VARIANT reference points at the start of the value union, which every scalar member
      // shares, so the callee writes straight into values[i].
      if (type == VT_VARIANT) slot.pvarVal = values[i].ptr();
      else slot.byref = &values[i].ptr()->lVal;
    } else {
      slot = values[i].get();
    }
  }
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
  WORD flags = DISPATCH_METHOD;
  if (command == Command::Get) flags = DISPATCH_PROPERTYGET;
  if (command == Command::Put) {
    flags = member->kind == MemberKind::PropertyPutRef ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
    // A put names its first DISPPARAMS slot, the last parameter and so the property's value, with
    // DISPID_PROPERTYPUT, as IDispatch property puts require.
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = arguments.empty() ? 0 : 1;
  }

  com::Variant result;
  EXCEPINFO exception{};
  // This starts out of range so that an Invoke that never sets it adds no argument name to the
  // message.
  UINT argumentError = static_cast<UINT>(-1);
  // The error information is cleared first so that failureFromErrorInfo reads only what this call
  // leaves.
  com::clearErrorInfo();
  const HRESULT hr = object_->Invoke(member->id, IID_NULL, 0, flags, &params,
                                     command == Command::Put ? nullptr : result.ptr(), &exception,
                                     &argumentError);
  if (FAILED(hr)) {
    if (hr == DISP_E_EXCEPTION) {
      failure = exceptionFailure(exception);
    } else {
      com::clearExcepInfo(exception);
      failure = failureFromErrorInfo(hr);
      // argumentError is a DISPPARAMS position counted last-first; with three passed parameters, 0
      // names the last of them.
      if ((hr == DISP_E_TYPEMISMATCH || hr == DISP_E_PARAMNOTFOUND || hr == DISP_E_OVERFLOW) &&
          argumentError < passed.size())
        failure.description += " (argument " +
                               parameters[passed[passed.size() - 1 - argumentError]].name + ")";
    }
    output_.line(errorLine(failure));
    return;
  }
  com::clearExcepInfo(exception);

  switch (command) {
    case Command::Get: output_.line(member->name + " = " + formatValue(result.get())); return;
    case Command::Put: output_.line("ok"); return;
    // A described call goes by its declared result type, while a synthetic one goes by whether the
    // object filled the result.
    case Command::Call:
      // One status line for every call, then the out parameters.
      if (described ? hasResult(member->effectiveResultType()) : result.type() != VT_EMPTY)
        output_.line("result = " + formatValue(result.get()));
      else
        output_.line("ok");
      // Every by-reference parameter, in-out ones included, prints its value after the call in
      // declared order.
      for (std::size_t i : passed)
        if (isByReference(parameters[i]))
          output_.line("out " + parameters[i].name + " = " + formatValue(values[i].get()));
      return;
  }
}

}  // namespace autocall
