#pragma once
// Hands the engine's input to the player framework's components. The application (or a test)
// adds it with the `Input` it owns; with `pollEachFrame` it also starts the input's frame at
// the start of each engine frame, for set-ups where nothing else does.

#include "platform/engine/engine.h"
#include "platform/input/input.h"

namespace sr::fps {

class PlayerInputService final : public EngineSystem {
 public:
  explicit PlayerInputService(input::Input& input, bool pollEachFrame = false)
      : input_(&input), poll_(pollEachFrame) {}

  input::Input& input() const { return *input_; }

  void BeginFrame(Engine& engine) override {
    if (poll_) input_->BeginFrame(engine.time().unscaledDeltaTime);
  }

 private:
  input::Input* input_;
  bool poll_;
};

}  // namespace sr::fps
