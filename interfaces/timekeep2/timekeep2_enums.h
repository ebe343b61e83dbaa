// The enumerations of the type library Timekeep2, as 32-bit C++ enumerations
// (the type library's enums travel as VT_I4).
#pragma once
#include <cstdint>

namespace timekeep2 {

enum TxActiveFormBorderStyle : std::int32_t { afbNone = 0, afbSingle = 1, afbSunken = 2, afbRaised = 3 };

enum TxPrintScale : std::int32_t { poNone = 0, poProportional = 1, poPrintToFit = 2 };

// Declared by the library; no member uses it.
enum TxMouseButton : std::int32_t { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

// The frequency of a scheduled event.
enum FrequencyEnum : std::int32_t {
  fqOnce = 0,
  fqMilliSec = 1,  // every N hundred milliseconds
  fqSecond = 2,
  fqMinute = 3,
  fqHour = 4,
  fqDay = 5,
  fqWeek = 6,
  fqMonth = 7,
};

}  // namespace timekeep2
