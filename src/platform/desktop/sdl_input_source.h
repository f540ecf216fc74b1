#pragma once
// The device input source: SDL's keyboard, mouse, game-controller and finger events turned into
// input events one for one (input_event.h describes the shapes).
//
// The loop that drains SDL's queue hands every event to Push (window and quit events too: the
// source takes focus changes and ignores the rest); Input::BeginFrame then polls what was
// pushed. Mouse events that SDL synthesises from touches (which == SDL_TOUCH_MOUSEID) are
// dropped, since the fingers arrive on their own.
//
// Touch emulation, in touch mode (the player's choice): the on-screen controls are to be tried
// with a mouse. While emulation is on and the cursor is not locked, the left button is
// reported as finger 0 of the device SDL_MOUSE_TOUCHID (down, motion while held, up) instead
// of as mouse button 0, so that the UI does not see one press twice. The other buttons, the
// wheel and motion stay mouse events. Off, the left button is mouse button 0: it fires.

#include "platform/input/input_source.h"

#include <glm/glm.hpp>

#include <map>
#include <vector>

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace sr {

class SdlInputSource final : public input::InputSource {
 public:
  SdlInputSource() = default;
  ~SdlInputSource() override;
  SdlInputSource(const SdlInputSource&) = delete;
  SdlInputSource& operator=(const SdlInputSource&) = delete;

  void Push(const SDL_Event& event);
  void Poll(const input::PollContext& context, std::vector<input::InputEvent>& out) override;

  // Window size in SDL's mouse units; positions are scaled to the drawable size the input
  // works in (they differ on high-density screens).
  void SetWindowSize(glm::ivec2 window, glm::ivec2 drawable);

  void SetTouchEmulation(bool on) { touchEmulation_ = on; }
  bool touchEmulation() const { return touchEmulation_; }
  // Emulation pauses while the cursor is locked (the mouse then aims).
  void SetCursorLocked(bool locked) { cursorLocked_ = locked; }

  // Events pushed and not yet polled.
  const std::vector<input::InputEvent>& pending() const { return pending_; }

 private:
  void PushControllerAdded(int deviceIndex);

  std::vector<input::InputEvent> pending_;
  std::map<int, SDL_GameController*> controllers_;  ///< By joystick instance id.
  glm::vec2 scale_{1.0f};
  glm::vec2 drawable_{1280.0f, 720.0f};
  bool touchEmulation_ = false;
  bool cursorLocked_ = false;
  bool emulatedDown_ = false;
};

}  // namespace sr
