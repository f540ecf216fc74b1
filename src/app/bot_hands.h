#pragma once
// The campaign bot's hands: everything the bot does goes through here as input a player could
// give, queued on a scripted input source for the frame about to run. Nothing here touches game
// objects.
//
// With keys and mouse (the default): taps are mouse clicks, looking is mouse motion, moving
// holds the movement axes and buttons are the named input buttons. By touch (`SetTouch`), the
// same calls become fingers on the on-screen controls whose places the bot's eyes read
// (`SetTouchLayout`): a finger held on the stick "Joystick0" to move, a finger dragged over the
// free middle of the screen's right half to look, taps on "Attack", "Jump", "Reload" and
// "Interact" for the buttons, and finger taps on menus. No key, mouse motion or axis is used.

#include "platform/input/scripted_input_source.h"

#include <glm/vec2.hpp>

#include <map>
#include <string>

namespace sr::app {

// Where the on-screen controls are this frame (screen pixels, origin bottom-left).
struct TouchLayout {
  glm::vec2 screen{1280.0f, 720.0f};
  glm::vec2 stickCentre{0.0f};
  float stickRadius = 0.0f;                  ///< Half the stick's size: full tilt at its edge.
  std::map<std::string, glm::vec2> buttons;  ///< Centres by control name ("Attack", "Jump", ...).
  bool Has(const std::string& control) const { return buttons.count(control) != 0; }
};

class BotHands {
 public:
  explicit BotHands(input::ScriptedInputSource& script) : script_(script) {}

  // A tap at a screen position (pixels, origin bottom-left): a left click of the mouse there,
  // or a finger's tap by touch.
  void Tap(glm::vec2 screen);
  // Turns the view by the equivalent of a mouse movement of `pixels` (x right, y up) this frame.
  void Look(glm::vec2 pixels);
  // The movement held from this frame on: forward -1..1, right -1..1.
  void Move(float forward, float right = 0.0f);
  // A named button pressed this frame and released the next ("Jump", "Fire1").
  void Press(const std::string& button);
  // Lets go of everything held; used between screens.
  void Release();

  // Plays by touch from now on (or by keys and mouse again): whatever is held is let go.
  void SetTouch(bool on);
  bool touch() const { return touch_; }
  void SetTouchLayout(TouchLayout layout) { layout_ = std::move(layout); }

  // What the hands did by touch and by keys and mouse, over the run: tests tell the two paths
  // apart with them.
  struct Counts {
    int fingerMoves = 0;   ///< Finger downs and moves on the stick and the look area.
    int fingerTaps = 0;    ///< Taps on on-screen buttons and menus.
    int keysAndMouse = 0;  ///< Axis changes, mouse motions and clicks, named button presses.
  };
  const Counts& counts() const { return counts_; }

 private:
  // The script's finger names (the input numbers the touches itself).
  enum Finger { kStickFinger = 1, kLookFinger = 2, kButtonFinger = 3, kTapFinger = 8 };

  void MoveStick(glm::vec2 tilt);
  void TapFinger(int finger, glm::vec2 screen);
  glm::vec2 LookHome() const;
  bool InLookArea(glm::vec2 position) const;

  input::ScriptedInputSource& script_;
  float forward_ = 0.0f;
  float right_ = 0.0f;
  bool touch_ = false;
  TouchLayout layout_;
  bool stickDown_ = false;
  glm::vec2 stickTilt_{0.0f};
  bool lookDown_ = false;
  glm::vec2 lookAt_{0.0f};
  int nextButtonFinger_ = 0;
  Counts counts_;
};

}  // namespace sr::app
