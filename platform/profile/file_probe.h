// The file tests of the tag store control: does an INI file open for reading,
// and create one that is missing. A relative name is taken from the current
// folder, as the profile functions take it. Creation is exclusive, so a file
// that exists (or that another process creates at the same moment) is never
// shortened, overwritten or removed.
#pragma once
#include <string_view>

namespace profile {

// The name opens for reading and is a regular file.
[[nodiscard]] bool opensForReading(std::string_view file);

enum class CreateResult { Created, AlreadyThere, Failed };

// Creates an empty file exclusively. keep false: removes it again (only the
// file this call created, and only while it is still empty).
[[nodiscard]] CreateResult createEmptyFile(std::string_view file, bool keep);

}  // namespace profile
