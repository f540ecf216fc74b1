#pragma once
// The campaign bot's hands: everything the bot does goes through here as input a player could
// give (taps on the screen, mouse look, the movement axes, buttons), queued on a scripted input
// source for the frame about to run. Nothing here touches game objects.

#include "platform/input/scripted_input_source.h"

#include <glm/vec2.hpp>

#include <string>

namespace sr::app {

class BotHands {
 public:
  explicit BotHands(input::ScriptedInputSource& script) : script_(script) {}

  // A tap at a screen position (pixels, origin bottom-left): a left click of the mouse there.
  void Tap(glm::vec2 screen);
  // Turns the view by a mouse movement of `pixels` (x right, y up) this frame.
  void Look(glm::vec2 pixels);
  // The movement axes held from this frame on: forward -1..1, right -1..1.
  void Move(float forward, float right = 0.0f);
  // A named button pressed this frame and released the next ("Jump", "Fire1").
  void Press(const std::string& button);
  // Lets go of every axis held; used between screens.
  void Release();

 private:
  input::ScriptedInputSource& script_;
  float forward_ = 0.0f;
  float right_ = 0.0f;
};

}  // namespace sr::app
