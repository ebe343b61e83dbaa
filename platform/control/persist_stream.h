// IPersistStreamInit: how a container keeps a control's properties in a
// stream and gives them back. GetClassID names the control's class; InitNew
// makes a new control (reset values); Load reads the properties from the
// stream's current position; Save writes them there (clearing the modified
// flag when asked); IsDirty is S_OK when modified, S_FALSE when not;
// GetSizeMax gives the bytes a Save would write now.
//
// StreamByteSource and StreamByteSink connect an IStream to the property
// exchange (prop_exchange.h).
#pragma once
#include "platform/com/stream.h"
#include "platform/com/unknown.h"
#include "platform/control/prop_exchange.h"

// The published identifier of IPersistStreamInit.
inline constexpr IID IID_IPersistStreamInit{0x7FD52380, 0x4E07, 0x101B,
                                            {0xAE, 0x2D, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13}};

class IPersistStreamInit : public IUnknown {
 public:
  using BaseInterface = IUnknown;
  static const IID& interfaceId() { return IID_IPersistStreamInit; }

  virtual HRESULT GetClassID(CLSID* clsid) = 0;
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(IStream* stream) = 0;
  virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
  virtual HRESULT GetSizeMax(ULONGLONG* size) = 0;
  virtual HRESULT InitNew() = 0;

 protected:
  ~IPersistStreamInit() = default;
};

namespace control {

// Reads exactly the asked bytes from a stream; fewer bytes, or a failing
// Read, fail the read.
class StreamByteSource : public PropertyByteSource {
 public:
  explicit StreamByteSource(IStream& stream) : stream_(stream) {}
  [[nodiscard]] bool read(void* data, std::size_t size) override;

 private:
  IStream& stream_;
};

class StreamByteSink : public PropertyByteSink {
 public:
  explicit StreamByteSink(IStream& stream) : stream_(stream) {}
  [[nodiscard]] bool write(const void* data, std::size_t size) override;

 private:
  IStream& stream_;
};

}  // namespace control
