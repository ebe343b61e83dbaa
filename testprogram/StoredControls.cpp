/*
 * Describes the stored property values of the three hosted controls and encodes each description
 * into a byte record. Each ControlData gives two numbers, followed by DISPID and value pairs in a
 * fixed order. The scheduler's and the log's numbers equal the sizes of their main-form panels,
 * 562 by 225 and 478 by 225. Each accessor keeps its encoded vector in a function-local static, so
 * the encoding runs on the first call only and the returned span stays valid.
 */
#include "testprogram/StoredControls.h"

#include <string>
#include <vector>

#include "interfaces/keyhive/keyhive_dispids.h"
#include "interfaces/logpane/logpane_dispids.h"
#include "interfaces/timekeep2/timekeep2_dispids.h"
#include "interfaces/timekeep2/timekeep2_enums.h"
#include "testprogram/ControlData.h"

namespace timekeep_test {

namespace {

// The scheduler: its form's standard properties first, then its own. No
// IniFile and no Root: it starts without events.
ControlData timekeep2X() {
  return {562,
          225,
          {
              {timekeep2::DISPID_AxBorderStyle, LONG{timekeep2::afbNone}},
              {timekeep2::DISPID_Color, StoredColor{kColorBtnFace}},
              {timekeep2::DISPID_Font, StoredFont{"Tahoma", 8}},
              {timekeep2::DISPID_Caption, std::string("TimekeepX")},
              {timekeep2::DISPID_Commands, std::string(";")},
              {timekeep2::DISPID_VisibleButtons, true},
              {timekeep2::DISPID_EventListColor, StoredColor{kColorWindow}},
              {timekeep2::DISPID_CloseButton, false},
          }};
}

// IniFile and Root are stored empty; the main form copies the scheduler's values into them before
// every browse.
ControlData keyhive() {
  return {25,
          25,
          {
              {keyhive::DISPID_IniFile, std::string()},
              {keyhive::DISPID_Root, std::string()},
              {keyhive::DISPID_RootImage, LONG{0}},
              {keyhive::DISPID_EnableAddNode, true},
              {keyhive::DISPID_EnableDeleteNode, true},
              {keyhive::DISPID_EnableAddTag, true},
              {keyhive::DISPID_EnableDeleteTag, true},
              {keyhive::DISPID_AllowEditTag, true},
              {keyhive::DISPID_ShowMode, LONG{0}},
          }};
}

// The main form's FormCreate replaces the caption set at start-up, setting EventCaption,
// SenderCaption and TimeCaption from the string table.
ControlData logpaneX() {
  return {478,
          225,
          {
              {logpane::DISPID_MaxNoOfEvents, LONG{250}},
              {logpane::DISPID_BackColor, StoredColor{kColorWindow}},
              {logpane::DISPID_TimeCaption, std::string("Time")},
              {logpane::DISPID_EventCaption, std::string("Event")},
              {logpane::DISPID_FontName, std::string("Tahoma")},
              {logpane::DISPID_FontColor, StoredColor{kColorWindowText}},
              {logpane::DISPID_FontSize, LONG{8}},
          }};
}

}  // namespace

std::span<const std::uint8_t> Timekeep2XControlData() {
  // Encoded on the first call only; later calls return a span over the same vector.
  static const std::vector<std::uint8_t> record = EncodeControlData(timekeep2X());
  return record;
}

std::span<const std::uint8_t> KeyhiveControlData() {
  static const std::vector<std::uint8_t> record = EncodeControlData(keyhive());
  return record;
}

std::span<const std::uint8_t> LogpaneXControlData() {
  static const std::vector<std::uint8_t> record = EncodeControlData(logpaneX());
  return record;
}

}  // namespace timekeep_test
