#pragma once
// Shared set-up for the input tests: the real data/input.yaml map, a scripted source attached,
// and frames of exactly 1/60 s as the headless engine runs them.

#include "platform/input/input.h"
#include "platform/input/input_map.h"
#include "platform/input/scripted_input_source.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

namespace sr::input {

inline constexpr float kFrame = 1.0f / 60.0f;

class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    InputMapLoad load = LoadInputMap(testing::SourceDir() / "data/input.yaml");
    EXPECT_TRUE(load.ok()) << (load.errors.empty() ? "" : load.errors.front());
    input.SetMap(std::move(load.map));
    input.AddSource(script);
  }

  // Runs frames until `Input::Frame()` is `frame`; the state read afterwards is that frame's.
  void RunTo(int frame) {
    while (input.Frame() < frame) input.BeginFrame(kFrame);
  }
  void Step() { input.BeginFrame(kFrame); }

  Input input;
  ScriptedInputSource script;
};

}  // namespace sr::input
