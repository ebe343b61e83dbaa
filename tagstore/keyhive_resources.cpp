/*
 * Finds resource strings by a linear search of a small static table of id and text pairs, and
 * hands out the toolbox bitmap's XPM lines.
 */
#include "tagstore/keyhive_resources.h"

namespace keyhive_resources {
namespace {

struct StringEntry {
  UINT id;
  const char* text;
};

constexpr StringEntry kStrings[] = {
    {IDS_KEYHIVE, "Keyhive Control"},
    {IDS_KEYHIVE_PPG, "Keyhive Property Page"},
};

// A gold key above three honeycomb cells.
const char* const kToolboxBitmap[] = {
    "16 15 4 1",
    "  c None",
    ". c #000000",
    "o c #D4A017",
    "x c #606060",
    "                ",
    "   ....         ",
    "  .oooo.        ",
    " .oo..oo.       ",
    " .o.  .o......  ",
    " .o.  .oooooo.. ",
    " .o.  .oooooooo.",
    " .oo..oo.x.x.x. ",
    "  .oooo. . . .  ",
    "   ....         ",
    "                ",
    " xxx xxx xxx    ",
    " x x x x x x    ",
    " xxx xxx xxx    ",
    "                ",
};

}  // namespace

const char* LoadString(UINT id) {
  // The first entry with the id wins; an id not in the table gives null, so callers must check the
  // result before using the text.
  for (const StringEntry& entry : kStrings)
    if (entry.id == id) return entry.text;
  return nullptr;
}

const char* const* ToolboxBitmapXpm() { return kToolboxBitmap; }

}  // namespace keyhive_resources
