/*
 * Converts GUIDs to and from the 38-character braced text and hashes them. parseGuid checks the
 * length, the braces and the four dashes. It then reads each field's hex digits at fixed offsets
 * into a local GUID, which is copied to out only when every field parses, so any failure leaves
 * out unchanged. formatGuid prints upper-case digits through snprintf, and the hash folds every
 * field into one value.
 */
#include "platform/com/guid.h"

#include <cstdio>

#include "platform/text/ascii.h"

namespace com {
namespace {

// Reads `digits` hexadecimal digits at `pos`.
bool readHex(std::string_view text, std::size_t pos, int digits, std::uint32_t& value) {
  value = 0;
  for (int i = 0; i < digits; ++i) {
    const int v = platform::text::hexDigitValue(text[pos + static_cast<std::size_t>(i)]);
    if (v < 0) return false;
    // Each digit shifts the value left by 4 bits, so eight digits fill exactly 32 bits.
    value = (value << 4) | static_cast<std::uint32_t>(v);
  }
  return true;
}

}  // namespace

bool parseGuid(std::string_view text, GUID& out) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  if (text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-') return false;
  GUID g{};
  std::uint32_t v = 0;
  if (!readHex(text, 1, 8, v)) return false;
  g.Data1 = v;
  if (!readHex(text, 10, 4, v)) return false;
  g.Data2 = static_cast<std::uint16_t>(v);
  if (!readHex(text, 15, 4, v)) return false;
  g.Data3 = static_cast<std::uint16_t>(v);
  // The eight Data4 bytes are two digits each: two follow the third dash (20, 22) and six follow
  // the fourth (25 to 35).
  const std::size_t bytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!readHex(text, bytePos[i], 2, v)) return false;
    g.Data4[i] = static_cast<std::uint8_t>(v);
  }
  out = g;
  return true;
}

std::string formatGuid(const GUID& g) {
  // The buffer holds 38 characters plus the terminator.
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1],
                g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

}  // namespace com

std::size_t std::hash<GUID>::operator()(const GUID& g) const noexcept {
  std::size_t h = g.Data1;
  // Each step multiplies by an odd constant and XORs in the next field, so the fields' order
  // affects the result.
  h = h * 1000003u ^ g.Data2;
  h = h * 1000003u ^ g.Data3;
  for (std::uint8_t b : g.Data4) h = h * 1000003u ^ b;
  return h;
}
