/*
 * Pure string helpers over the Keyhive root and Browse listing text; neither one calls a control.
 */
#include "testprogram/EventListing.h"

namespace timekeep_test {

std::string EventsNodePath(std::string_view root) {
  if (root.empty()) return "Events";
  return std::string(root) + ".Events";
}

std::vector<std::string> EventNames(std::string_view listing) {
  std::vector<std::string> names;
  size_t start = listing.find(';');
  while (start != std::string_view::npos) {
    const size_t end = listing.find(';', start + 1);
    if (end == std::string_view::npos) break;
    // Adjacent separators yield nothing. For example, "x;a;;b;y" gives {"a","b"}.
    if (end > start + 1) names.emplace_back(listing.substr(start + 1, end - start - 1));
    start = end;
  }
  return names;
}

}  // namespace timekeep_test
