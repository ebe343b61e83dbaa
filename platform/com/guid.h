// Globally unique identifiers: interface (IID), class (CLSID) and library
// identifiers. Text form is the registry's "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"
// with upper-case hexadecimal digits; parsing accepts either case and requires
// the braces.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/com/types.h"

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];

  friend constexpr bool operator==(const GUID&, const GUID&) = default;
};

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline constexpr GUID GUID_NULL{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr IID IID_NULL = GUID_NULL;

namespace com {

// Parses "{...}"; false (and `out` untouched) for anything else.
[[nodiscard]] bool parseGuid(std::string_view text, GUID& out);

// "{00020400-0000-0000-C000-000000000046}".
[[nodiscard]] std::string formatGuid(const GUID& guid);

}  // namespace com

template <>
struct std::hash<GUID> {
  std::size_t operator()(const GUID& guid) const noexcept;
};
