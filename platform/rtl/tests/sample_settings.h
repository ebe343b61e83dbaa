// Regional settings the tests run under, so that no conversion is seen to
// work under one setting only.
#pragma once

#include "platform/rtl/regional_settings.h"

namespace rtl::samples {

// Day first, "." between the numbers, 24-hour clock, no markers.
inline RegionalSettings dayMonthYear() {
  return {"dd.mm.yyyy", ".", ":", "hh:nn:ss", "", ""};
}

// Month first, "/" between the numbers, 12-hour clock with markers.
inline RegionalSettings monthDayYear() {
  return {"m/d/yyyy", "/", ":", "h:nn:ss ampm", "AM", "PM"};
}

// Year first, "-" between the date numbers and "." between the time numbers.
inline RegionalSettings yearMonthDay() {
  return {"yyyy-mm-dd", "-", ".", "hh.nn.ss", "", ""};
}

}  // namespace rtl::samples
