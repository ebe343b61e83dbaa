/*
 * Turns ControlData, a size plus a list of typed properties, into a byte record and back, and
 * applies decoded properties to a control. A record holds the four-byte mark, a u16 version, the
 * i32 width and height, and a u16 property count. Each property follows as an i32 id, a u8 type
 * tag and its value. Multi-byte integers are written low byte first whatever the host's byte order
 * is. DecodeControlData accepts only one complete, well-formed record and gives the reason for any
 * refusal in error. ApplyControlData converts each value to a Variant and sets it through
 * SetProperty.
 */
#include "testprogram/ControlData.h"

#include <cmath>
#include <cstring>

#include "platform/com/ole_font.h"
#include "testprogram/HostCalls.h"

namespace timekeep_test {

namespace {

// DecodeControlData compares these four bytes one by one before reading anything else.
constexpr char kMark[4] = {'T', 'K', 'C', 'D'};

class Writer {
 public:
  void u8(std::uint8_t v) { bytes_.push_back(v); }
  // Low byte first: 0x0102 is written as 02 01.
  void u16(std::uint16_t v) {
    for (int i = 0; i < 2; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  // A u32 length prefix is followed by the raw bytes with no terminator. An empty string is
  // written as four zero bytes.
  void text(const std::string& v) {
    u32(static_cast<std::uint32_t>(v.size()));
    bytes_.insert(bytes_.end(), v.begin(), v.end());
  }
  // Moves the buffer out rather than copying it.
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Each read returns false without moving at_ when too few bytes remain, so at_ never passes the
// end of the span.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool u8(std::uint8_t& v) {
    if (at_ >= bytes_.size()) return false;
    v = bytes_[at_++];
    return true;
  }
  bool u16(std::uint16_t& v) {
    std::uint32_t wide = 0;
    if (!little(2, wide)) return false;
    v = static_cast<std::uint16_t>(wide);
    return true;
  }
  bool u32(std::uint32_t& v) { return little(4, v); }
  bool i32(std::int32_t& v) {
    std::uint32_t raw = 0;
    if (!u32(raw)) return false;
    v = static_cast<std::int32_t>(raw);
    return true;
  }
  bool text(std::string& v) {
    std::uint32_t size = 0;
    // The length is compared with the remaining byte count rather than adding it to at_. A huge
    // stored size therefore cannot overflow the index.
    if (!u32(size) || size > bytes_.size() - at_) return false;
    v.assign(reinterpret_cast<const char*>(bytes_.data() + at_), size);
    at_ += size;
    return true;
  }
  [[nodiscard]] bool atEnd() const { return at_ == bytes_.size(); }

 private:
  bool little(int count, std::uint32_t& v) {
    if (bytes_.size() - at_ < static_cast<std::size_t>(count)) return false;
    v = 0;
    // The bytes 34 12 produce 0x1234.
    for (int i = 0; i < count; ++i) v |= static_cast<std::uint32_t>(bytes_[at_ + i]) << (8 * i);
    at_ += static_cast<std::size_t>(count);
    return true;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

}  // namespace

std::vector<std::uint8_t> EncodeControlData(const ControlData& data) {
  Writer out;
  for (char c : kMark) out.u8(static_cast<std::uint8_t>(c));
  out.u16(kControlDataVersion);
  out.i32(data.width);
  out.i32(data.height);
  out.u16(static_cast<std::uint16_t>(data.properties.size()));
  for (const StoredProperty& property : data.properties) {
    out.i32(property.id);
    std::visit(
        [&](const auto& value) {
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, LONG>) {
            out.u8(static_cast<std::uint8_t>(StoredType::Long));
            out.i32(value);
          } else if constexpr (std::is_same_v<T, bool>) {
            out.u8(static_cast<std::uint8_t>(StoredType::Bool));
            out.u8(value ? 1 : 0);
          } else if constexpr (std::is_same_v<T, StoredColor>) {
            out.u8(static_cast<std::uint8_t>(StoredType::Color));
            out.u32(value.value);
          } else if constexpr (std::is_same_v<T, std::string>) {
            out.u8(static_cast<std::uint8_t>(StoredType::Text));
            out.text(value);
          } else {
            out.u8(static_cast<std::uint8_t>(StoredType::Font));
            out.text(value.name);
            // The font size is stored in hundredths, rounded to the nearest one. 10.5 is stored as
            // 1050 and decodes back to 10.5, while 8.257 becomes 826 and returns as 8.26.
            out.i32(static_cast<std::int32_t>(std::lround(value.size * 100)));
          }
        },
        property.value);
  }
  return out.take();
}

std::optional<ControlData> DecodeControlData(std::span<const std::uint8_t> record, std::string& error) {
  Reader in(record);
  // One shared message serves every read that runs out of bytes. The lambda's nullopt converts to
  // the function's optional result.
  const auto cut = [&] {
    error = "the stored control data is cut short";
    return std::nullopt;
  };
  for (char c : kMark) {
    std::uint8_t byte = 0;
    if (!in.u8(byte)) return cut();
    if (byte != static_cast<std::uint8_t>(c)) {
      error = "the stored control data has no record mark";
      return std::nullopt;
    }
  }
  std::uint16_t version = 0;
  if (!in.u16(version)) return cut();
  // Only this exact version is accepted; any other version is refused with both numbers in the
  // message.
  if (version != kControlDataVersion) {
    error = "the stored control data has version " + std::to_string(version) + ", not " +
            std::to_string(kControlDataVersion);
    return std::nullopt;
  }
  ControlData data;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t count = 0;
  if (!in.i32(width) || !in.i32(height) || !in.u16(count)) return cut();
  // Negative sizes are refused before they are stored in data.
  if (width < 0 || height < 0) {
    error = "the stored control data has a negative size";
    return std::nullopt;
  }
  data.width = width;
  data.height = height;
  for (std::uint16_t i = 0; i < count; ++i) {
    StoredProperty property;
    std::int32_t id = 0;
    std::uint8_t type = 0;
    if (!in.i32(id) || !in.u8(type)) return cut();
    property.id = id;
    switch (static_cast<StoredType>(type)) {
      case StoredType::Long: {
        std::int32_t value = 0;
        if (!in.i32(value)) return cut();
        property.value = static_cast<LONG>(value);
        break;
      }
      case StoredType::Bool: {
        std::uint8_t value = 0;
        if (!in.u8(value)) return cut();
        // A boolean must be stored as 0 or 1; any other byte is refused rather than read as true.
        if (value > 1) {
          error = "the stored control data has a boolean of " + std::to_string(value);
          return std::nullopt;
        }
        property.value = value == 1;
        break;
      }
      case StoredType::Color: {
        std::uint32_t value = 0;
        if (!in.u32(value)) return cut();
        property.value = StoredColor{value};
        break;
      }
      case StoredType::Text: {
        std::string value;
        if (!in.text(value)) return cut();
        property.value = std::move(value);
        break;
      }
      case StoredType::Font: {
        StoredFont font;
        std::int32_t size = 0;
        if (!in.text(font.name) || !in.i32(size)) return cut();
        font.size = size / 100.0;
        property.value = std::move(font);
        break;
      }
      // An unknown type tag stops decoding, because the length of its value cannot be known.
      default:
        error = "the stored control data has an unknown value type " + std::to_string(type);
        return std::nullopt;
    }
    data.properties.push_back(std::move(property));
  }
  // Bytes left after the last counted property also make the record invalid, so the count must
  // cover the whole record.
  if (!in.atEnd()) {
    error = "the stored control data has bytes after its last entry";
    return std::nullopt;
  }
  return data;
}

namespace {

// Builds a Variant for each stored kind. A Font value creates a new font object and throws
// E_OUTOFMEMORY when creation returns null.
com::Variant toVariant(const StoredValue& stored) {
  return std::visit(
      [](const auto& value) -> com::Variant {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, LONG>) {
          return com::Variant::fromLong(value);
        } else if constexpr (std::is_same_v<T, bool>) {
          return com::Variant::fromBool(value);
        } else if constexpr (std::is_same_v<T, StoredColor>) {
          // OLE_COLOR travels as an unsigned 32-bit integer.
          return com::Variant::fromUnsigned(value.value);
        } else if constexpr (std::is_same_v<T, std::string>) {
          return com::Variant::fromString(value);
        } else {
          com::FontAttributes attributes;
          attributes.name = value.name;
          attributes.size = value.size;
          auto font = com::OleFont::create(attributes);
          if (!font) throw HostCallError(E_OUTOFMEMORY, "Out of memory.");
          return com::Variant::fromDispatch(font.get());
        }
      },
      stored);
}

}  // namespace

// Sets the properties in stored order. The first failure stops the loop and leaves earlier
// properties set. The error is rethrown with the same result code and a message prefixed with the
// property id.
void ApplyControlData(IDispatch* control, const ControlData& data) {
  for (const StoredProperty& property : data.properties) {
    try {
      SetProperty(control, property.id, toVariant(property.value));
    } catch (const HostCallError& error) {
      throw HostCallError(error.result(),
                          "Stored property " + std::to_string(property.id) + ": " + error.what());
    }
  }
}

}  // namespace timekeep_test
