// IClassFactory, in the slot order callers compiled against this interface
// expect (CreateInstance, LockServer), and
// ClassFactory, the factory every class of an in-process server uses: it
// makes a new object per request through the class's creation function.
// Aggregation is not supported (CLASS_E_NOAGGREGATION). LockServer holds the
// library's lock count, which DllCanUnloadNow reads.
#pragma once
#include "platform/com/object.h"
#include "platform/com/unknown.h"

inline constexpr IID IID_IClassFactory{0x00000001, 0x0000, 0x0000,
                                       {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IClassFactory : public IUnknown {
 public:
  using BaseInterface = IUnknown;
  static const IID& interfaceId() { return IID_IClassFactory; }

  virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};

namespace com {

// Makes a new object and gives its interface `iid` (for example
// &MyObject::createInstance<>).
using CreateFunction = HRESULT (*)(const IID& iid, void** object);

class ClassFactory final : public ComObject<ClassFactory, IClassFactory> {
 public:
  explicit ClassFactory(CreateFunction create) : create_(create) {}

  HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override;
  HRESULT LockServer(BOOL lock) override;

  // A factory object does not keep its library loaded by itself.
  static constexpr bool kCountsForServer = false;

 private:
  CreateFunction create_;
};

}  // namespace com
