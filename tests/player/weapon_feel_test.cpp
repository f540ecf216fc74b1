// The weapon in hand and the fight's feedback: a model per weapon that kicks, dips to reload and
// swaps on a switch; the muzzle flash; pooled impact marks; the hit marker; the damage flash's
// side; the low-health vignette.
#include "ai/health_script.h"
#include "crosshair_fixture.h"
#include "platform/engine/math.h"
#include "platform/engine/resources.h"
#include "platform/fps/ammo.h"
#include "platform/fps/damage_handler.h"
#include "platform/fps/ray_query.h"
#include "platform/fps/shooter.h"
#include "platform/fps/weapon_handler.h"
#include "platform/fps/weapon_setup.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"
#include "core/game_layers.h"
#include "player/combat_feedback.h"
#include "player/view_model.h"

#include <gmock/gmock.h>

namespace sr::testing {
namespace {

using player::CombatFeedback;
using player::HitSide;
using player::ViewModel;

class WeaponFeel : public CrosshairTest {
 protected:
  WeaponFeel() {
    inventory = player->AddComponent<fps::PlayerInventory>();
    weapons = player->AddComponent<fps::WeaponHandler>([&](fps::WeaponHandler& h) {
      h.weapons = {test->resources().Load<fps::WeaponSetup>("Pistol"), test->resources().Load<fps::WeaponSetup>("Rifle"),
                   test->resources().Load<fps::WeaponSetup>("Shotgun")};
    });
    player->AddComponent<fps::Reloader>();
    damage = player->AddComponent<fps::DamageHandler>([](fps::DamageHandler& d) { d.MaxHealth = 100; });
    shooter = player->AddComponent<fps::Shooter>();
    feedback = player->AddComponent<CombatFeedback>([](CombatFeedback& f) { f.maxMarks = 4; });
    view = camera->gameObject().AddComponent<ViewModel>();
    test.Step();
    inventory->GiveBank(*weapons->CurrentWeapon()->ammoBank);
    inventory->GiveUnits("PistolRound", 60);
    for (const char* unit : {"RifleRound", "ShotgunShell"}) inventory->GiveUnits(unit, 60);
    test.Step(40);
  }
  fps::PlayerInventory* inventory = nullptr;
  fps::WeaponHandler* weapons = nullptr;
  fps::DamageHandler* damage = nullptr;
  fps::Shooter* shooter = nullptr;
  CombatFeedback* feedback = nullptr;
  ViewModel* view = nullptr;

  // A box drawn as its collider is: the scale gives both.
  GameObject& AddDrawnBox(glm::vec3 at, glm::vec3 size) {
    GameObject& box = test->CreateObject("Box");
    box.transform().set_position(at);
    box.transform().set_localScale(size);
    box.AddComponent<BoxCollider>();
    box.AddComponent<MeshRenderer>();
    Physics::SyncTransforms();
    return box;
  }
};

TEST_F(WeaponFeel, TheWeaponInHandKicksAtEachShotAndFlashes) {
  EXPECT_EQ(view->modelName(), "Pistol");
  ASSERT_NE(view->model(), nullptr);
  EXPECT_FALSE(view->flashVisible());
  const float rest = view->offset().z;
  ASSERT_TRUE(shooter->RequestFire());
  test.Step();
  EXPECT_TRUE(view->flashVisible());
  EXPECT_LT(view->offset().z, rest - 0.03f) << "kicked back";
  test.Step(30);
  EXPECT_FALSE(view->flashVisible());
  EXPECT_NEAR(view->offset().z, rest, 0.005f) << "settled";
}

TEST_F(WeaponFeel, ASwitchLowersTheOldModelAndRaisesTheNewOne) {
  hub->SwitchWeapon.TryStart(1);
  test.Step(5);
  EXPECT_EQ(view->modelName(), "Pistol") << "the pistol goes down first";
  EXPECT_LT(view->offset().y, -0.05f);
  test.Step(60);
  EXPECT_EQ(view->modelName(), "Rifle");
  EXPECT_GT(view->offset().y, -0.03f) << "raised again";
}

// Each model holds its barrel level, pointing where the camera looks, with the flash beyond
// its muzzle and nothing reaching past it.
TEST_F(WeaponFeel, EachModelPointsItsBarrelAheadWithTheFlashAtTheMuzzle) {
  for (int slot : {0, 1, 2}) {
    hub->SwitchWeapon.TryStart(slot);
    test.Step(80);
    ASSERT_EQ(view->modelName(), weapons->CurrentWeapon()->name);
    SCOPED_TRACE(view->modelName());
    const Transform& eye = camera->transform();
    float frontmost = -1;
    float flashZ = -1;
    for (const MeshRenderer* part : view->model()->GetComponentsInChildren<MeshRenderer>(true)) {
      // The part's box in the camera's frame: +z ahead, +y up.
      const Bounds box = part->meshData().bounds.Transformed(eye.worldToLocalMatrix() * part->transform().localToWorldMatrix());
      const std::string& name = part->gameObject().name();
      if (name == "MuzzleFlash") {
        flashZ = box.center.z;
      } else if (name != "Star" && name != "StarCross") {
        frontmost = std::max(frontmost, box.max().z);
      }
      if (name == "Barrel") {
        EXPECT_GT(box.extents.z, 4 * box.extents.y) << "a barrel lies along the view";
      }
    }
    EXPECT_GT(flashZ, frontmost - 0.02f) << "the flash sits at the muzzle, not inside the gun";
  }
}

// Up against a wall the gun would reach into it: the world's camera leaves the gun out, and a
// camera drawn after it, on a cleared depth, draws the gun and nothing else.
TEST_F(WeaponFeel, TheGunIsDrawnOverTheWorldSoAWallAtArmsLengthNeverCutsIt) {
  AddDrawnBox({0, kEye.y, 0.35f}, {4, 4, 0.1f});
  RenderFrame frame;
  RenderSystem::BuildFrame(test.engine(), true, frame);
  ASSERT_EQ(frame.cameras.size(), 2u);
  const CameraView& world = frame.cameras[0];
  const CameraView& gun = frame.cameras[1];
  EXPECT_EQ(gun.clearFlags, CameraClearFlags::DepthOnly);
  auto gunParts = [&](const CameraView& camera) {
    return std::count_if(camera.visibleMeshes.begin(), camera.visibleMeshes.end(),
                         [&](std::uint32_t i) { return frame.meshes[i].layer == game::layer::kViewModel; });
  };
  EXPECT_EQ(gunParts(world), 0);
  EXPECT_GE(gunParts(gun), 4) << "slide, frame, grip, hand";
  EXPECT_EQ(gunParts(gun), static_cast<long>(gun.visibleMeshes.size())) << "the wall is not drawn again over the gun";
}

TEST_F(WeaponFeel, ReloadingDipsTheModel) {
  ASSERT_TRUE(shooter->RequestFire());  // a round short: there is something to reload
  test.Step(30);
  const float up = view->offset().y;
  ASSERT_TRUE(hub->Reload.TryStart());
  test.Step();
  EXPECT_LT(view->offset().y, up - 0.05f);
}

TEST_F(WeaponFeel, ImpactMarksArePooledAndTheOldestIsReused) {
  AddDrawnBox({0, kEye.y, 6}, {6, 4, 0.2f});
  for (int shot = 0; shot < 7; ++shot) {
    camera->SetLook({0, shot * 2.0f - 6.0f});
    test.Step(16);
    ASSERT_TRUE(shooter->RequestFire());
  }
  EXPECT_EQ(feedback->marksPlaced(), 7);
  EXPECT_EQ(feedback->marksAlive(), 4) << "never more than the pool";
  for (const auto& mark : feedback->marks()) {
    EXPECT_NEAR(mark->transform().position().z, 6 - 0.1f, 0.005f) << "on the wall's face";
    // A quad's face looks along its -z: toward the shooter.
    EXPECT_NEAR(glm::dot(mark->transform().rotation() * glm::vec3(0, 0, -1), glm::vec3(0, 0, -1)), 1.0f, 1e-3f);
    EXPECT_TRUE(mark->GetComponent<MeshRenderer>()->drawnMaterial().decal);
  }
  EXPECT_FALSE(feedback->markerShowing()) << "walls are not enemies";
}

// A mark lies where a face is drawn, at the size the face leaves room for. The surface is a
// collider 4 × 4 × 0.2 centred 6 ahead; what is drawn there varies.
TEST_F(WeaponFeel, AMarkGoesOnlyOnADrawnFaceAndNeverOverItsEdge) {
  struct Case {
    const char* what;
    PrimitiveMesh mesh;
    glm::vec3 drawnScale;   // of the renderer on the collider's object; zero: no renderer
    glm::vec3 drawnOffset;  // of the renderer from the collider's centre (a child when not zero)
    float aimX;             // where on the face the shot lands
    float size;             // the mark's size, 0 for none
  };
  const float full = feedback->markSize;
  for (const Case& c : {Case{"a box drawn as its collider", PrimitiveMesh::Box, {4, 4, 0.2f}, {}, 0, full},
                        Case{"a collider with nothing drawn", PrimitiveMesh::Box, {}, {}, 0, 0},
                        Case{"a drawn box smaller than its collider", PrimitiveMesh::Box, {1, 1, 1}, {}, 0, 0},
                        Case{"a barrel inside a box collider", PrimitiveMesh::Cylinder, {4, 2, 0.2f}, {}, 0, 0},
                        Case{"the face of a drawn child", PrimitiveMesh::Box, {4, 4, 0.2f}, {0, 0, 0.001f}, 0, full},
                        Case{"near the edge", PrimitiveMesh::Box, {4, 4, 0.2f}, {}, 2 - 0.3f * full, 0.6f * full},
                        Case{"at the edge", PrimitiveMesh::Box, {4, 4, 0.2f}, {}, 2 - 0.1f * full, 0}}) {
    SCOPED_TRACE(c.what);
    GameObject& wall = test->CreateObject("Wall");
    wall.transform().set_position({0, kEye.y, 6});
    wall.AddComponent<BoxCollider>([](BoxCollider& b) { b.set_size({4, 4, 0.2f}); });
    if (c.drawnScale != glm::vec3(0.0f)) {
      // The collider's size is in the object's own units: the drawn scale sits on a child or is
      // matched by the collider.
      GameObject* drawn = &wall;
      if (c.drawnOffset == glm::vec3(0.0f)) {
        wall.transform().set_localScale(c.drawnScale);
        wall.GetComponent<BoxCollider>()->set_size({4 / c.drawnScale.x, 4 / c.drawnScale.y, 0.2f / c.drawnScale.z});
      } else {
        drawn = &test->CreateObject("Face", &wall.transform());
        drawn->transform().set_localPosition(c.drawnOffset);
        drawn->transform().set_localScale(c.drawnScale);
      }
      drawn->AddComponent<MeshRenderer>([&](MeshRenderer& r) { r.mesh = c.mesh; });
    }
    Physics::SyncTransforms();
    const int before = feedback->marksPlaced();
    fps::RayHit hit;
    hit.collider = wall.GetComponent<Collider>();
    hit.point = {c.aimX, kEye.y, 5.9f};
    hit.normal = {0, 0, -1};
    feedback->OnHit(hit);
    if (c.size == 0) {
      EXPECT_EQ(feedback->marksPlaced(), before);
    } else {
      ASSERT_EQ(feedback->marksPlaced(), before + 1);
      const GameObject* mark = nullptr;
      for (const auto& m : feedback->marks()) {
        if (m && m->activeSelf() && glm::length(m->transform().position() - hit.point) < 0.01f) mark = m.get();
      }
      ASSERT_NE(mark, nullptr);
      EXPECT_NEAR(mark->transform().localScale().x, c.size, 1e-3f);
      EXPECT_LE(std::abs(c.aimX) + mark->transform().localScale().x / 2, 2.0f + 1e-4f) << "within the face";
    }
    test->Destroy(&wall);
    test.Step();
  }
}

// A mark stays on what it lies on: a door that swings carries it, one switched off takes it away.
TEST_F(WeaponFeel, AMarkMovesWithItsSurfaceAndGoesWithIt) {
  GameObject& door = AddDrawnBox({0, kEye.y, 6}, {2, 3, 0.2f});
  fps::RayHit hit;
  hit.collider = door.GetComponent<Collider>();
  hit.point = {0.5f, kEye.y + 0.5f, 5.9f};
  hit.normal = {0, 0, -1};
  feedback->OnHit(hit);
  ASSERT_EQ(feedback->marksAlive(), 1);
  const GameObject* mark = nullptr;
  for (const auto& m : feedback->marks()) {
    if (m && m->activeSelf()) mark = m.get();
  }
  ASSERT_NE(mark, nullptr);
  // Swung a quarter turn about its centre and slid a metre to the right.
  door.transform().set_position({1, kEye.y, 6});
  door.transform().set_rotation(math::QuatFromEuler(0, 90, 0));
  test.Step();
  const glm::vec3 onDoor = door.transform().InverseTransformPoint(mark->transform().position());
  EXPECT_NEAR(onDoor.x * 2, 0.5f, 1e-3f);
  EXPECT_NEAR(onDoor.y * 3, 0.5f, 1e-3f);
  EXPECT_NEAR(onDoor.z * 0.2f, -0.1f, 0.005f) << "still on the face";
  const glm::vec3 faceNormal = door.transform().rotation() * glm::vec3(0, 0, -1);
  EXPECT_NEAR(glm::dot(mark->transform().rotation() * glm::vec3(0, 0, -1), faceNormal), 1.0f, 1e-3f);

  door.SetActive(false);
  test.Step();
  EXPECT_EQ(feedback->marksAlive(), 0) << "gone with the door";
}

TEST_F(WeaponFeel, HitsOnEnemiesShowTheMarkerDistinctForTheHead) {
  struct Case {
    BodyPart part;
    bool head;
  };
  for (Case c : {Case{BodyPart::Chest, false}, Case{BodyPart::Head, true}}) {
    GameObject& enemy = AddEnemy({0, kEye.y, 8});
    enemy.AddComponent<HurtBox>([&](HurtBox& b) { b.bodyPart = c.part; });
    fps::RayHit hit;
    hit.collider = enemy.GetComponent<Collider>();
    hit.point = {0, kEye.y, 7.5f};
    hit.normal = {0, 0, -1};
    feedback->OnHit(hit);
    EXPECT_TRUE(feedback->markerShowing());
    EXPECT_EQ(feedback->markerIsHeadshot(), c.head);
    EXPECT_EQ(feedback->marksPlaced(), 0) << "no mark on an enemy";
    test.RunFor(0.25f);
    EXPECT_FALSE(feedback->markerShowing());
    test->Destroy(&enemy);
    test.Step();
  }
}

// The player looks along +z; a blow from each side lights that edge.
TEST_F(WeaponFeel, TheDamageFlashFacesWhereTheBlowCameFrom) {
  struct Case {
    glm::vec3 attacker;
    float yaw;
    HitSide side;
  };
  for (Case c : {Case{{0, 0, 3}, 0, HitSide::Ahead}, Case{{-3, 0, 0}, 0, HitSide::Left}, Case{{3, 0, 0}, 0, HitSide::Right},
                 Case{{0, 0, -3}, 0, HitSide::Behind}, Case{{3, 0, 0}, 90, HitSide::Ahead}}) {
    SCOPED_TRACE(::testing::Message() << c.attacker.x << "," << c.attacker.z << " yaw " << c.yaw);
    camera->SetLook({0, c.yaw});
    GameObject& attacker = test->CreateObject("Attacker");
    attacker.transform().set_position(c.attacker);
    player->SendMessage("Damage", fps::DamageInfo(1, Ref<Transform>(&attacker.transform()), fps::DamageType::Impact));
    EXPECT_EQ(feedback->flashSide(), c.side);
    test.RunFor(1.0f);
    EXPECT_EQ(feedback->flashSide(), HitSide::None) << "faded";
    test->Destroy(&attacker);
  }
}

// An enemy's blow names the player as its source; its push shows where it came from.
TEST_F(WeaponFeel, ABlowNamingThePlayerTakesItsSideFromThePush) {
  hub->ForceImpact.Send({-5, 0, 0});  // pushed toward -x: the attacker is on the right
  player->SendMessage("Damage", fps::DamageInfo(1, Ref<Transform>(&player->transform()), fps::DamageType::Impact));
  EXPECT_EQ(feedback->flashSide(), HitSide::Right);
}

// The flash and the vignette must leave the HUD readable: they are painted under its canvases;
// the hit marker, which must show over the crosshair, is painted over them.
TEST_F(WeaponFeel, FlashAndVignetteLieUnderTheHudAndTheHitMarkerOverIt) {
  auto& ui = test->AddSystem<ui::UiSystem>(test.engine());
  GameObject& attacker = test->CreateObject("Attacker");
  attacker.transform().set_position({-3, 0, 0});
  player->SendMessage("Damage", fps::DamageInfo(1, Ref<Transform>(&attacker.transform()), fps::DamageType::Impact));
  hub->Health.Set(10);
  GameObject& enemy = AddEnemy({0, kEye.y, 8});
  fps::RayHit hit;
  hit.collider = enemy.GetComponent<Collider>();
  feedback->OnHit(hit);
  test.Step();
  auto textures = [](const ui::DrawList& list) {
    std::vector<std::string> names;
    for (const ui::DrawCommand& c : list) names.push_back(c.texture);
    return names;
  };
  EXPECT_THAT(textures(ui.underlay()), ::testing::UnorderedElementsAre("fx_vignette", "fx_edge_left"));
  EXPECT_THAT(textures(ui.overlay()), ::testing::Contains("hud_hitmarker"));
  EXPECT_THAT(textures(ui.overlay()), ::testing::Not(::testing::Contains("fx_edge_left")));
}

// Each side's glow is drawn from the screen's edge inward and stops short of its inner edge:
// cutting the wrong end would drop the bright part and keep the clear one.
TEST_F(WeaponFeel, TheFlashIsDrawnFromTheScreenEdgeInward) {
  auto& ui = test->AddSystem<ui::UiSystem>(test.engine());
  const glm::vec2 screen(ui.screenSize());
  struct Case {
    glm::vec3 attacker;
    ui::FillMethod method;
    ui::FillOrigin origin;
  };
  for (Case c : {Case{{-3, 0, 0}, ui::FillMethod::Horizontal, ui::FillOrigin::Left},
                 Case{{3, 0, 0}, ui::FillMethod::Horizontal, ui::FillOrigin::Right},
                 Case{{0, 0, 3}, ui::FillMethod::Vertical, ui::FillOrigin::Top},
                 Case{{0, 0, -3}, ui::FillMethod::Vertical, ui::FillOrigin::Bottom}}) {
    SCOPED_TRACE(::testing::Message() << c.attacker.x << "," << c.attacker.z);
    GameObject& attacker = test->CreateObject("Attacker");
    attacker.transform().set_position(c.attacker);
    player->SendMessage("Damage", fps::DamageInfo(1, Ref<Transform>(&attacker.transform()), fps::DamageType::Impact));
    test.Step();
    ASSERT_EQ(ui.underlay().size(), 1u);
    const ui::DrawCommand& flash = ui.underlay()[0];
    EXPECT_TRUE(flash.filled);
    EXPECT_EQ(flash.fillMethod, c.method);
    EXPECT_EQ(flash.fillOrigin, static_cast<int>(c.origin));
    EXPECT_GT(flash.fillAmount, 0.8f);
    EXPECT_LT(flash.fillAmount, 1.0f);
    // The side it is cut from lies on the screen's edge.
    const ui::Rect& r = flash.rect;
    const bool across = c.method == ui::FillMethod::Horizontal;
    const bool fromMin = c.origin == ui::FillOrigin::Left;  // also Bottom
    const float edge = across ? (fromMin ? r.min.x : screen.x - r.max.x) : (fromMin ? r.min.y : screen.y - r.max.y);
    EXPECT_FLOAT_EQ(edge, 0.0f);
    test.RunFor(1.0f);
    test->Destroy(&attacker);
  }
}

TEST_F(WeaponFeel, TheVignetteShowsBelowAThirdOfHealthAndGrowsAsItFalls) {
  hub->Health.Set(50);
  EXPECT_EQ(feedback->vignetteStrength(), 0);
  hub->Health.Set(25);
  const float low = feedback->vignetteStrength();
  hub->Health.Set(5);
  const float lower = feedback->vignetteStrength();
  EXPECT_GT(low, 0);
  EXPECT_GT(lower, low);
}

}  // namespace
}  // namespace sr::testing
