/*
 * Turns a level's figures into display text.
 */
#include "level/level_formats.h"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

namespace sr {

std::string FormatAccuracy(float percent) {
  if (!std::isfinite(percent) || percent < 0) return "00 %";
  return fmt::format("{:02} %", std::llround(static_cast<double>(percent)));
}

std::string FormatClearTime(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return "00:00.000";
  // Rounding once, before the split, lets the carry reach the minutes: 59.9996 s becomes 60000 ms
  // and shows "01:00.000", not "00:60.000".
  const std::int64_t ms = std::llround(static_cast<double>(seconds) * 1000.0);
  return fmt::format("{:02}:{:02}.{:03}", (ms / 60000) % 60, (ms / 1000) % 60, ms % 1000);
}

}  // namespace sr
