#pragma once
// A recorded input session: every frame's dt and the events applied in it, in order. Replayed
// through `ScriptedInputSource::FromRecording` with the same dts it reproduces the same input
// state frame by frame, so a bot run can be recorded once and compared by hash later.
//
// Text form, one item a line (floats written so that they read back exactly):
//
//   stormreach-input 1
//   screen 1280 720
//   frame 0 0.0166666675
//   key W down
//   finger 0 0 down 0.75 0.5          # touch device, finger, action, normalised x y
//   frame 1 0.0166666675
//   mousemove 640 360 5 -2            # position x y, delta x y (window pixels)
//
// and further `mousebutton`, `wheel`, `padaxis`, `padbutton`, `padadded`, `padremoved`,
// `focus`, `axis`, `button` lines (see input_recording.cpp).

#include "platform/input/input_event.h"

#include <glm/vec2.hpp>

#include <iosfwd>
#include <string>
#include <vector>

namespace sr::input {

struct InputRecording {
  struct Frame {
    int frame = 0;
    float dt = 0.0f;
  };
  struct Entry {
    int frame = 0;
    InputEvent event;
  };

  glm::ivec2 screenSize{1280, 720};
  std::vector<Frame> frames;    ///< Every frame begun while recording, in order.
  std::vector<Entry> entries;   ///< Every event applied, in order.

  void Write(std::ostream& out) const;
  // Reads the text form; on a bad line sets `error` ("line 7: unknown key 'Wx'") and stops.
  static bool Read(std::istream& in, InputRecording& recording, std::string& error);
};

// One line of the text form for an event, without a newline ("key W down").
std::string FormatEvent(const InputEvent& event);

}  // namespace sr::input
