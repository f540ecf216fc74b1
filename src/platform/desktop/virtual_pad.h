#pragma once
// A game pad made of script: SDL's virtual joystick, laid out as a game controller, so SDL's
// controller mapping and the device source see it exactly as a real pad plugged in. Tests and
// demonstrations drive it from a file of timed device events; nothing else in the game knows
// the pad is not real.
//
// The script, one event a line ('#' starts a comment):
//
//   # frame  control       value
//   30       LeftY         -1       stick pushed forward (SDL's sign: y down positive)
//   90       LeftY         0
//   100      TriggerRight  1        triggers 0..1
//   110      TriggerRight  0
//   120      Start         1        buttons 1 (down) or 0 (up)
//   121      Start         0
//
// The frame is the game loop's frame number (0 is the first), so a script plays the same on a
// slow machine and a fast one (the game then steps 1/60 s of game time a frame, as the bot
// does). The pad is plugged in during frame 0, so events of frame 0 show in frame 1.
// Controls are the pad's axes (LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight; sticks
// −1..1) and buttons (A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder,
// RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight). Lines must come in frame order.

#include "platform/input/gamepad.h"

#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

typedef struct _SDL_Joystick SDL_Joystick;

namespace sr {

struct VirtualPadEvent {
  int frame = 0;
  std::variant<input::PadAxis, input::PadButton> control;
  float value = 0.0f;  ///< Axes: −1..1 (triggers 0..1); buttons: 0 or 1.
};

// Reads a script as above; on a fault, `error` names the file, the line and the field, and the
// result is empty.
std::vector<VirtualPadEvent> ParseVirtualPadScript(const std::string& text, const std::string& fileName,
                                                   std::string& error);

class VirtualPad {
 public:
  // Reads `file` and plugs the pad in (the game-controller subsystem must be up: the window
  // starts it). Null with `error` set when the file is missing or wrong or SDL refuses the pad.
  static std::unique_ptr<VirtualPad> Attach(const std::filesystem::path& file, std::string& error);
  ~VirtualPad();
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  // Applies the events of frames up to `frame`; call before the frame's events are pumped.
  void Step(int frame);
  bool Done() const { return next_ >= events_.size(); }

  static constexpr const char* kName = "Stormreach virtual pad";

 private:
  VirtualPad() = default;
  std::vector<VirtualPadEvent> events_;
  std::size_t next_ = 0;
  int deviceIndex_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

}  // namespace sr
