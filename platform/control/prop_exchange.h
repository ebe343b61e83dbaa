// Property exchange: one routine per control (DoPropExchange) both saves its
// persisted properties and loads them, in one fixed order, in the stream
// form that containers store:
//   version   4 bytes (major in the high word: 0x00010000 is 1.0)
//   extent    cx, cy, 4 bytes each, in HIMETRIC units
//   stock     4 bytes, the mask of stock properties that follow
//   then the control's own properties, each with its PX_ function:
//   PX_Long   4 bytes
//   PX_Bool   1 byte, 1 for TRUE
//   PX_String one length byte for texts shorter than 255 bytes; else 0xFF and
//             a 16-bit length; from 0xFFFF bytes on 0xFF, 0xFFFF and a 32-bit
//             length; then the text's bytes (8-bit, UTF-8 here)
// All numbers are little-endian.
//
// Loading is checked: the first read that fails (end of the data, a text with
// a NUL in it, an unknown version) stops the exchange, and every later PX_
// call leaves its value alone and returns false. The caller (ControlFrame)
// restores the previous values in that case, so a control never keeps half of
// a broken stream. Reading takes memory only for bytes that really arrive,
// whatever length a stream claims.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/com/types.h"
#include "platform/control/geometry.h"

namespace control {

// Results of a failed load: the data ended early, or did not parse.
inline constexpr HRESULT kLoadEndOfData = hresultFromBits(0x8003001E);   // STG_E_READFAULT
inline constexpr HRESULT kLoadBadContent = hresultFromBits(0x80030109);  // STG_E_DOCFILECORRUPT
inline constexpr HRESULT kSaveFailed = hresultFromBits(0x8003001D);      // STG_E_WRITEFAULT

// Where loaded bytes come from: read() gives exactly `size` bytes or fails.
class PropertyByteSource {
 public:
  virtual ~PropertyByteSource() = default;
  [[nodiscard]] virtual bool read(void* data, std::size_t size) = 0;
};

// Where saved bytes go: write() takes all `size` bytes or fails.
class PropertyByteSink {
 public:
  virtual ~PropertyByteSink() = default;
  [[nodiscard]] virtual bool write(const void* data, std::size_t size) = 0;
};

// Reads from a byte range that outlives the source.
class MemoryByteSource : public PropertyByteSource {
 public:
  MemoryByteSource(const void* data, std::size_t size)
      : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}
  explicit MemoryByteSource(const std::vector<std::uint8_t>& bytes) : MemoryByteSource(bytes.data(), bytes.size()) {}
  [[nodiscard]] bool read(void* data, std::size_t size) override;
  [[nodiscard]] std::size_t position() const { return position_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// Appends to a byte vector.
class MemoryByteSink : public PropertyByteSink {
 public:
  [[nodiscard]] bool write(const void* data, std::size_t size) override;
  [[nodiscard]] const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// A version of the exchange format: major in the high word, minor in the low.
[[nodiscard]] constexpr DWORD makeExchangeVersion(WORD major, WORD minor) {
  return (static_cast<DWORD>(major) << 16) | minor;
}

// Why a load stopped.
enum class ExchangeFailure { None, EndOfData, BadContent, WriteFailed };

class PropExchange {
 public:
  // Loading from `source` or saving to `sink`; both must outlive the exchange.
  [[nodiscard]] static PropExchange loading(PropertyByteSource& source);
  [[nodiscard]] static PropExchange saving(PropertyByteSink& sink);

  [[nodiscard]] bool isLoading() const { return source_ != nullptr; }
  // False once any step failed; the failure says which kind.
  [[nodiscard]] bool ok() const { return failure_ == ExchangeFailure::None; }
  [[nodiscard]] ExchangeFailure failure() const { return failure_; }
  [[nodiscard]] const std::string& failureDetail() const { return detail_; }
  // The HRESULT a persistence call reports for the failure (S_OK when none).
  [[nodiscard]] HRESULT failureCode() const;
  // The version found by the last load (the saved one when saving).
  [[nodiscard]] DWORD versionLoaded() const { return versionLoaded_; }

  // The version: saved as `version`; a load accepts exactly `version` and,
  // with `convert`, any older version (major 0 or a lower minor of the same
  // major); a newer or otherwise different version fails as bad content.
  bool exchangeVersion(DWORD version, bool convert);

  // Raw fields for the PX_ functions and the frame's own entries.
  bool exchangeLong(LONG& value);
  bool exchangeULong(DWORD& value);
  bool exchangeByte(BYTE& value);
  bool exchangeText(std::string& value);

  // Marks the load as failed with bad content (for checks made by callers).
  void failBadContent(std::string detail);
  // Adds the property's name to the failure's detail, once.
  void nameFailedProperty(const char* name);

 private:
  PropExchange(PropertyByteSource* source, PropertyByteSink* sink) : source_(source), sink_(sink) {}
  bool readBytes(void* data, std::size_t size);
  bool writeBytes(const void* data, std::size_t size);
  bool readLength(std::uint32_t& length);
  void fail(ExchangeFailure failure, std::string detail);

  PropertyByteSource* source_;
  PropertyByteSink* sink_;
  ExchangeFailure failure_ = ExchangeFailure::None;
  std::string detail_;
  DWORD versionLoaded_ = 0;
  bool propertyNamed_ = false;
};

// The control-side property functions. `name` names the property in messages
// (and in name-keyed stores); the stream form holds values only. On a failed
// load the value is left as it was and the result is false.
bool PX_String(PropExchange& px, const char* name, std::string& value);
bool PX_Bool(PropExchange& px, const char* name, BOOL& value);
bool PX_Long(PropExchange& px, const char* name, LONG& value);

}  // namespace control
