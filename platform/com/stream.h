// IStream: a byte stream that the control frames persist properties through,
// reduced to what they need: Read, Write, Seek, SetSize and Stat (its size).
// This layer's own interface, with those members only. MemoryStream is
// the in-memory implementation: reads stop at the end (fewer bytes, S_OK),
// writes past the end extend it (a gap reads as zeros), seeking before the
// start fails with STG_E_INVALIDFUNCTION and leaves the position.
#pragma once
#include <vector>

#include "platform/com/object.h"
#include "platform/com/unknown.h"

inline constexpr IID IID_IStream{0x6E1C3A51, 0x0B7D, 0x4F0E,
                                 {0x9B, 0x1E, 0x54, 0x2C, 0x7D, 0x31, 0xA0, 0x02}};

enum STREAM_SEEK : DWORD { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };

struct STATSTG {
  ULONGLONG cbSize;
};

class IStream : public IUnknown {
 public:
  using BaseInterface = IUnknown;
  static const IID& interfaceId() { return IID_IStream; }

  virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;
  virtual HRESULT Write(const void* buffer, ULONG size, ULONG* written) = 0;
  virtual HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* position) = 0;
  virtual HRESULT SetSize(ULONGLONG size) = 0;
  virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;

 protected:
  ~IStream() = default;
};

namespace com {

class MemoryStream final : public ComObject<MemoryStream, IStream> {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<BYTE> bytes) : bytes_(std::move(bytes)) {}

  HRESULT Read(void* buffer, ULONG size, ULONG* read) override;
  HRESULT Write(const void* buffer, ULONG size, ULONG* written) override;
  HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* position) override;
  HRESULT SetSize(ULONGLONG size) override;
  HRESULT Stat(STATSTG* stat, DWORD flags) override;

  [[nodiscard]] const std::vector<BYTE>& bytes() const { return bytes_; }
  [[nodiscard]] ULONGLONG position() const { return position_; }

 private:
  std::vector<BYTE> bytes_;
  ULONGLONG position_ = 0;
};

}  // namespace com
