// ComObject: the base of every object this layer implements. It keeps the
// reference count and answers QueryInterface from the object's list of
// interfaces, following the published rules:
//  - IUnknown always gives the same pointer (the first listed interface's),
//    so two pointers name one object exactly when their IUnknowns are equal;
//  - an interface listed here, or any base interface of one, is found from
//    every other one (reflexive, symmetric, transitive);
//  - success adds a reference; failure gives E_NOINTERFACE and a null pointer.
// A listed class may also answer identifiers it decides at run time by
// providing `bool answersInterface(const IID&) const` (a dispinterface
// answers its own IID with its IDispatch pointer). The object class itself
// may provide `void* queryOtherInterface(const IID&)`, asked last, returning
// one of its listed interfaces or null (an event sink answers the event
// interface it was made for with its IDispatch).
//
// Objects are created with create() / createInstance() (reference count
// starts at one for the caller) and deleted by the last Release. Every live
// object counts for its library's DllCanUnloadNow, unless the class declares
// `static constexpr bool kCountsForServer = false` (class factories do).
// Single-threaded: the count is not atomic.
#pragma once
#include <concepts>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/com/error_info.h"
#include "platform/com/unknown.h"

namespace com {

// Live-object count of the library this copy of the layer is linked into.
void noteObjectCreated();
void noteObjectDestroyed();

template <class Derived, class... Interfaces>
class ComObject : public Interfaces... {
  static_assert(sizeof...(Interfaces) > 0, "an object implements at least one interface");

 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    void* found = nullptr;
    if (iid == IID_IUnknown) {
      found = identity();
    } else {
      ((found = found ? found : findIn<Interfaces>(iid)), ...);
      if constexpr (requires(Derived& d) { { d.queryOtherInterface(iid) } -> std::same_as<void*>; }) {
        if (!found) found = static_cast<Derived*>(this)->queryOtherInterface(iid);
      }
    }
    if (!found) return E_NOINTERFACE;
    AddRef();
    *object = found;
    return S_OK;
  }

  ULONG AddRef() override { return ++references_; }

  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) {
      // Guards against a second delete if the destructor takes and drops a
      // reference of its own.
      references_ = 1;
      delete this;
    }
    return left;
  }

  // The object's identity: the IUnknown that QueryInterface gives.
  [[nodiscard]] IUnknown* identity() {
    return static_cast<IUnknown*>(static_cast<First*>(this));
  }

  // A new object in `out`; on failure the code (construction that threw, or a
  // failing initialize()) with the reason in the error information.
  template <class... Args>
  [[nodiscard]] static HRESULT make(ComPtr<Derived>& out, Args&&... args) {
    out.reset();
    Derived* object = nullptr;
    try {
      object = new Derived(std::forward<Args>(args)...);
    } catch (...) {
      CaughtError caught = describeCurrentException();
      return failWith(caught.code, IID_NULL, {}, caught.description);
    }
    ComPtr<Derived> owned(object);
    if constexpr (requires(Derived& d) { { d.initialize() } -> std::same_as<HRESULT>; }) {
      const HRESULT hr = owned->initialize();
      if (FAILED(hr)) return hr;
    }
    out = std::move(owned);
    return S_OK;
  }

  // A new object owned by the returned pointer; null when make() failed.
  template <class... Args>
  [[nodiscard]] static ComPtr<Derived> create(Args&&... args) {
    ComPtr<Derived> object;
    (void)make(object, std::forward<Args>(args)...);
    return object;
  }

  // make(), then the interface `iid` in *out.
  template <class... Args>
  [[nodiscard]] static HRESULT createInstance(const IID& iid, void** out, Args&&... args) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<Derived> object;
    const HRESULT hr = make(object, std::forward<Args>(args)...);
    if (FAILED(hr)) return hr;
    return object->QueryInterface(iid, out);
  }

 protected:
  ComObject() {
    if constexpr (countsForServer()) noteObjectCreated();
  }
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;
  virtual ~ComObject() {
    if constexpr (countsForServer()) noteObjectDestroyed();
  }

 private:
  using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;

  static constexpr bool countsForServer() {
    if constexpr (requires { Derived::kCountsForServer; })
      return Derived::kCountsForServer;
    else
      return true;
  }

  template <class I>
  static bool inChain(const IID& iid) {
    if constexpr (std::is_void_v<I>) {
      return false;
    } else {
      return iid == I::interfaceId() || inChain<typename I::BaseInterface>(iid);
    }
  }

  template <class I>
  void* findIn(const IID& iid) {
    I* self = static_cast<I*>(this);
    if constexpr (requires(const I& i) { { i.answersInterface(iid) } -> std::convertible_to<bool>; }) {
      if (self->answersInterface(iid)) return self;
    }
    return inChain<I>(iid) ? self : nullptr;
  }

  ULONG references_ = 0;
};

}  // namespace com
