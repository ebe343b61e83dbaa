// Dispatch by table: a class declares each automation member once, binding a
// member of its type library description (by name and kind) to the C++
// member function that implements it; one generic Invoke and GetIDsOfNames
// serve every class.
//
//   const com::DispatchTable<TestObject>& TestObject::dispatchTable() {
//     static const auto table = com::DispatchTable<TestObject>(library(), IID_ITestObject)
//         .get("Text", &TestObject::get_Text)
//         .put("Text", &TestObject::put_Text)
//         .method("Split", &TestObject::Split);
//     return table;
//   }
//
// Invoke's rules: the member is found by DISPID and the call's flags (a put
// or putref only as such; a method for DISPATCH_METHOD, a property get for
// DISPATCH_PROPERTYGET, either for both); arguments come in reverse order;
// a put's value is the named argument DISPID_PROPERTYPUT (no other named
// arguments are taken: DISP_E_NONAMEDARGS, DISP_E_PARAMNOTFOUND for a put
// without it); each in argument is coerced to its declared type with
// VariantChangeType (failure: DISP_E_TYPEMISMATCH, or DISP_E_OVERFLOW for a
// value out of range, with *puArgErr = its index in rgvarg); out and in-out
// arguments must be VT_BYREF | declared type or VT_BYREF | VT_VARIANT;
// booleans reach the member normalised and leave as -1 or 0; wrong count
// DISP_E_BADPARAMCOUNT; an unknown DISPID (or an unbound member)
// DISP_E_MEMBERNOTFOUND. The result (the retval parameter or the member's
// result) goes to pVarResult, which is overwritten without being cleared.
// An exception escaping the member, or a failure HRESULT it returns, gives
// DISP_E_EXCEPTION with EXCEPINFO filled (scode, source, description, help;
// for a returned failure the texts come from the error information the member
// left). Out arguments are written only when the member succeeded: an [out]
// BSTR or interface slot is overwritten, an in-out one has its old value freed.
//
// Binding errors (no such member, parameter types that do not fit the
// description) are reported by problems() and on standard error; such a
// member answers DISP_E_MEMBERNOTFOUND. Tests should check problems() and
// unboundMembers() for every class.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/dispatch_values.h"
#include "platform/com/type_info.h"
#include "platform/com/type_library.h"

namespace com {

// The VARIANT slots of one call: one per declared parameter, and the result.
class CallFrame {
 public:
  CallFrame(const MemberDescription& member);
  ~CallFrame();
  CallFrame(const CallFrame&) = delete;
  CallFrame& operator=(const CallFrame&) = delete;

  [[nodiscard]] const MemberDescription& member() const { return member_; }
  [[nodiscard]] VARIANT& slot(std::size_t i) { return slots_[i]; }
  [[nodiscard]] VARIANT& result() { return result_; }
  // The slot holds the caller's own value for the call (an in string of the
  // declared type): it is not cleared when the frame goes.
  // The first 64 slots can be lent; false for the others.
  bool borrowSlot(std::size_t i, const VARIANT& value);

 private:
  // Members take few parameters: their slots usually live in the frame.
  static constexpr std::size_t kInlineSlots = 6;
  const MemberDescription& member_;
  std::size_t count_;
  VARIANT inline_[kInlineSlots];
  std::vector<VARIANT> spilled_;
  VARIANT* slots_;
  std::uint64_t borrowed_ = 0;  // bit i: slot i is lent
  VARIANT result_;
};

// What a C++ parameter or result can stand for, for checking a binding.
struct ParameterShape {
  bool out = false;
  bool (*accepts)(VARTYPE) = nullptr;
};

class DispatchTableBase {
 public:
  using Call = std::function<HRESULT(void* object, CallFrame& frame, bool returnsHresult)>;

  [[nodiscard]] const TypeLibrary& library() const { return library_; }
  [[nodiscard]] const InterfaceDescription& description() const { return *interface_; }
  [[nodiscard]] const IID& interfaceId() const { return interface_->iid; }

  // Binding errors, one line each.
  [[nodiscard]] const std::vector<std::string>& problems() const { return problems_; }
  // Members of the description that no binding serves ("Name (property put)").
  [[nodiscard]] std::vector<std::string> unboundMembers() const;

  // Source named in EXCEPINFO and error information; "Library.Interface" unless set.
  void setErrorSource(std::string source) { errorSource_ = std::move(source); }
  [[nodiscard]] const std::string& errorSource() const { return errorSource_; }

  HRESULT getIDsOfNames(const IID& riid, LPOLESTR* names, UINT count, DISPID* ids) const;
  HRESULT getTypeInfo(UINT index, ITypeInfo** info) const;
  HRESULT invoke(void* object, const IID& riid, DISPID id, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* exception, UINT* argumentError) const;

 protected:
  DispatchTableBase(const TypeLibrary& library, const IID& iid);
  void bind(std::string_view name, MemberKind kind, std::vector<ParameterShape> parameters,
            bool resultVoid, bool resultMayBeHresult, bool (*resultAccepts)(VARTYPE), Call call);

 private:
  struct Binding {
    const MemberDescription* member = nullptr;
    Call call;
    bool returnsHresult = false;
  };

  [[nodiscard]] const Binding* findBinding(DISPID id, WORD flags) const;
  void problem(std::string text);

  const TypeLibrary& library_;
  const InterfaceDescription* interface_;
  std::vector<Binding> bindings_;
  std::vector<std::string> problems_;
  std::string errorSource_;
};

template <class T>
class DispatchTable : public DispatchTableBase {
 public:
  DispatchTable(const TypeLibrary& library, const IID& iid) : DispatchTableBase(library, iid) {}

  // A method (or, for an event sink, an event) of the description.
  template <class C, class R, class... A>
  DispatchTable& method(std::string_view name, R (C::*fn)(A...)) {
    return add(name, MemberKind::Method, fn);
  }
  template <class C, class R, class... A>
  DispatchTable& method(std::string_view name, R (C::*fn)(A...) const) {
    return add(name, MemberKind::Method, fn);
  }
  template <class C, class R, class... A>
  DispatchTable& get(std::string_view name, R (C::*fn)(A...)) {
    return add(name, MemberKind::PropertyGet, fn);
  }
  template <class C, class R, class... A>
  DispatchTable& get(std::string_view name, R (C::*fn)(A...) const) {
    return add(name, MemberKind::PropertyGet, fn);
  }
  template <class C, class R, class... A>
  DispatchTable& put(std::string_view name, R (C::*fn)(A...)) {
    return add(name, MemberKind::PropertyPut, fn);
  }
  template <class C, class R, class... A>
  DispatchTable& putRef(std::string_view name, R (C::*fn)(A...)) {
    return add(name, MemberKind::PropertyPutRef, fn);
  }

  HRESULT invoke(T* object, const IID& riid, DISPID id, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* exception, UINT* argumentError) const {
    return DispatchTableBase::invoke(static_cast<void*>(object), riid, id, flags, params, result,
                                     exception, argumentError);
  }

 private:
  template <class Fn, class R, class... A>
  static HRESULT call(Fn fn, void* object, CallFrame& frame, bool returnsHresult) {
    return callWith<Fn, R, A...>(fn, *static_cast<T*>(object), frame, returnsHresult,
                                 std::index_sequence_for<A...>{});
  }

  template <class Fn, class R, class... A, std::size_t... I>
  static HRESULT callWith(Fn fn, T& self, CallFrame& frame, bool returnsHresult,
                          std::index_sequence<I...>) {
    // Each argument reads its slot; out arguments write back when they go.
    std::tuple<dispatch_detail::Argument<A>...> args{frame.slot(I)...};
    (void)args;
    if constexpr (std::is_void_v<R>) {
      (self.*fn)(std::get<I>(args).get()...);
      return S_OK;
    } else {
      auto value = (self.*fn)(std::get<I>(args).get()...);
      if constexpr (dispatch_detail::Result<R>::kMayBeHresult) {
        if (returnsHresult) return value;
      }
      using Value = typename dispatch_detail::Result<R>::Value;
      dispatch_detail::ValueTraits<Value>::give(frame.result(), std::move(value));
      return S_OK;
    }
  }

  template <class Fn, class R, class... A>
  DispatchTable& addWith(std::string_view name, MemberKind kind, Fn fn) {
    std::vector<ParameterShape> shapes{
        ParameterShape{dispatch_detail::Argument<A>::kOut, &dispatch_detail::Argument<A>::accepts}...};
    using ResultInfo = dispatch_detail::Result<R>;
    bind(name, kind, std::move(shapes), ResultInfo::kVoid, ResultInfo::kMayBeHresult,
         &ResultInfo::accepts, [fn](void* object, CallFrame& frame, bool returnsHresult) {
           return call<Fn, R, A...>(fn, object, frame, returnsHresult);
         });
    return *this;
  }

  template <class C, class R, class... A>
  DispatchTable& add(std::string_view name, MemberKind kind, R (C::*fn)(A...)) {
    static_assert(std::is_base_of_v<C, T>, "bind members of the class or of its interfaces");
    return addWith<R (C::*)(A...), R, A...>(name, kind, fn);
  }
  template <class C, class R, class... A>
  DispatchTable& add(std::string_view name, MemberKind kind, R (C::*fn)(A...) const) {
    static_assert(std::is_base_of_v<C, T>, "bind members of the class or of its interfaces");
    return addWith<R (C::*)(A...) const, R, A...>(name, kind, fn);
  }
};

// IDispatch (or a dual interface `Interface` derived from it) served by
// Derived's table: Derived provides
//   static const com::DispatchTable<Derived>& dispatchTable();
// QueryInterface also answers the description's IID with this pointer, so a
// dispinterface IID gives the IDispatch.
template <class Derived, class Interface = IDispatch>
class DispatchImpl : public Interface {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    return Derived::dispatchTable().getTypeInfo(index, info);
  }
  HRESULT GetIDsOfNames(const IID& riid, LPOLESTR* names, UINT count, LCID,
                        DISPID* ids) override {
    return Derived::dispatchTable().getIDsOfNames(riid, names, count, ids);
  }
  HRESULT Invoke(DISPID id, const IID& riid, LCID, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override {
    return Derived::dispatchTable().invoke(static_cast<Derived*>(this), riid, id, flags, params,
                                           result, exception, argumentError);
  }
  [[nodiscard]] bool answersInterface(const IID& iid) const {
    return iid == Derived::dispatchTable().interfaceId();
  }

 protected:
  ~DispatchImpl() = default;
};

}  // namespace com
