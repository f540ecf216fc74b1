#include "app/bot_hands.h"

namespace sr::app {

void BotHands::Tap(glm::vec2 screen) { script_.Next().MouseMoveTo(screen).Click(0); }

void BotHands::Look(glm::vec2 pixels) {
  if (pixels.x != 0.0f || pixels.y != 0.0f) script_.Next().MouseMoveBy(pixels);
}

void BotHands::Move(float forward, float right) {
  // Only changes are queued: an axis set stays until it is set again.
  if (forward != forward_) script_.Next().SetAxis("Vertical", forward);
  if (right != right_) script_.Next().SetAxis("Horizontal", right);
  forward_ = forward;
  right_ = right;
}

void BotHands::Press(const std::string& button) { script_.Next().PressButton(button); }

void BotHands::Release() {
  if (forward_ != 0.0f) script_.Next().ClearAxis("Vertical");
  if (right_ != 0.0f) script_.Next().ClearAxis("Horizontal");
  forward_ = right_ = 0.0f;
}

}  // namespace sr::app
