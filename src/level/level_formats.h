#pragma once
// How the clear screen writes its figures.

#include <string>

namespace sr {

// A percentage rounded to the nearest whole number (halves away from zero), at least two
// digits, then " %": 7.2 → "07 %", 100 → "100 %". A value that is not finite (no kills) or
// below 0 shows "00 %".
std::string FormatAccuracy(float percent);

// Seconds as "mm:ss.fff", rounded to the millisecond: 83.25 → "01:23.250". Whole hours are not
// shown, so the minutes wrap past an hour (3725 s → "02:05.000"). A negative or non-finite
// time shows "00:00.000".
std::string FormatClearTime(float seconds);

}  // namespace sr
