// Finding a file by name for the scheduler's About box: the name itself, then
// the host program's folder, then each folder of PATH; with the two small
// helpers the search is made of. No state is kept between calls.
#pragma once

#include <string>

namespace FileUtil {

// The value of the environment variable, or an empty text when it is not set
// or empty.
[[nodiscard]] std::string GetEnvVar(const std::string& name);

// Takes the first item off a separator-separated list: item is the text before
// the first separator (possibly empty) and list loses it and the separator; with
// no separator, item is the whole list and list becomes empty. Nothing is
// trimmed. The scheduler's own lists use ";"; PATH uses ":".
void ExtractFirstItem(std::string& list, std::string& item, char separator = ';');

// Looks for a file (not a folder) called name and, on success, sets path to
// the candidate exactly as it was built. Candidates, in order:
//   1. name made absolute against the current folder (".." and "." resolved
//      lexically);
//   2. the host program's folder (of the process's executable), with "/",
//      followed by name;
//   3. each PATH item in order, with a trailing "/" added when it has none (an
//      empty item becomes "/"), followed by name.
// An absolute name is looked for by step 1 only. False, with path unchanged,
// when no candidate exists.
[[nodiscard]] bool FindFile(const std::string& name, std::string& path);

}  // namespace FileUtil
