// The scheduler's event store as the test program reads it through a
// Keyhive control: the events node path of a root, and the event names of
// that node's Browse listing.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace timekeep_test {

// "Events" for an empty root, otherwise the root followed by ".Events".
[[nodiscard]] std::string EventsNodePath(std::string_view root);

// The names of a listing, in listing order: every non-empty run that stands
// between two ";" (text before the first ";" and after the last is none).
[[nodiscard]] std::vector<std::string> EventNames(std::string_view listing);

}  // namespace timekeep_test
