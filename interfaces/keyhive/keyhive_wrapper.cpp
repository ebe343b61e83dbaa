/*
 * Drives a Keyhive control through its IDispatch by DISPID. Every typed member funnels into one of
 * three generic calls: property gets go through getProperty, puts go through setProperty with the
 * named DISPID_PROPERTYPUT argument, and methods go through invokeWith, which reverses the
 * arguments into DISPPARAMS order. The private helpers between them convert the VARIANT result to
 * text, a bool or a LONG, or to an asked VARTYPE through call. Each path writes the HRESULT of its
 * latest step into lastResult_, the one state the members share besides the control reference.
 */
#include "interfaces/keyhive/keyhive_wrapper.h"

#include "interfaces/keyhive/keyhive_dispids.h"

namespace keyhive {
namespace {

// Small builders that turn the wrapper's C++ inputs into the Variants the control receives as
// arguments or put values.
com::Variant text(std::string_view value) { return com::Variant::fromString(value); }
com::Variant boolean(bool value) { return com::Variant::fromBool(value); }
com::Variant number(LONG value) { return com::Variant::fromLong(value); }

// Reads a converted result; the caller checked the type.
bool asBool(const com::Variant& v) { return v.get().boolVal != VARIANT_FALSE; }

}  // namespace

// Clears value first, so a failure, including the missing-control case, leaves it empty rather
// than holding an older result. A get takes no arguments, so DISPPARAMS is empty and Invoke writes
// straight into value.ptr().
HRESULT KeyhiveWrapper::getProperty(DISPID id, com::Variant& value) {
  value.clear();
  if (!control_) return lastResult_ = E_POINTER;
  DISPPARAMS params{nullptr, nullptr, 0, 0};
  EXCEPINFO exception{};
  UINT argumentError = 0;
  lastResult_ = control_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &params, value.ptr(),
                                 &exception, &argumentError);
  // Runs after every Invoke, failed or not, so nothing the callee put into exception outlives the
  // call.
  com::clearExcepInfo(exception);
  return lastResult_;
}

// IDispatch requires a put's value to be its single argument, named DISPID_PROPERTYPUT, which is
// why cNamedArgs and cArgs are both 1. The local copy gives DISPPARAMS the non-const VARIANT it
// points at, leaving the caller's value untouched.
HRESULT KeyhiveWrapper::setProperty(DISPID id, const com::Variant& value) {
  if (!control_) return lastResult_ = E_POINTER;
  com::Variant argument(value);
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{argument.ptr(), &named, 1, 1};
  EXCEPINFO exception{};
  UINT argumentError = 0;
  lastResult_ = control_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr,
                                 &exception, &argumentError);
  com::clearExcepInfo(exception);
  return lastResult_;
}

// Public form of invokeWith for a vector of arguments; an empty vector gives a call with no
// arguments.
HRESULT KeyhiveWrapper::invoke(DISPID id, const std::vector<com::Variant>& arguments, com::Variant* result) {
  return invokeWith(id, arguments.data(), arguments.size(), result);
}

// Clears the result before anything else, so even a missing control leaves it empty.
HRESULT KeyhiveWrapper::invokeWith(DISPID id, const com::Variant* arguments, std::size_t count, com::Variant* result) {
  if (result) result->clear();
  if (!control_) return lastResult_ = E_POINTER;
  // DISPPARAMS carries the arguments last first; the members take few, so
  // they are laid out on the stack (shallow copies, the callee borrows them).
  constexpr std::size_t kInline = 4;
  VARIANT inlineArguments[kInline];
  std::vector<VARIANT> spilled;
  VARIANT* reversed = inlineArguments;
  // Up to four arguments fit the stack array. A fifth spills all of them into the vector, so
  // reversed always points at one contiguous block of count entries.
  if (count > kInline) {
    spilled.resize(count);
    reversed = spilled.data();
  }
  // Example: GetString(tagPath, defaultValue) gives reversed[0] = defaultValue and reversed[1] =
  // tagPath, the last-first order IDispatch expects.
  for (std::size_t i = 0; i < count; ++i) reversed[i] = arguments[count - 1 - i].get();
  // All arguments are positional, so no named DISPIDs are passed; with no arguments rgvarg is null
  // rather than pointing at the unused array.
  DISPPARAMS params{count == 0 ? nullptr : reversed, nullptr, static_cast<UINT>(count), 0};
  EXCEPINFO exception{};
  UINT argumentError = 0;
  lastResult_ = control_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                 result ? result->ptr() : nullptr, &exception, &argumentError);
  com::clearExcepInfo(exception);
  return lastResult_;
}

// If the get fails, lastResult_ already holds its HRESULT and the text stays empty. If the get
// succeeds but the value is not text, the result becomes DISP_E_TYPEMISMATCH.
std::string KeyhiveWrapper::textProperty(DISPID id) {
  com::Variant value;
  std::string out;
  if (SUCCEEDED(getProperty(id, value)) && !value.toString(out)) lastResult_ = DISP_E_TYPEMISMATCH;
  return out;
}

bool KeyhiveWrapper::boolProperty(DISPID id) {
  com::Variant value;
  bool out = false;
  if (SUCCEEDED(getProperty(id, value)) && !value.toBool(out)) lastResult_ = DISP_E_TYPEMISMATCH;
  return out;
}

// Resets out to 0 after a failed conversion, so whatever the conversion left in it is never
// returned.
LONG KeyhiveWrapper::longProperty(DISPID id) {
  com::Variant value;
  LONG out = 0;
  if (SUCCEEDED(getProperty(id, value)) && !value.toLong(out)) {
    lastResult_ = DISP_E_TYPEMISMATCH;
    out = 0;
  }
  return out;
}

// Discards the HRESULT because the typed setters return void; callers read it from lastResult().
void KeyhiveWrapper::putProperty(DISPID id, const com::Variant& value) { (void)setProperty(id, value); }

// Example: GetInt answered with VT_BSTR "not a number". The types differ, changeType to VT_I4
// fails, its HRESULT goes to lastResult_, and GetInt falls back to its default.
bool KeyhiveWrapper::call(DISPID id, Arguments arguments, VARTYPE type, com::Variant& result) {
  com::Variant raw;
  if (FAILED(invokeWith(id, arguments.begin(), arguments.size(), &raw))) return false;
  // A result of the asked type is taken as it is (a conversion would copy it).
  if (raw.get().vt == type) {
    result = std::move(raw);
    return true;
  }
  const HRESULT hr = raw.changeType(type, result);
  if (FAILED(hr)) {
    lastResult_ = hr;
    return false;
  }
  return true;
}

// False either when the call or conversion failed or when the control answered false; only
// lastResult() tells the two apart.
bool KeyhiveWrapper::boolMethod(DISPID id, Arguments arguments) {
  com::Variant result;
  return call(id, arguments, VT_BOOL, result) && asBool(result);
}

// Empty text on any failure; otherwise the BSTR, guaranteed by call to be VT_BSTR, is converted to
// UTF-8.
std::string KeyhiveWrapper::textMethod(DISPID id, Arguments arguments) {
  com::Variant result;
  if (!call(id, arguments, VT_BSTR, result)) return {};
  return com::bstrToUtf8(result.get().bstrVal);
}

// The typed property accessors. Getters pass through textProperty, boolProperty or longProperty,
// and setters wrap the value with text, boolean or number before putProperty.
std::string KeyhiveWrapper::IniFile() { return textProperty(DISPID_IniFile); }
void KeyhiveWrapper::SetIniFile(std::string_view value) { putProperty(DISPID_IniFile, text(value)); }
std::string KeyhiveWrapper::Root() { return textProperty(DISPID_Root); }
void KeyhiveWrapper::SetRoot(std::string_view value) { putProperty(DISPID_Root, text(value)); }
bool KeyhiveWrapper::EnableAddNode() { return boolProperty(DISPID_EnableAddNode); }
void KeyhiveWrapper::SetEnableAddNode(bool value) { putProperty(DISPID_EnableAddNode, boolean(value)); }
bool KeyhiveWrapper::EnableDeleteNode() { return boolProperty(DISPID_EnableDeleteNode); }
void KeyhiveWrapper::SetEnableDeleteNode(bool value) { putProperty(DISPID_EnableDeleteNode, boolean(value)); }
bool KeyhiveWrapper::EnableAddTag() { return boolProperty(DISPID_EnableAddTag); }
void KeyhiveWrapper::SetEnableAddTag(bool value) { putProperty(DISPID_EnableAddTag, boolean(value)); }
bool KeyhiveWrapper::EnableDeleteTag() { return boolProperty(DISPID_EnableDeleteTag); }
void KeyhiveWrapper::SetEnableDeleteTag(bool value) { putProperty(DISPID_EnableDeleteTag, boolean(value)); }
bool KeyhiveWrapper::AllowEditTag() { return boolProperty(DISPID_AllowEditTag); }
void KeyhiveWrapper::SetAllowEditTag(bool value) { putProperty(DISPID_AllowEditTag, boolean(value)); }
LONG KeyhiveWrapper::RootImage() { return longProperty(DISPID_RootImage); }
void KeyhiveWrapper::SetRootImage(LONG value) { putProperty(DISPID_RootImage, number(value)); }
LONG KeyhiveWrapper::ShowMode() { return longProperty(DISPID_ShowMode); }
void KeyhiveWrapper::SetShowMode(LONG value) { putProperty(DISPID_ShowMode, number(value)); }

// Each method wrapper lists its arguments in declaration order; invokeWith reverses them.
std::string KeyhiveWrapper::Browse(std::string_view root) { return textMethod(DISPID_Browse, {text(root)}); }

bool KeyhiveWrapper::DeleteTag(std::string_view tagPath) { return boolMethod(DISPID_DeleteTag, {text(tagPath)}); }

std::string KeyhiveWrapper::GetString(std::string_view tagPath, std::string_view defaultValue) {
  return textMethod(DISPID_GetString, {text(tagPath), text(defaultValue)});
}

bool KeyhiveWrapper::SetString(std::string_view tagPath, std::string_view value) {
  return boolMethod(DISPID_SetString, {text(tagPath), text(value)});
}

// Unlike boolMethod, a failed call gives back the caller's defaultValue, not false.
bool KeyhiveWrapper::GetBool(std::string_view tagPath, bool defaultValue) {
  com::Variant result;
  if (!call(DISPID_GetBool, {text(tagPath), boolean(defaultValue)}, VT_BOOL, result)) return defaultValue;
  return asBool(result);
}

bool KeyhiveWrapper::SetBool(std::string_view tagPath, bool value) {
  return boolMethod(DISPID_SetBool, {text(tagPath), boolean(value)});
}

// Reading lVal is valid because call only succeeds once the result is VT_I4.
LONG KeyhiveWrapper::GetInt(std::string_view tagPath, LONG defaultValue) {
  com::Variant result;
  if (!call(DISPID_GetInt, {text(tagPath), number(defaultValue)}, VT_I4, result)) return defaultValue;
  return result.get().lVal;
}

// Same fallback as GetInt, converting to VT_R4 and returning the caller's default on failure.
float KeyhiveWrapper::GetFloat(std::string_view tagPath, float defaultValue) {
  com::Variant result;
  if (!call(DISPID_GetFloat, {text(tagPath), com::Variant::fromFloat(defaultValue)}, VT_R4, result))
    return defaultValue;
  return result.get().fltVal;
}

bool KeyhiveWrapper::SetFloat(std::string_view tagPath, float value) {
  return boolMethod(DISPID_SetFloat, {text(tagPath), com::Variant::fromFloat(value)});
}

bool KeyhiveWrapper::SetInt(std::string_view tagPath, LONG value) {
  return boolMethod(DISPID_SetInt, {text(tagPath), number(value)});
}

bool KeyhiveWrapper::Exists(std::string_view tagPath) { return boolMethod(DISPID_Exists, {text(tagPath)}); }
bool KeyhiveWrapper::IsBool(std::string_view tagPath) { return boolMethod(DISPID_IsBool, {text(tagPath)}); }
bool KeyhiveWrapper::IsFloat(std::string_view tagPath) { return boolMethod(DISPID_IsFloat, {text(tagPath)}); }
bool KeyhiveWrapper::IsInt(std::string_view tagPath) { return boolMethod(DISPID_IsInt, {text(tagPath)}); }
bool KeyhiveWrapper::IsString(std::string_view tagPath) { return boolMethod(DISPID_IsString, {text(tagPath)}); }

bool KeyhiveWrapper::DeleteNode(std::string_view nodePath) {
  return boolMethod(DISPID_DeleteNode, {text(nodePath)});
}

bool KeyhiveWrapper::AddNode(std::string_view nodePath) { return boolMethod(DISPID_AddNode, {text(nodePath)}); }

// No arguments and no result slot; the outcome is only visible in lastResult().
void KeyhiveWrapper::AboutBox() { (void)invokeWith(DISPID_AboutBox, nullptr, 0, nullptr); }

}  // namespace keyhive
