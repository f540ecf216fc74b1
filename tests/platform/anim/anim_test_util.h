#pragma once
// Builds controllers from YAML text for the animation tests.

#include "platform/anim/animator_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace sr::testing {

inline std::shared_ptr<const AnimatorController> ParseController(std::string_view yaml) {
  AnimatorControllerLoad load = AnimatorController::Parse(yaml, "test.yaml");
  for (const AnimatorLoadError& error : load.errors) ADD_FAILURE() << error.ToString();
  return load.controller;
}

}  // namespace sr::testing
