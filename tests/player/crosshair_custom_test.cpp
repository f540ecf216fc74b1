// CrosshairCustom: the colour of the image over enemies, walls and sky; autofire; the view turn.
#include "crosshair_fixture.h"
#include "platform/ui/image.h"
#include "player/crosshair_custom.h"

namespace sr::testing {
namespace {

using player::CrosshairCustom;

class CrosshairCustomTest : public CrosshairTest {
 protected:
  void Add(bool autofire) {
    gss->autofire = autofire;
    image = test->CreateObject("Crosshair").AddComponent<ui::Image>();
    crosshair = player->AddComponent<CrosshairCustom>([this](CrosshairCustom& c) {
      c.crosshairUI = Ref<ui::Image>(image);
      c.mask = LayerMask::All();
    });
    test.Step();
  }
  void Aim(float yawDegrees) {
    camera->SetLook({0, yawDegrees});
    test.Step();
  }
  ui::Image* image = nullptr;
  CrosshairCustom* crosshair = nullptr;
};

constexpr glm::vec4 kRed{1, 0, 0, 1};
constexpr glm::vec4 kWhite{1, 1, 1, 1};

// Enemy ahead, wall to the left (yaw -90), open sky to the right (yaw 90).
TEST_F(CrosshairCustomTest, RedOverAnEnemyStaysRedOverSkyUntilSomethingElseIsHit) {
  Add(true);
  AddEnemy({0, kEye.y, 8});
  AddWall({-8, kEye.y, 0}, {0.2f, 4, 4});
  image->color = {0, 1, 0, 1};
  Aim(90);
  EXPECT_EQ(image->color, glm::vec4(0, 1, 0, 1)) << "sky changes nothing";
  Aim(0);
  EXPECT_EQ(image->color, kRed);
  Aim(90);
  EXPECT_EQ(image->color, kRed) << "still red over the sky";
  Aim(-90);
  EXPECT_EQ(image->color, kWhite);
}

TEST_F(CrosshairCustomTest, AutofireFiresOverAnEnemyAndStopsElsewhere) {
  Add(true);
  AddEnemy({0, kEye.y, 40});
  Aim(0);
  EXPECT_TRUE(hub->Attack.Active()) << "no length limit";
  EXPECT_FLOAT_EQ(yaw(), 0) << "autofire does not turn the view";
  Aim(90);
  EXPECT_FALSE(hub->Attack.Active());
}

// With autofire off the view turns toward the enemy under the crosshair, aim assist or not,
// unless the player is steering by touch.
TEST_F(CrosshairCustomTest, WithoutAutofireTheViewTurnsTowardTheEnemyUnlessSteered) {
  Add(false);
  gss->aimassist = false;
  AddEnemy({0.3f, kEye.y, 8});
  player::LookSteering::smoothed = {0.1f, 0};
  Aim(0);
  EXPECT_FLOAT_EQ(yaw(), 0);
  player::LookSteering::smoothed = {0, 0};
  test.Step(10);
  EXPECT_GT(yaw(), 0.3f);
  EXPECT_FALSE(hub->Attack.Active());
}

TEST_F(CrosshairCustomTest, TheImageHidesWhileZooming) {
  Add(false);
  hub->Zoom.TryStart();
  EXPECT_FALSE(image->enabled());
  hub->Zoom.TryStop();
  EXPECT_TRUE(image->enabled());
}

}  // namespace
}  // namespace sr::testing
