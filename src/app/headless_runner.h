#pragma once
// Runs the game without window or sound: fixed 1/60 s frames, seeded randomness, a report of
// what happened at the end.

#include "app/command_line.h"

#include <iosfwd>

namespace sr::app {

int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace sr::app
