#pragma once
// Input by script, for tests and the campaign bot: queue what a player would do at given
// frames, and the input delivers it as if a device had reported it.
//
//   ScriptedInputSource script;
//   input.AddSource(script);
//   script.At(0).KeyDown(Key::W).TouchBegin(0, {900, 300});
//   script.At(1).TouchMove(0, {910, 300});
//   script.At(5).KeyUp(Key::W).TouchEnd(0);
//   script.Next().Tap(Key::Space);            // the frame after the last one polled
//
// Positions given here are screen pixels in the game's convention (origin bottom-left, y up);
// the source converts them into device events when it is polled, using the screen size of that
// frame. Frames are `Input::Frame()` numbers; anything queued for a frame that has already been
// polled is delivered at the next poll. Events of one frame keep the order they were queued in.

#include "platform/input/input_recording.h"
#include "platform/input/input_source.h"

#include <glm/vec2.hpp>

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace sr::input {

class ScriptedInputSource : public InputSource {
 public:
  // Queues the actions of one frame; each call returns the same builder for chaining.
  class FrameScript {
   public:
    FrameScript& KeyDown(Key key);
    FrameScript& KeyUp(Key key);
    FrameScript& Tap(Key key);                 ///< Down this frame, up the next.
    FrameScript& Hold(Key key, int frames);    ///< Down this frame, up `frames` frames later.

    FrameScript& MouseMoveTo(glm::vec2 position);
    FrameScript& MouseMoveBy(glm::vec2 delta);  ///< y up positive.
    FrameScript& MouseDown(int button = 0);     ///< At the current mouse position.
    FrameScript& MouseUp(int button = 0);
    FrameScript& Click(int button = 0);         ///< Down this frame, up the next.
    FrameScript& Scroll(glm::vec2 notches);

    // `finger` names the script's finger; the input numbers touches itself (Touch::fingerId).
    FrameScript& TouchBegin(int finger, glm::vec2 position);
    FrameScript& TouchMove(int finger, glm::vec2 position);
    FrameScript& TouchEnd(int finger);                       ///< Where it last was.
    FrameScript& TouchEnd(int finger, glm::vec2 position);
    FrameScript& TouchCancel(int finger);
    // Begins at `from` this frame, moves in equal steps to reach `to` `frames` frames later,
    // and lifts the frame after that.
    FrameScript& Drag(int finger, glm::vec2 from, glm::vec2 to, int frames);

    FrameScript& SetAxis(std::string axis, float value);  ///< Until `ClearAxis`.
    FrameScript& ClearAxis(std::string axis);
    FrameScript& ButtonDown(std::string button);          ///< Held until `ButtonUp`.
    FrameScript& ButtonUp(std::string button);
    FrameScript& PressButton(std::string button);         ///< Down this frame, up the next.

    FrameScript& PadAdded(int device, std::string name);
    FrameScript& PadRemoved(int device);
    FrameScript& PadAxisTo(int device, PadAxis axis, float value);
    FrameScript& PadButtonDown(int device, PadButton button);
    FrameScript& PadButtonUp(int device, PadButton button);

    FrameScript& Focus(bool focused);
    // A device event exactly as a device source would report it (device coordinates).
    FrameScript& Event(InputEvent event);

    int frame() const { return frame_; }

   private:
    friend class ScriptedInputSource;
    FrameScript(ScriptedInputSource& source, int frame) : source_(&source), frame_(frame) {}
    ScriptedInputSource* source_;
    int frame_;
  };

  FrameScript At(int frame);
  // The frame after the last one polled (frame 0 before the first poll).
  FrameScript Next();

  // Queues every event of `recording`, its first frame moved to `startFrame`.
  static void Queue(const InputRecording& recording, ScriptedInputSource& into, int startFrame = 0);

  bool Done() const { return ops_.empty(); }  ///< Nothing left to deliver.
  int LastPolledFrame() const { return lastPolled_; }

  void Poll(const PollContext& context, std::vector<InputEvent>& out) override;

 private:
  struct MouseTo {
    glm::vec2 position;
  };
  struct MouseBy {
    glm::vec2 delta;
  };
  struct MouseButtonOp {
    int button;
    bool down;
  };
  struct FingerOp {
    FingerEvent::Action action;
    int finger;
    std::optional<glm::vec2> position;  ///< Screen pixels; none: where the finger last was.
  };
  using Op = std::variant<InputEvent, MouseTo, MouseBy, MouseButtonOp, FingerOp>;

  void Add(int frame, Op op) { ops_.emplace(frame, std::move(op)); }

  std::multimap<int, Op> ops_;  ///< Equal frames keep insertion order.
  int lastPolled_ = -1;
  glm::vec2 mouse_{0.0f};  ///< Screen pixels.
  std::map<int, glm::vec2> fingers_;
};

}  // namespace sr::input
