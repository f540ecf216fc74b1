#pragma once
// The engine's input: one `input::Input`, its frame begun first thing in every engine frame.
// Components reach it through `InputSystem::Of(engine)`; add this system before the UI system,
// which reads the input in its own BeginFrame.

#include "platform/engine/engine.h"
#include "platform/input/input.h"

namespace sr {

class InputSystem final : public EngineSystem {
 public:
  explicit InputSystem(input::InputMap map = {}) : input_(std::move(map)) {}

  input::Input& input() { return input_; }

  // The input of `engine`, or null when it has no input system.
  static input::Input* Of(const Engine& engine);

  void BeginFrame(Engine& engine) override { input_.BeginFrame(engine.time().unscaledDeltaTime); }

 private:
  input::Input input_;
};

}  // namespace sr
