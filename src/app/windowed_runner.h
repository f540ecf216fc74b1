#pragma once
// Runs the game in an SDL2 window with the OpenGL renderer, OpenAL sound and device input.
// With a screenshot requested it runs fixed 1/60 s frames (so the picture is the same every
// run), writes frame N as PNG and ends; without a display it then uses SDL's offscreen driver.
//
// At the end it prints one line of measurements: frames, median and 99th-percentile frame
// time, the time from start to the first frame on screen, and the peak resident memory.

#include "app/command_line.h"

#include <iosfwd>

namespace sr::app {

// Whether a window can be opened here: a display, or a video driver named in SDL_VIDEODRIVER.
bool HasDisplay();

int RunWindowed(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace sr::app
