/*
 * Looks up an id by scanning the table from the front. An id the table does not hold gives an
 * empty string.
 */
#include "testprogram/TestStrings.h"

#include <array>
#include <utility>

namespace timekeep_test {
namespace {

constexpr std::array<std::pair<int, const char*>, 11> kTable{{
    {sLogSenderCaption, "Event"},
    {sLogEventCaption, "Description"},
    {sEventDeleted, "Event deleted"},
    {sDisable, "Disable"},
    {sEnable, "Enable"},
    {sMonday, "Monday"},
    {sHideButtons, "Hide Buttons"},
    {sShowButtons, "Show Buttons"},
    {sEventChanged, "Event changed"},
    {sEventAdded, "Event added"},
    {sLogTimeCaption, "Time"},
}};

}  // namespace

std::string LoadStr(int id) {
  for (const auto& [key, text] : kTable)
    if (key == id) return text;
  return {};
}

}  // namespace timekeep_test
