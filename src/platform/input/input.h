#pragma once
// The one input API the game reads: touches, mouse, keys, named axes and buttons, game pads.
//
// The engine owns one `Input` and calls `BeginFrame(dt)` at the start of every frame. That call
// polls the attached sources (the SDL device source on the desktop, a `ScriptedInputSource` in
// tests and for the bot), applies their events and computes the frame's state; everything read
// afterwards is constant until the next `BeginFrame`. "This frame" below means that frame.
//
// Screen positions are pixels with the origin at the bottom-left and y up.

#include "platform/input/gamepad.h"
#include "platform/input/input_event.h"
#include "platform/input/input_map.h"
#include "platform/input/input_recording.h"
#include "platform/input/input_source.h"
#include "platform/input/key.h"
#include "platform/input/touch.h"

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sr::input {

// A named axis or button resolved once (at Start), so that per-frame reads do no string lookup.
// Valid for the `Input` that handed it out until its map is replaced.
struct AxisId {
  int index = -1;
  explicit operator bool() const { return index >= 0; }
};
struct ButtonId {
  int index = -1;
  explicit operator bool() const { return index >= 0; }
};

// The primary pointer: the first touch if there is one, else the left mouse button.
struct Pointer {
  bool pressed = false;   ///< Went down this frame.
  bool held = false;      ///< Down at the end of this frame.
  bool released = false;  ///< Went up this frame.
  glm::vec2 position{0.0f};
};

class Input {
 public:
  explicit Input(InputMap map = {});
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Replaces the axes and buttons; ids found before no longer apply. Held keys and overrides
  // carry over; axis smoothing and button edges start afresh.
  void SetMap(InputMap map);
  const InputMap& map() const { return map_; }

  // The source must outlive its attachment. Sources are polled in the order attached.
  void AddSource(InputSource& source);
  void RemoveSource(InputSource& source);

  // Window size in pixels; needed to place touches and flip y. 1280 × 720 until set.
  void SetScreenSize(glm::ivec2 size);
  glm::ivec2 ScreenSize() const { return screenSize_; }

  // Starts a frame: `dt` is the real (unscaled) duration of the last frame in seconds; the
  // smoothing of key axes runs on it, so it goes on while the game is paused.
  void BeginFrame(float dt);
  // Frames begun so far − 1: 0 during the first frame, −1 before it.
  int Frame() const { return frame_; }

  // ---- Keys (and mouse and pad buttons through their keys) ----
  bool GetKey(Key key) const;      ///< Held at the end of this frame.
  bool GetKeyDown(Key key) const;  ///< Went down this frame (auto-repeats never count).
  bool GetKeyUp(Key key) const;    ///< Went up this frame.
  bool AnyKey() const;             ///< Any key or button held.
  bool AnyKeyDown() const;         ///< Any key or button went down this frame.

  // ---- Mouse ----
  bool GetMouseButton(int button) const { return GetKey(MouseKey(button)); }
  bool GetMouseButtonDown(int button) const { return GetKeyDown(MouseKey(button)); }
  bool GetMouseButtonUp(int button) const { return GetKeyUp(MouseKey(button)); }
  glm::vec2 MousePosition() const { return mousePosition_; }
  glm::vec2 MouseDelta() const { return mouseDelta_; }    ///< Pixels this frame, y up positive.
  glm::vec2 MouseScroll() const { return mouseScroll_; }  ///< Wheel notches this frame.

  // Desktop cursor rules, kept here for the window to apply: while locked the cursor is captured
  // (relative mouse mode: motion is unbounded, the pointer does not stop at the screen edge)
  // unless the window lacks the focus. The player's input captures it while the player plays
  // a first-person scene; the standalone controller locks it when it starts.
  void SetCursorLocked(bool locked) { cursorLocked_ = locked; }
  bool CursorLocked() const { return cursorLocked_; }
  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
  bool CursorVisible() const { return cursorVisible_; }

  // The player plays by touch: the on-screen controls are theirs, the cursor is never captured,
  // and on the desktop the left mouse button stands in for a finger. Off unless the player
  // chooses it (the command line's --touch).
  void SetTouchMode(bool on) { touchMode_ = on; }
  bool TouchMode() const { return touchMode_; }

  // ---- Touches, in the order their fingers went down ----
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const;  ///< [Limit: 0 <= index < TouchCount()]
  std::span<const Touch> Touches() const { return touches_; }

  Pointer PrimaryPointer() const;

  // ---- Named axes ----
  AxisId FindAxis(std::string_view name) const;
  float GetAxis(AxisId axis) const;     ///< Smoothed (key bindings eased by gravity/sensitivity).
  float GetAxisRaw(AxisId axis) const;  ///< Unsmoothed: keys give −1, 0 or 1.
  // By name: an unknown name reads 0 and logs an error once. Prefer ids on per-frame paths.
  float GetAxis(std::string_view name) const;
  float GetAxisRaw(std::string_view name) const;

  // ---- Named buttons ----
  ButtonId FindButton(std::string_view name) const;
  bool GetButton(ButtonId button) const;      ///< Any binding held.
  bool GetButtonDown(ButtonId button) const;  ///< Became held this frame.
  bool GetButtonUp(ButtonId button) const;    ///< Stopped being held this frame.
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;

  // ---- Game pads ----
  // Names of the connected pads, in the order they were connected; empty when none is.
  std::vector<std::string> GetJoystickNames() const;
  std::span<const Gamepad> Gamepads() const { return pads_; }

  // ---- Recording ----
  // While recording, every event applied and every frame's dt is appended to the recording;
  // replaying it (ScriptedInputSource::FromRecording) reproduces the same state frame by frame.
  void StartRecording();
  InputRecording StopRecording();
  bool Recording() const { return recording_.has_value(); }

 private:
  enum KeyFlags : std::uint8_t { kHeld = 1, kPressed = 2, kReleased = 4 };

  struct AxisState {
    std::vector<float> bindingValues;  ///< Smoothed value of each key binding.
    float raw = 0.0f;
    float smoothed = 0.0f;
    std::optional<float> override;
  };
  struct ButtonState {
    bool held = false;
    bool down = false;
    bool up = false;
    bool overrideHeld = false;
    bool overridePressed = false;  ///< The override went down this frame.
  };
  struct TouchSlot {
    Touch touch;
    std::int64_t device = 0;
    std::int64_t finger = 0;
    bool endPending = false;  ///< Went up in its Began frame; shows Ended next frame.
    TouchPhase pendingPhase = TouchPhase::Ended;
  };

  void Apply(const InputEvent& event);
  void ApplyKey(Key key, bool down);
  void ApplyFinger(const FingerEvent& event);
  void ApplyPadButton(Gamepad& pad, PadButton button, bool down);
  void RemovePad(int device);
  void LoseFocus();
  void UpdatePadKeys();
  void UpdateAxes(float dt);
  void UpdateButtons();
  void ResolveMap();
  float ReadBinding(const AxisBinding& binding, float& smoothed, float dt) const;
  bool KeyActive(Key key) const;  ///< Held, or pressed and released within this frame.
  Gamepad* FindPad(int device);
  glm::vec2 FromWindow(glm::vec2 window) const;
  int LowestFreeFingerId() const;
  void ReportUnknown(std::string_view kind, std::string_view name) const;

  InputMap map_;
  std::map<std::string, int, std::less<>> axisIndex_;
  std::map<std::string, int, std::less<>> buttonIndex_;
  std::vector<AxisState> axes_;
  std::vector<ButtonState> buttons_;
  // Overrides for names the map does not define, so scripted axes still read back.
  std::map<std::string, float, std::less<>> extraAxisOverrides_;

  std::vector<InputSource*> sources_;
  std::vector<InputEvent> events_;  ///< Reused each frame.
  glm::ivec2 screenSize_{1280, 720};
  int frame_ = -1;

  std::array<std::uint8_t, kKeyCount> keys_{};
  glm::vec2 mousePosition_{0.0f};
  glm::vec2 mouseDelta_{0.0f};
  glm::vec2 mouseScroll_{0.0f};
  bool cursorLocked_ = false;
  bool cursorVisible_ = true;
  bool touchMode_ = false;

  std::vector<Touch> touches_;   ///< What readers see; rebuilt from slots_ each frame.
  std::vector<TouchSlot> slots_;
  std::vector<Gamepad> pads_;

  std::optional<InputRecording> recording_;
  mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace sr::input
