// The free camera moves along its view with the movement axes and turns with the look axes
// while the cursor is locked; Escape frees the cursor and stops the turning.

#include "platform/desktop/free_camera.h"
#include "platform/input/input_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/input/scripted_input_source.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

TEST(FreeCamera, FliesAndLooksWithTheInput) {
  testing::TestEngine test(std::map<std::string, std::string>{{"build.yaml", "scenes: [Fly]"},
                            {"scenes/Fly.yaml", "objects:\n  - name: Eye\n    components:\n      - type: FreeCamera\n"
                                                "        moveSpeed: 6\n        lookSpeed: 2\n        showStats: false\n"}});
  input::InputMapLoad map = input::LoadInputMap(testing::SourceDir() / "data/input.yaml");
  input::Input& input = test->AddSystem<input::InputSystem>(std::move(map.map)).input();
  input::ScriptedInputSource script;
  input.AddSource(script);
  ASSERT_TRUE(test.LoadScene("Fly"));
  Transform& eye = test.Find("Eye")->transform();

  script.At(0).Hold(input::Key::W, 60);
  test.Step(61);
  EXPECT_TRUE(input.CursorLocked());
  EXPECT_NEAR(eye.position().x, 0.0f, 1e-4f);
  // Eased in over a sixth of a second by the axis, then 6 units a second.
  EXPECT_GT(eye.position().z, 5.0f);
  EXPECT_LT(eye.position().z, 6.0f);

  script.Next().MouseMoveBy({100.0f, 0.0f});  // 100 px × 0.1 × 2° = 20°
  test.Step(1);
  FreeCamera& camera = *test.Find("Eye")->GetComponent<FreeCamera>();
  EXPECT_NEAR(camera.yaw(), 20.0f, 1e-3f);
  script.Next().MouseMoveBy({0.0f, 50.0f});  // up: pitch −10°
  test.Step(1);
  EXPECT_NEAR(camera.pitch(), -10.0f, 1e-3f);
  EXPECT_NEAR(eye.forward().y, std::sin(glm::radians(10.0f)), 1e-3f);

  script.Next().Tap(input::Key::Escape);
  test.Step(2);
  EXPECT_FALSE(input.CursorLocked());
  script.Next().MouseMoveBy({100.0f, 0.0f});
  test.Step(1);
  EXPECT_NEAR(camera.yaw(), 20.0f, 1e-3f) << "no turning with a free cursor";
}

}  // namespace
}  // namespace sr
