// UICrosshair: following an enemy tints it and swaps in the enemy image; zoom and the image
// value hide and show it; busy hands stop it.
#include "crosshair_fixture.h"
#include "platform/fps/global_events.h"
#include "platform/render/mesh_renderer.h"
#include "player/ui_crosshair.h"

namespace sr::testing {
namespace {

using player::UICrosshair;

// Builds a green crosshair widget on top of the base fixture's player hub and runs one frame, so
// each test starts from a component that has already updated once. Tests then drive it through hub
// values, global events or an added enemy, step the engine, and read the result from the drawn
// colour, where alpha 0 means hidden.
class UICrosshairTest : public CrosshairTest {
 protected:
  UICrosshairTest() {
    GameObject& widget = test->CreateObject("Crosshair");
    widget.transform().set_position({0, 0, 3});
    renderer = widget.AddComponent<MeshRenderer>([](MeshRenderer& r) {
      auto material = std::make_shared<Material>();
      material->texture = "Crosshair";
      material->color = {0, 1, 0, 1};
      r.SetSharedMaterial(material);
    });
    crosshair = widget.AddComponent<UICrosshair>([this](UICrosshair& c) {
      c.player = Ref<fps::PlayerEventHub>(hub);
      c.EnemyCrosshair = "CrosshairEnemy";
      c.AssistedTargeting = false;
    });
    test.Step();
  }
  glm::vec4 color() const { return renderer->drawnMaterial().color; }
  MeshRenderer* renderer = nullptr;
  UICrosshair* crosshair = nullptr;
};

TEST_F(UICrosshairTest, FollowingAnEnemyTintsItAndShowsTheEnemyImage) {
  EXPECT_EQ(color(), glm::vec4(0, 1, 0, 1));
  GameObject& enemy = AddEnemy({0, kEye.y, 10});
  // One frame is enough for tracking to begin; the tint and image are checked only after a second.
  test.Step();
  EXPECT_TRUE(crosshair->m_Tracking());
  EXPECT_EQ(fps::GlobalEvents::AskAs<bool>("Tracking Enemy"), true);
  test.Step();
  EXPECT_EQ(color(), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(hub->CrosshairImage.Get(), "CrosshairEnemy");
  hub->CrosshairImage.Set("Dot");
  EXPECT_EQ(hub->CrosshairImage.Get(), "CrosshairEnemy") << "ignored while following";
  test->Destroy(&enemy);
  test.Step(3);  // gone after this frame; the next frame's probe drops it, the one after repaints
  EXPECT_FALSE(crosshair->m_Tracking());
  EXPECT_EQ(color(), glm::vec4(0, 1, 0, 1)) << "back to the colour it was made with";
  // The fixture placed the widget at z = 3, so a distance under 0.01 can only come from the
  // component moving it over these frames.
  test.Step(20);
  EXPECT_LT(glm::length(crosshair->transform().position()), 0.01f) << "drawn to the origin";
}

TEST_F(UICrosshairTest, ZoomAndAnEmptyImageHideItAndAnImageOrTheZoomsEndShowIt) {
  hub->Zoom.TryStart();
  test.Step();
  EXPECT_EQ(color().a, 0);
  hub->Zoom.TryStop();
  test.Step();
  EXPECT_EQ(color().a, 1);
  // An empty name acts as a hide request and is not stored: the value still reads as the name held
  // before.
  hub->CrosshairImage.Set("");
  test.Step();
  EXPECT_EQ(color().a, 0);
  EXPECT_EQ(hub->CrosshairImage.Get(), "Crosshair") << "the image stays";
  hub->CrosshairImage.Set("Dot");
  test.Step();
  EXPECT_EQ(color().a, 1);
  EXPECT_EQ(hub->CrosshairImage.Get(), "Dot");
  fps::GlobalEvents::Send("Display Crosshair", false);
  test.Step();
  EXPECT_EQ(color().a, 0);
}

TEST_F(UICrosshairTest, NothingIsFollowedWhileClimbing) {
  // Climbing starts before the enemy exists, so no frame runs with free hands. The enemy stands
  // where the first test's enemy was picked up within one step, so distance or angle cannot
  // explain the null result.
  hub->Climb.Start();
  AddEnemy({0, kEye.y, 10});
  test.Step(2);
  EXPECT_EQ(crosshair->m_CurrentTrackedEnemy(), nullptr);
  EXPECT_EQ(color().a, 0) << "climbing hides it";
}

}  // namespace
}  // namespace sr::testing
