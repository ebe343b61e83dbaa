// IUnknown, the root of every interface, in the slot order callers compiled
// against this interface expect (QueryInterface, AddRef, Release), and ComPtr, the owning smart pointer.
//
// Each interface class names its identifier with a static interfaceId() and
// its base with BaseInterface, so objects can answer QueryInterface from their
// list of interfaces and ComPtr can query without spelling IIDs.
// Interfaces have protected destructors: objects go away through Release only.
#pragma once
#include <cstddef>
#include <utility>

#include "platform/com/guid.h"
#include "platform/com/hresult.h"

inline constexpr IID IID_IUnknown{0x00000000, 0x0000, 0x0000,
                                  {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IUnknown {
 public:
  using BaseInterface = void;
  static const IID& interfaceId() { return IID_IUnknown; }

  // S_OK and an added reference in *object, or E_NOINTERFACE and *object null.
  virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

namespace com {

// Holds one reference to an interface and releases it.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Adds a reference of its own to `p`.
  explicit ComPtr(T* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.p_) {}
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(const ComPtr& other) {
    ComPtr copy(other);
    std::swap(p_, copy.p_);
    return *this;
  }
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      reset();
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }
  ~ComPtr() { reset(); }

  // Takes over a reference the caller owns (no AddRef).
  [[nodiscard]] static ComPtr adopt(T* p) {
    ComPtr c;
    c.p_ = p;
    return c;
  }

  [[nodiscard]] T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

  // Gives up the reference; the caller releases it.
  [[nodiscard]] T* detach() { return std::exchange(p_, nullptr); }
  void reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  // Releases the current reference and returns the slot for an out parameter.
  [[nodiscard]] T** put() {
    reset();
    return &p_;
  }
  [[nodiscard]] void** putVoid() { return reinterpret_cast<void**>(put()); }

  // Queries for interface U (by U::interfaceId()); null when not supported.
  template <class U>
  [[nodiscard]] ComPtr<U> query() const {
    ComPtr<U> result;
    if (p_) p_->QueryInterface(U::interfaceId(), result.putVoid());
    return result;
  }

  friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.p_ == b.p_; }

 private:
  T* p_ = nullptr;
};

// Queries `object` for U; null when `object` is null or lacks U.
template <class U, class T>
[[nodiscard]] ComPtr<U> queryInterface(T* object) {
  ComPtr<U> result;
  if (object) object->QueryInterface(U::interfaceId(), result.putVoid());
  return result;
}

}  // namespace com
