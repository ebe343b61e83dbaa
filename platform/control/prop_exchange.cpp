/*
 * Serializes control properties as little-endian binary through the byte source or sink that
 * loading() or saving() chose. Every exchange goes through readBytes or writeBytes, which do
 * nothing once a failure is recorded, so a run of PX_ calls stops touching the data at its first
 * failure. fail keeps the first failure's kind and text, and failureCode maps that kind to an
 * HRESULT.
 */
#include "platform/control/prop_exchange.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace control {
namespace {

// Texts are read in pieces of this size, so a claimed length costs memory
// only as far as the data goes.
constexpr std::size_t kTextChunk = 64 * 1024;

void putLittleEndian(std::uint8_t* out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t getLittleEndian(const std::uint8_t* in, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  return value;
}

}  // namespace

bool MemoryByteSource::read(void* data, std::size_t size) {
  // The subtraction keeps a large size from overflowing. A short read copies nothing and leaves
  // the position where it was.
  if (size > size_ - position_) return false;
  if (size) std::memcpy(data, data_ + position_, size);
  position_ += size;
  return true;
}

bool MemoryByteSink::write(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  bytes_.insert(bytes_.end(), bytes, bytes + size);
  return true;
}

PropExchange PropExchange::loading(PropertyByteSource& source) { return PropExchange(&source, nullptr); }

PropExchange PropExchange::saving(PropertyByteSink& sink) { return PropExchange(nullptr, &sink); }

HRESULT PropExchange::failureCode() const {
  switch (failure_) {
    case ExchangeFailure::None: return S_OK;
    case ExchangeFailure::EndOfData: return kLoadEndOfData;
    case ExchangeFailure::BadContent: return kLoadBadContent;
    case ExchangeFailure::WriteFailed: return kSaveFailed;
  }
  // Reached only for a value outside the enumerators.
  return E_FAIL;
}

void PropExchange::fail(ExchangeFailure failure, std::string detail) {
  if (!ok()) return;  // the first failure is the one reported
  failure_ = failure;
  detail_ = std::move(detail);
}

void PropExchange::failBadContent(std::string detail) { fail(ExchangeFailure::BadContent, std::move(detail)); }

void PropExchange::nameFailedProperty(const char* name) {
  // A name is added only after a recorded failure, and only the first name is kept, so the first
  // PX_ call to fail supplies it.
  if (ok() || propertyNamed_ || !name) return;
  propertyNamed_ = true;
  detail_ += std::string(" (property ") + name + ")";
}

bool PropExchange::readBytes(void* data, std::size_t size) {
  if (!ok()) return false;
  if (!source_->read(data, size)) {
    fail(ExchangeFailure::EndOfData, "the property data ends early");
    return false;
  }
  return true;
}

bool PropExchange::writeBytes(const void* data, std::size_t size) {
  if (!ok()) return false;
  if (!sink_->write(data, size)) {
    fail(ExchangeFailure::WriteFailed, "the property data could not be written");
    return false;
  }
  return true;
}

bool PropExchange::exchangeULong(DWORD& value) {
  std::uint8_t bytes[4];
  if (!isLoading()) {
    putLittleEndian(bytes, value, 4);
    return writeBytes(bytes, 4);
  }
  if (!readBytes(bytes, 4)) return false;
  value = getLittleEndian(bytes, 4);
  return true;
}

bool PropExchange::exchangeLong(LONG& value) {
  // The signed value travels as its 32-bit pattern, so -1 is stored as FF FF FF FF.
  DWORD bits = static_cast<DWORD>(value);
  if (!exchangeULong(bits)) return false;
  value = static_cast<LONG>(bits);
  return true;
}

bool PropExchange::exchangeByte(BYTE& value) {
  if (!isLoading()) return writeBytes(&value, 1);
  return readBytes(&value, 1);
}

// The high 16 bits print before the dot and the low 16 after it, so 0x00010002 reads "1.2".
// Loading accepts the same version, or an older one when convert is set. versionLoaded_ records
// what was read, or version itself when saving.
bool PropExchange::exchangeVersion(DWORD version, bool convert) {
  DWORD stored = version;
  if (!exchangeULong(stored)) return false;
  if (isLoading()) {
    const bool same = stored == version;
    const bool older = stored < version;
    if (!same && !(convert && older)) {
      failBadContent("unsupported property version " + std::to_string(stored >> 16) + "." +
                     std::to_string(stored & 0xFFFFu));
      return false;
    }
  }
  versionLoaded_ = stored;
  return true;
}

bool PropExchange::readLength(std::uint32_t& length) {
  std::uint8_t small = 0;
  if (!readBytes(&small, 1)) return false;
  // A first byte below 0xFF is the length itself. After 0xFF comes a 16-bit length, and a 16-bit
  // value of 0xFFFF is followed by a 32-bit length.
  if (small != 0xFF) {
    length = small;
    return true;
  }
  std::uint8_t word[2];
  if (!readBytes(word, 2)) return false;
  const std::uint32_t medium = getLittleEndian(word, 2);
  if (medium != 0xFFFF) {
    length = medium;
    return true;
  }
  std::uint8_t dword[4];
  if (!readBytes(dword, 4)) return false;
  length = getLittleEndian(dword, 4);
  return true;
}

bool PropExchange::exchangeText(std::string& value) {
  if (!isLoading()) {
    if (value.size() > 0xFFFFFFFFu) {
      fail(ExchangeFailure::WriteFailed, "a text is too long for the property data");
      return false;
    }
    const auto length = static_cast<std::uint32_t>(value.size());
    std::uint8_t prefix[7];
    std::size_t prefixSize = 0;
    // The writer mirrors readLength: 300 (0x012C) is written as FF 2C 01, and a length of exactly
    // 0xFF already needs the 3-byte form because that single byte is the marker.
    if (length < 0xFF) {
      prefix[0] = static_cast<std::uint8_t>(length);
      prefixSize = 1;
    } else if (length < 0xFFFF) {
      prefix[0] = 0xFF;
      putLittleEndian(prefix + 1, length, 2);
      prefixSize = 3;
    } else {
      prefix[0] = 0xFF;
      putLittleEndian(prefix + 1, 0xFFFF, 2);
      putLittleEndian(prefix + 3, length, 4);
      prefixSize = 7;
    }
    return writeBytes(prefix, prefixSize) && writeBytes(value.data(), value.size());
  }

  std::uint32_t length = 0;
  if (!readLength(length)) return false;
  std::string text;
  std::size_t left = length;
  while (left > 0) {
    // A prefix that claims 4 GiB over ten bytes of data allocates only one 64 KiB chunk before the
    // read fails.
    const std::size_t piece = std::min(left, kTextChunk);
    const std::size_t at = text.size();
    text.resize(at + piece);
    if (!readBytes(text.data() + at, piece)) return false;
    left -= piece;
  }
  // A text with an embedded NUL is refused, and value keeps its old contents on any failure.
  if (text.find('\0') != std::string::npos) {
    failBadContent("a stored text holds a NUL character");
    return false;
  }
  value = std::move(text);
  return true;
}

bool PX_String(PropExchange& px, const char* name, std::string& value) {
  // When loading, the text is read into an empty string and moved into value only after the whole
  // exchange succeeds.
  std::string copy = px.isLoading() ? std::string() : value;
  if (!px.exchangeText(copy)) {
    px.nameFailedProperty(name);
    return false;
  }
  if (px.isLoading()) value = std::move(copy);
  return true;
}

bool PX_Bool(PropExchange& px, const char* name, BOOL& value) {
  BYTE stored = value ? 1 : 0;
  if (!px.exchangeByte(stored)) {
    px.nameFailedProperty(name);
    return false;
  }
  // Any nonzero stored byte loads as TRUE.
  if (px.isLoading()) value = stored ? TRUE : FALSE;
  return true;
}

bool PX_Long(PropExchange& px, const char* name, LONG& value) {
  LONG stored = value;
  if (!px.exchangeLong(stored)) {
    px.nameFailedProperty(name);
    return false;
  }
  // After a failed load value keeps its old contents; when saving, stored still equals value.
  value = stored;
  return true;
}

}  // namespace control
