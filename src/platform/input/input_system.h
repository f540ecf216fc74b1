#pragma once
// Puts the input into the engine's frame: owns the one Input of a running game and begins its
// frame first thing, with the frame's real duration, so every component reads the same state.

#include "platform/engine/engine.h"
#include "platform/input/input.h"

#include <memory>

namespace sr::input {

class InputSystem : public EngineSystem {
 public:
  explicit InputSystem(InputMap map = {}) : designed_(map), input_(std::move(map)) {}

  Input& input() { return input_; }
  // The map the system was made with (data/input.yaml), before any player rebinding.
  const InputMap& designedMap() const { return designed_; }
  void BeginFrame(Engine& engine) override { input_.BeginFrame(engine.time().unscaledDeltaTime); }

  // The input of the engine's InputSystem, or null when it has none.
  static Input* Of(Engine& engine) {
    auto* system = engine.GetSystem<InputSystem>();
    return system ? &system->input() : nullptr;
  }

 private:
  InputMap designed_;
  Input input_;
};

}  // namespace sr::input
