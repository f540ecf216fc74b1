// Values the game cannot use are refused where they are read, with the file, line and field,
// whatever component holds them; the scene does not load.

#include "platform/engine/scene_manager.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace sr::testing {
namespace {

struct Refused {
  const char* component;  ///< The component map as written on line 3 of the scene.
  const char* error;      ///< What the error line says after the file name.
};

const Refused kRefused[] = {
    {"{type: Light, lightType: 99}", ":3:43: A.Light.lightType: 99 is not a value of LightType"},
    {"{type: Light, range: -4}", ":3:39: A.Light.range: must be 0 or more, got -4"},
    {"{type: RenderSettings, fogMode: 12345}", ":3:50: A.RenderSettings.fogMode: 12345 is not a value of FogMode"},
    {"{type: Camera, fieldOfView: 0}", ":3:46: A.Camera.fieldOfView: must be above 0 and at most 179, got 0"},
    {"{type: Camera, nearClipPlane: 0}", ":3:48: A.Camera.nearClipPlane: must be above 0, got 0"},
    {"{type: Camera, farClipPlane: -1}", ":3:47: A.Camera.farClipPlane: must be above 0, got -1"},
    {"{type: Text, fontSize: 2e9}", ":3:41: A.Text.fontSize: expected a whole number"},
    {"{type: Text, fontSize: 2000}", ":3:41: A.Text.fontSize: must be between 1 and 512, got 2000"},
    {"{type: WeaponHandler, startWeapon: 99}", ":3:53: A.WeaponHandler.startWeapon: 99 is past the last of the 0 weapons"},
    {"{type: ParticleSystem, duration: -1}", ":3:51: A.ParticleSystem.duration: must be 0 or more, got -1"},
    {"{type: FirstPersonController, walkSpeed: -3}", ":3:59: A.FirstPersonController.walkSpeed: must be 0 or more"},
    {"{type: Rigidbody, constraints: 64}", ":3:49: A.Rigidbody.constraints: 64 is not a combination of the flags"},
};

TEST(StrictValues, EachIsRefusedWithFileLineAndField) {
  for (const Refused& refused : kRefused) {
    TestEngine test(std::map<std::string, std::string>{
        {"build.yaml", "scenes: [S]\n"},
        {"scenes/S.yaml", std::string("objects:\n  - name: A\n    components: [") + refused.component + "]\n"}});
    EXPECT_FALSE(test->scenes().LoadSceneNow("S")) << refused.component;
    EXPECT_TRUE(test.logs().Contains(log::Level::Error, std::string("scenes/S.yaml") + refused.error))
        << refused.component;
  }
}

}  // namespace
}  // namespace sr::testing
