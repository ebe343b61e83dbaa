// Container-side wrapper of a Keyhive control: its properties and methods
// called by DISPID through the control's IDispatch, with 8-bit (UTF-8) text in
// and out. The wrapper holds one reference to the control.
//
// A call that fails (no control, a failing Invoke, a result of an unexpected
// type) gives the member's "nothing" result (empty text, false, 0) and leaves
// its HRESULT in lastResult(); a call that succeeds sets lastResult() to S_OK.
// Single-threaded, like the control.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/variant.h"

namespace keyhive {

class KeyhiveWrapper {
 public:
  KeyhiveWrapper() = default;
  explicit KeyhiveWrapper(IDispatch* control) : control_(control) {}

  void attach(IDispatch* control) { control_ = com::ComPtr<IDispatch>(control); }
  void release() { control_.reset(); }
  [[nodiscard]] IDispatch* control() const { return control_.get(); }
  [[nodiscard]] HRESULT lastResult() const { return lastResult_; }

  // Generic calls. Arguments are given in declaration order.
  [[nodiscard]] HRESULT getProperty(DISPID id, com::Variant& value);
  [[nodiscard]] HRESULT setProperty(DISPID id, const com::Variant& value);
  [[nodiscard]] HRESULT invoke(DISPID id, const std::vector<com::Variant>& arguments,
                               com::Variant* result = nullptr);

  // Properties.
  [[nodiscard]] std::string IniFile();
  void SetIniFile(std::string_view value);
  [[nodiscard]] std::string Root();
  void SetRoot(std::string_view value);
  [[nodiscard]] bool EnableAddNode();
  void SetEnableAddNode(bool value);
  [[nodiscard]] bool EnableDeleteNode();
  void SetEnableDeleteNode(bool value);
  [[nodiscard]] bool EnableAddTag();
  void SetEnableAddTag(bool value);
  [[nodiscard]] bool EnableDeleteTag();
  void SetEnableDeleteTag(bool value);
  [[nodiscard]] bool AllowEditTag();
  void SetAllowEditTag(bool value);
  [[nodiscard]] LONG RootImage();
  void SetRootImage(LONG value);
  [[nodiscard]] LONG ShowMode();
  void SetShowMode(LONG value);

  // Methods.
  [[nodiscard]] std::string Browse(std::string_view root);
  bool DeleteTag(std::string_view tagPath);
  [[nodiscard]] std::string GetString(std::string_view tagPath, std::string_view defaultValue);
  bool SetString(std::string_view tagPath, std::string_view value);
  [[nodiscard]] bool GetBool(std::string_view tagPath, bool defaultValue);
  bool SetBool(std::string_view tagPath, bool value);
  [[nodiscard]] LONG GetInt(std::string_view tagPath, LONG defaultValue);
  [[nodiscard]] float GetFloat(std::string_view tagPath, float defaultValue);
  bool SetFloat(std::string_view tagPath, float value);
  bool SetInt(std::string_view tagPath, LONG value);
  [[nodiscard]] bool Exists(std::string_view tagPath);
  [[nodiscard]] bool IsBool(std::string_view tagPath);
  [[nodiscard]] bool IsFloat(std::string_view tagPath);
  [[nodiscard]] bool IsInt(std::string_view tagPath);
  [[nodiscard]] bool IsString(std::string_view tagPath);
  bool DeleteNode(std::string_view nodePath);
  bool AddNode(std::string_view nodePath);
  void AboutBox();

 private:
  [[nodiscard]] std::string textProperty(DISPID id);
  [[nodiscard]] bool boolProperty(DISPID id);
  [[nodiscard]] LONG longProperty(DISPID id);
  void putProperty(DISPID id, const com::Variant& value);
  using Arguments = std::initializer_list<com::Variant>;
  [[nodiscard]] HRESULT invokeWith(DISPID id, const com::Variant* arguments, std::size_t count, com::Variant* result);
  // Calls a method and converts its result to `type`; false when either failed.
  bool call(DISPID id, Arguments arguments, VARTYPE type, com::Variant& result);
  [[nodiscard]] bool boolMethod(DISPID id, Arguments arguments);
  [[nodiscard]] std::string textMethod(DISPID id, Arguments arguments);

  com::ComPtr<IDispatch> control_;
  HRESULT lastResult_ = S_OK;
};

}  // namespace keyhive
