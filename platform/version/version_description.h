// Reads the short text that describes a library's version resource.
//
// Format (UTF-8, one statement per line; blank lines and lines whose first
// non-blank character is '#' are ignored):
//
//   [fixed]
//   file_version    = 1.2.3.4     one to four parts, 0..65535 each, missing parts 0
//   product_version = 1.2.3.4
//   flags_mask      = 0x3F        32-bit numbers, decimal or 0x-hexadecimal
//   flags           = 0x02        (0x01 debug, 0x02 pre-release, 0x04 patched,
//   os              = 0x40004      0x08 private build, 0x10 info inferred,
//   type            = 2            0x20 special build)
//   subtype         = 0
//   date            = 0           64-bit number
//
//   [strings 0414 04E4]           one string table: language, code page, each
//   CompanyName = Example AS      exactly 4 hexadecimal digits
//   Comments = "  kept blanks  "  blanks around a value are dropped; one pair
//   OLESelfRegister =             of enclosing quotes keeps them; empty is allowed
//
//   [translation]
//   0414 04E4                     one entry per line: language, code page
//
// Every key of [fixed] may be left out (0). Keys of a string table are unique
// without regard to case, and so are the tables; translation entries are kept
// in order, repeats included.
#pragma once

#include <string>
#include <string_view>

#include "platform/version/version_block.h"

namespace platform::version {

struct DescriptionResult {
  VersionDescription description;
  std::string error;  // empty on success, else "line N: what is wrong"
  [[nodiscard]] bool ok() const { return error.empty(); }
};

[[nodiscard]] DescriptionResult parseVersionDescription(std::string_view text);

}  // namespace platform::version
