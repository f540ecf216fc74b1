/*
 * Plays scripted or recorded input back as events. The FrameScript calls only store operations
 * under a frame number; Poll later turns those that are due into events and removes them. Mouse
 * and finger operations stay in screen pixels with a bottom-left origin until Poll, because only
 * then are the window size, the current mouse position and the last finger positions known.
 */
#include "platform/input/scripted_input_source.h"

#include <glm/common.hpp>

#include <algorithm>

namespace sr::input {

using FrameScript = ScriptedInputSource::FrameScript;

FrameScript ScriptedInputSource::At(int frame) { return FrameScript(*this, frame); }

// Counts from the latest poll, so the operations come out at the next one when frames are polled
// consecutively.
FrameScript ScriptedInputSource::Next() { return FrameScript(*this, lastPolled_ + 1); }

// Shifts the recording so that its first frame lands on `startFrame`: with a first frame of 10 and
// a start of 5, an event of frame 12 is queued for 12 - 10 + 5 = 7. Only events are copied; the
// recorded dts and screen size are left to the caller.
void ScriptedInputSource::Queue(const InputRecording& recording, ScriptedInputSource& into, int startFrame) {
  const int first = recording.frames.empty() ? 0 : recording.frames.front().frame;
  for (const auto& entry : recording.entries) {
    into.Add(entry.frame - first + startFrame, entry.event);
  }
}

void ScriptedInputSource::Poll(const PollContext& context, std::vector<InputEvent>& out) {
  lastPolled_ = context.frame;
  // At least one pixel each way, so that a window of size 0 does not cause a division by zero
  // below.
  const glm::vec2 screen = glm::max(glm::vec2(context.screenSize), glm::vec2(1.0f));
  // Screen pixels (bottom-left origin) to the device's window pixels and normalised coordinates.
  auto toWindow = [&](glm::vec2 p) { return glm::vec2(p.x, screen.y - p.y); };
  // In a 1280 x 720 window the point (960, 180) becomes (960, 540) in window pixels and (0.75,
  // 0.75) normalised.
  auto toNormalised = [&](glm::vec2 p) { return glm::vec2(p.x / screen.x, 1.0f - p.y / screen.y); };

  // Takes every operation up to and including this frame, so one queued for a frame already past
  // or skipped comes out late instead of being lost.
  const auto end = ops_.upper_bound(context.frame);
  for (auto it = ops_.begin(); it != end; ++it) {
    std::visit(
        [&](const auto& op) {
          using T = std::decay_t<decltype(op)>;
          // Complete events pass through unchanged and do not touch `mouse_` or `fingers_`. A new
          // operation type needs its own branch in this chain, since without one it would produce
          // no event and no error.
          if constexpr (std::is_same_v<T, InputEvent>) {
            out.push_back(op);
          } else if constexpr (std::is_same_v<T, MouseTo>) {
            // Measured from the last scripted position, with y negated because window y grows
            // downwards: from (100, 100) to (110, 130) reports a delta of (10, -30).
            const glm::vec2 delta = op.position - mouse_;
            mouse_ = op.position;
            out.push_back(MouseMotionEvent{toWindow(mouse_), {delta.x, -delta.y}});
          } else if constexpr (std::is_same_v<T, MouseBy>) {
            mouse_ += op.delta;
            out.push_back(MouseMotionEvent{toWindow(mouse_), {op.delta.x, -op.delta.y}});
          } else if constexpr (std::is_same_v<T, MouseButtonOp>) {
            // Uses the mouse position at this point of the playback, so a move must come before
            // the press it is meant for.
            out.push_back(MouseButtonEvent{op.button, op.down, toWindow(mouse_)});
          } else if constexpr (std::is_same_v<T, FingerOp>) {
            auto known = fingers_.find(op.finger);
            // Without a position of its own, the operation uses the finger's last one, or the
            // bottom-left corner for a finger that is not down. This is a copy, taken before the
            // entry is erased below.
            glm::vec2 position = op.position.value_or(known != fingers_.end() ? known->second : glm::vec2(0.0f));
            if (op.action == FingerEvent::Action::Up || op.action == FingerEvent::Action::Cancel) {
              fingers_.erase(op.finger);
            } else {
              fingers_[op.finger] = position;
            }
            out.push_back(FingerEvent{op.action, 0, op.finger, toNormalised(position)});
          }
        },
        it->second);
  }
  // Each operation is delivered once; polling the same frame again gives only what was added
  // since.
  ops_.erase(ops_.begin(), end);
}

// ---- FrameScript ----

FrameScript& FrameScript::KeyDown(Key key) {
  source_->Add(frame_, InputEvent{KeyEvent{key, true, false}});
  return *this;
}

FrameScript& FrameScript::KeyUp(Key key) {
  source_->Add(frame_, InputEvent{KeyEvent{key, false, false}});
  return *this;
}

FrameScript& FrameScript::Tap(Key key) { return Hold(key, 1); }

FrameScript& FrameScript::Hold(Key key, int frames) {
  KeyDown(key);
  // The key goes up `frames` frames after it went down: At(10).Hold(key, 3) presses in frame 10
  // and releases in 13. Zero or a negative count puts both events in the same frame.
  source_->Add(frame_ + std::max(frames, 0), InputEvent{KeyEvent{key, false, false}});
  return *this;
}

FrameScript& FrameScript::MouseMoveTo(glm::vec2 position) {
  source_->Add(frame_, MouseTo{position});
  return *this;
}

FrameScript& FrameScript::MouseMoveBy(glm::vec2 delta) {
  source_->Add(frame_, MouseBy{delta});
  return *this;
}

FrameScript& FrameScript::MouseDown(int button) {
  source_->Add(frame_, MouseButtonOp{button, true});
  return *this;
}

FrameScript& FrameScript::MouseUp(int button) {
  source_->Add(frame_, MouseButtonOp{button, false});
  return *this;
}

FrameScript& FrameScript::Click(int button) {
  MouseDown(button);
  // The release takes the mouse position of its own frame, so a move scripted in between turns the
  // click into a drag.
  source_->Add(frame_ + 1, MouseButtonOp{button, false});
  return *this;
}

FrameScript& FrameScript::Scroll(glm::vec2 notches) {
  source_->Add(frame_, InputEvent{MouseWheelEvent{notches}});
  return *this;
}

FrameScript& FrameScript::TouchBegin(int finger, glm::vec2 position) {
  source_->Add(frame_, FingerOp{FingerEvent::Action::Down, finger, position});
  return *this;
}

FrameScript& FrameScript::TouchMove(int finger, glm::vec2 position) {
  source_->Add(frame_, FingerOp{FingerEvent::Action::Motion, finger, position});
  return *this;
}

FrameScript& FrameScript::TouchEnd(int finger) {
  // No position is given, so Poll fills in the finger's last one.
  source_->Add(frame_, FingerOp{FingerEvent::Action::Up, finger, std::nullopt});
  return *this;
}

FrameScript& FrameScript::TouchEnd(int finger, glm::vec2 position) {
  source_->Add(frame_, FingerOp{FingerEvent::Action::Up, finger, position});
  return *this;
}

FrameScript& FrameScript::TouchCancel(int finger) {
  source_->Add(frame_, FingerOp{FingerEvent::Action::Cancel, finger, std::nullopt});
  return *this;
}

// Presses at `from`, moves in equal steps, one a frame, and lifts one frame after the last step.
// At(10) with 4 frames from x = 0 to x = 100 presses in frame 10, moves to 25, 50, 75 and 100 in
// frames 11 to 14 and lifts in 15.
FrameScript& FrameScript::Drag(int finger, glm::vec2 from, glm::vec2 to, int frames) {
  // With no step at all the finger would lift without ever moving to `to`.
  frames = std::max(frames, 1);
  TouchBegin(finger, from);
  for (int i = 1; i <= frames; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    source_->Add(frame_ + i, FingerOp{FingerEvent::Action::Motion, finger, from + (to - from) * t});
  }
  source_->Add(frame_ + frames + 1, FingerOp{FingerEvent::Action::Up, finger, std::nullopt});
  return *this;
}

FrameScript& FrameScript::SetAxis(std::string axis, float value) {
  source_->Add(frame_, InputEvent{AxisOverrideEvent{std::move(axis), true, value}});
  return *this;
}

FrameScript& FrameScript::ClearAxis(std::string axis) {
  source_->Add(frame_, InputEvent{AxisOverrideEvent{std::move(axis), false, 0.0f}});
  return *this;
}

FrameScript& FrameScript::ButtonDown(std::string button) {
  source_->Add(frame_, InputEvent{ButtonOverrideEvent{std::move(button), true}});
  return *this;
}

FrameScript& FrameScript::ButtonUp(std::string button) {
  source_->Add(frame_, InputEvent{ButtonOverrideEvent{std::move(button), false}});
  return *this;
}

FrameScript& FrameScript::PressButton(std::string button) {
  // The name is copied here because the release below still needs it and may then move it.
  source_->Add(frame_, InputEvent{ButtonOverrideEvent{button, true}});
  source_->Add(frame_ + 1, InputEvent{ButtonOverrideEvent{std::move(button), false}});
  return *this;
}

FrameScript& FrameScript::PadAdded(int device, std::string name) {
  source_->Add(frame_, InputEvent{PadDeviceEvent{device, true, std::move(name)}});
  return *this;
}

FrameScript& FrameScript::PadRemoved(int device) {
  source_->Add(frame_, InputEvent{PadDeviceEvent{device, false, {}}});
  return *this;
}

FrameScript& FrameScript::PadAxisTo(int device, PadAxis axis, float value) {
  source_->Add(frame_, InputEvent{PadAxisEvent{device, axis, value}});
  return *this;
}

FrameScript& FrameScript::PadButtonDown(int device, PadButton button) {
  source_->Add(frame_, InputEvent{PadButtonEvent{device, button, true}});
  return *this;
}

FrameScript& FrameScript::PadButtonUp(int device, PadButton button) {
  source_->Add(frame_, InputEvent{PadButtonEvent{device, button, false}});
  return *this;
}

FrameScript& FrameScript::Focus(bool focused) {
  source_->Add(frame_, InputEvent{FocusEvent{focused}});
  return *this;
}

// The event reaches the output of Poll as it is, so its positions must already be in window
// pixels, or normalised for a finger, with y growing downwards.
FrameScript& FrameScript::Event(InputEvent event) {
  source_->Add(frame_, std::move(event));
  return *this;
}

}  // namespace sr::input
