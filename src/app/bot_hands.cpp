#include "app/bot_hands.h"

#include <glm/geometric.hpp>

namespace sr::app {
namespace {

// Finger pixels for one pixel of mouse look: the touch look runs a little hotter than the mouse
// at the shipped touch sensitivity, and lags a frame behind it.
constexpr float kLookFingerPerMousePixel = 0.85f;

// The on-screen control a named button is pressed on.
const char* TouchControlFor(const std::string& button) {
  if (button == "Fire1") return "Attack";
  if (button == "Jump") return "Jump";
  if (button == "Reload") return "Reload";
  if (button == "Interact") return "Interact";
  return nullptr;
}

}  // namespace

void BotHands::Tap(glm::vec2 screen) {
  if (touch_) {
    TapFinger(kTapFinger, screen);
    return;
  }
  ++counts_.keysAndMouse;
  script_.Next().MouseMoveTo(screen).Click(0);
}

void BotHands::TapFinger(int finger, glm::vec2 screen) {
  ++counts_.fingerTaps;
  input::ScriptedInputSource::FrameScript now = script_.Next();
  now.TouchBegin(finger, screen);
  script_.At(now.frame() + 1).TouchEnd(finger);
}

glm::vec2 BotHands::LookHome() const { return {layout_.screen.x * 0.68f, layout_.screen.y * 0.6f}; }

bool BotHands::InLookArea(glm::vec2 p) const {
  // The middle of the right half: clear of the fire buttons below and the touch pad above.
  const glm::vec2 s = layout_.screen;
  return p.x > s.x * 0.54f && p.x < s.x * 0.84f && p.y > s.y * 0.44f && p.y < s.y * 0.8f;
}

void BotHands::Look(glm::vec2 pixels) {
  if (!touch_) {
    if (pixels.x != 0.0f || pixels.y != 0.0f) {
      ++counts_.keysAndMouse;
      script_.Next().MouseMoveBy(pixels);
    }
    return;
  }
  if (!lookDown_) {
    // A finger landing gives no look in its first frame; the drag starts with the next call.
    lookAt_ = LookHome();
    lookDown_ = true;
    ++counts_.fingerMoves;
    script_.Next().TouchBegin(kLookFinger, lookAt_);
    return;
  }
  if (pixels.x == 0.0f && pixels.y == 0.0f) return;  // a resting finger looks nowhere
  const glm::vec2 to = lookAt_ + pixels * kLookFingerPerMousePixel;
  ++counts_.fingerMoves;
  if (!InLookArea(to)) {
    // At the edge of the free area: lift, and land again in its middle next time.
    script_.Next().TouchEnd(kLookFinger);
    lookDown_ = false;
    return;
  }
  script_.Next().TouchMove(kLookFinger, to);
  lookAt_ = to;
}

void BotHands::MoveStick(glm::vec2 tilt) {
  if (tilt == stickTilt_ && (stickDown_ || tilt == glm::vec2(0.0f))) return;
  if (tilt == glm::vec2(0.0f)) {
    script_.Next().TouchEnd(kStickFinger);
    stickDown_ = false;
    stickTilt_ = tilt;
    return;
  }
  if (glm::length(tilt) > 1.0f) tilt = glm::normalize(tilt);
  // Short of the rim, so a full push stays on the stick whatever the rounding.
  const glm::vec2 at = layout_.stickCentre + tilt * layout_.stickRadius * 0.9f;
  ++counts_.fingerMoves;
  input::ScriptedInputSource::FrameScript now = script_.Next();
  if (!stickDown_) {
    // The stick takes the finger that lands on it: land in its middle, push the frame after.
    now.TouchBegin(kStickFinger, layout_.stickCentre);
    script_.At(now.frame() + 1).TouchMove(kStickFinger, at);
    stickDown_ = true;
  } else {
    now.TouchMove(kStickFinger, at);
  }
  stickTilt_ = tilt;
}

void BotHands::Move(float forward, float right) {
  if (touch_) {
    MoveStick({right, forward});
    return;
  }
  // Only changes are queued: an axis set stays until it is set again.
  if (forward != forward_) {
    ++counts_.keysAndMouse;
    script_.Next().SetAxis("Vertical", forward);
  }
  if (right != right_) {
    ++counts_.keysAndMouse;
    script_.Next().SetAxis("Horizontal", right);
  }
  forward_ = forward;
  right_ = right;
}

void BotHands::Press(const std::string& button) {
  if (touch_) {
    if (const char* control = TouchControlFor(button); control && layout_.Has(control)) {
      // Each button press its own finger, so a press and a drag of the same frame do not clash.
      TapFinger(kButtonFinger + nextButtonFinger_, layout_.buttons.at(control));
      nextButtonFinger_ = (nextButtonFinger_ + 1) % 4;
      return;
    }
  }
  ++counts_.keysAndMouse;
  script_.Next().PressButton(button);
}

void BotHands::Release() {
  if (stickDown_) script_.Next().TouchEnd(kStickFinger);
  if (lookDown_) script_.Next().TouchEnd(kLookFinger);
  stickDown_ = lookDown_ = false;
  stickTilt_ = glm::vec2(0.0f);
  if (forward_ != 0.0f) script_.Next().ClearAxis("Vertical");
  if (right_ != 0.0f) script_.Next().ClearAxis("Horizontal");
  forward_ = right_ = 0.0f;
}

void BotHands::SetTouch(bool on) {
  if (on == touch_) return;
  Release();
  touch_ = on;
}

}  // namespace sr::app
