/*
 * Builds the held weapon from primitives under the camera and poses it each frame. Start sets up
 * the model's camera and finds the shooter and weapon handler on the player's object. LateUpdate
 * compares the wanted weapon name with built_, and on a difference lowers the current model before
 * Build replaces it. Build takes the parts and muzzle point from Shapes and creates each object
 * through Shape. The pose is restPosition plus the sum of the sway, bob, kick, reload and switch
 * offsets.
 */
#include "player/view_model.h"

#include "core/game_layers.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/fps/shooter.h"
#include "platform/fps/weapon_handler.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace sr::player {
namespace {

// One primitive of a weapon, placed relative to the model root. Scale applies before the rotation,
// so for an alongBarrel part y sets the length: the rifle barrel's 0.18 ends up along z.
struct Part {
  const char* name;
  PrimitiveMesh mesh;
  glm::vec3 position;
  glm::vec3 scale;
  glm::vec4 color;
  bool alongBarrel = false;  ///< A cylinder (its own axis y) laid along +z.
};

constexpr glm::vec4 kGunMetal{0.16f, 0.17f, 0.19f, 1};
constexpr glm::vec4 kDarkMetal{0.08f, 0.08f, 0.09f, 1};
constexpr glm::vec4 kPolymer{0.22f, 0.2f, 0.17f, 1};
constexpr glm::vec4 kWood{0.42f, 0.26f, 0.13f, 1};
constexpr glm::vec4 kSkin{0.78f, 0.6f, 0.48f, 1};
constexpr glm::vec4 kSleeve{0.24f, 0.28f, 0.2f, 1};

// Shapes in the model's own space: +z along the barrel, the grip at the origin.
const std::vector<Part>& Shapes(const std::string& weapon, glm::vec3& muzzle) {
  // The lists are static, so each is built once and the returned reference stays valid after the
  // call.
  static const std::vector<Part> pistol = {
      {"Slide", PrimitiveMesh::Box, {0, 0.045f, 0.06f}, {0.035f, 0.04f, 0.2f}, kGunMetal},
      {"Frame", PrimitiveMesh::Box, {0, 0.012f, 0.05f}, {0.032f, 0.03f, 0.16f}, kPolymer},
      {"Grip", PrimitiveMesh::Box, {0, -0.045f, -0.01f}, {0.03f, 0.1f, 0.045f}, kPolymer},
      {"Sight", PrimitiveMesh::Box, {0, 0.07f, 0.14f}, {0.006f, 0.012f, 0.01f}, kDarkMetal},
      {"Hand", PrimitiveMesh::Box, {0, -0.06f, -0.03f}, {0.06f, 0.08f, 0.07f}, kSkin},
      {"Sleeve", PrimitiveMesh::Box, {0.01f, -0.1f, -0.2f}, {0.08f, 0.08f, 0.26f}, kSleeve},
  };
  static const std::vector<Part> rifle = {
      {"Receiver", PrimitiveMesh::Box, {0, 0.03f, 0.05f}, {0.05f, 0.07f, 0.3f}, kGunMetal},
      {"Barrel", PrimitiveMesh::Cylinder, {0, 0.045f, 0.38f}, {0.022f, 0.18f, 0.022f}, kDarkMetal, true},
      {"Handguard", PrimitiveMesh::Box, {0, 0.035f, 0.27f}, {0.055f, 0.06f, 0.18f}, kPolymer},
      {"Magazine", PrimitiveMesh::Box, {0, -0.06f, 0.1f}, {0.035f, 0.12f, 0.06f}, kDarkMetal},
      {"Grip", PrimitiveMesh::Box, {0, -0.05f, -0.04f}, {0.03f, 0.09f, 0.04f}, kPolymer},
      {"Stock", PrimitiveMesh::Box, {0, 0.015f, -0.22f}, {0.04f, 0.08f, 0.2f}, kPolymer},
      {"Sight", PrimitiveMesh::Box, {0, 0.085f, 0.02f}, {0.02f, 0.03f, 0.08f}, kDarkMetal},
      {"Hand", PrimitiveMesh::Box, {0, -0.06f, -0.05f}, {0.06f, 0.08f, 0.07f}, kSkin},
      {"Sleeve", PrimitiveMesh::Box, {0.01f, -0.1f, -0.22f}, {0.08f, 0.08f, 0.26f}, kSleeve},
  };
  static const std::vector<Part> shotgun = {
      {"Receiver", PrimitiveMesh::Box, {0, 0.03f, 0.04f}, {0.05f, 0.06f, 0.22f}, kGunMetal},
      {"Barrel", PrimitiveMesh::Cylinder, {0, 0.05f, 0.4f}, {0.028f, 0.24f, 0.028f}, kDarkMetal, true},
      {"Pump", PrimitiveMesh::Cylinder, {0, 0.015f, 0.3f}, {0.04f, 0.08f, 0.04f}, kWood, true},
      {"Stock", PrimitiveMesh::Box, {0, 0.0f, -0.22f}, {0.045f, 0.09f, 0.24f}, kWood},
      {"Hand", PrimitiveMesh::Box, {0, -0.06f, -0.05f}, {0.06f, 0.08f, 0.07f}, kSkin},
      {"Sleeve", PrimitiveMesh::Box, {0.01f, -0.1f, -0.22f}, {0.08f, 0.08f, 0.26f}, kSleeve},
  };
  // The match is case-sensitive and looks anywhere in the name. Pistol is tested first, so a name
  // with both words gets the pistol. Every path sets muzzle, at the height of that weapon's slide
  // or barrel.
  if (weapon.find("Pistol") != std::string::npos) {
    muzzle = {0, 0.045f, 0.18f};
    return pistol;
  }
  if (weapon.find("Shotgun") != std::string::npos) {
    muzzle = {0, 0.05f, 0.65f};
    return shotgun;
  }
  muzzle = {0, 0.045f, 0.58f};
  return rifle;
}

GameObject& Shape(Engine& engine, Transform& parent, const char* name, PrimitiveMesh mesh, const glm::vec3& position,
                  const glm::vec3& scale, std::shared_ptr<Material> material) {
  GameObject& part = engine.CreateObject(name, &parent);
  // Each part needs the layer itself, because the model camera draws this layer alone and Build
  // sets none on the root.
  part.set_layer(game::layer::kViewModel);
  part.transform().set_localPosition(position);
  part.transform().set_localScale(scale);
  part.AddComponent<MeshRenderer>([&](MeshRenderer& r) {
    r.mesh = mesh;
    r.SetSharedMaterial(std::move(material));
  });
  return part;
}

}  // namespace

void ViewModel::Start() {
  if (Camera* world = GetComponent<Camera>()) {
    world->cullingMask &= ~LayerMask::Of({game::layer::kViewModel});
    GameObject& eye = engine().CreateObject("ViewModelCamera", &transform());
    eye.set_layer(game::layer::kViewModel);
    camera_ = Ref<Camera>(eye.AddComponent<Camera>([&](Camera& c) {
      // Field of view and viewport are copied once, so later changes to this component's field or
      // the world camera's rect are not picked up here.
      c.fieldOfView = fieldOfView;
      // The near plane has to be tiny: at rest the rifle's sleeve is centred only 0.42 - 0.22 =
      // 0.2 units in front of the eye.
      c.nearClipPlane = 0.01f;
      c.farClipPlane = 4.0f;
      // The higher depth draws this camera after the world. Clearing depth alone keeps the world's
      // picture while removing the depths that could hide the model.
      c.depth = world->depth + 1;
      c.clearFlags = CameraClearFlags::DepthOnly;
      c.cullingMask = LayerMask::Of({game::layer::kViewModel});
      c.rect = world->rect;
    }));
  }
  if (fps::PlayerEventHub* player = hub()) {
    shooter_ = Ref<fps::Shooter>(player->gameObject().GetComponent<fps::Shooter>());
    weapons_ = Ref<fps::WeaponHandler>(player->gameObject().GetComponent<fps::WeaponHandler>());
    // Seeding the position keeps the first speed measurement from counting the distance from the
    // world origin.
    lastFoot_ = player->Position.Get();
  }
}

// The flash is a child of the old model, so its reference is dropped too. built_ is recorded even
// for an empty name, otherwise LateUpdate would see a change every frame.
void ViewModel::Build(const std::string& weapon) {
  if (model_) engine().Destroy(model_.get());
  model_ = {};
  flash_ = {};
  built_ = weapon;
  if (weapon.empty()) return;
  GameObject& root = engine().CreateObject("ViewModel " + weapon, &transform());
  model_ = Ref<GameObject>(&root);
  glm::vec3 muzzle;
  for (const Part& part : Shapes(weapon, muzzle)) {
    auto material = std::make_shared<Material>();
    material->color = part.color;
    GameObject& shape = Shape(engine(), root.transform(), part.name, part.mesh, part.position, part.scale, material);
    // A quarter turn about x brings the cylinder's y axis onto the barrel's z axis.
    if (part.alongBarrel) shape.transform().set_localRotation(math::QuatFromEuler(90, 0, 0));
  }
  auto glow = std::make_shared<Material>();
  glow->color = {1.0f, 0.85f, 0.45f, 1};
  glow->emission = {1.0f, 0.7f, 0.3f};
  glow->unlit = true;
  GameObject& flash = Shape(engine(), root.transform(), "MuzzleFlash", PrimitiveMesh::Sphere, muzzle + glm::vec3(0, 0, 0.04f),
                            {0.035f, 0.035f, 0.06f}, glow);
  // Position and size are multiplied by the flash's own scale: 2.0 × 0.035 makes the star 0.07
  // wide, and 0.4 × 0.06 makes it 0.024 deep. As a child it is also shown and hidden with the
  // flash.
  Shape(engine(), flash.transform(), "Star", PrimitiveMesh::Box, {0, 0, 0.2f}, {2.0f, 0.22f, 0.4f}, glow);
  Shape(engine(), flash.transform(), "StarCross", PrimitiveMesh::Box, {0, 0, 0.2f}, {0.22f, 2.0f, 0.4f}, glow);
  flash.SetActive(false);
  flash_ = Ref<GameObject>(&flash);
}

bool ViewModel::flashVisible() const { return flash_ && flash_->activeSelf(); }

void ViewModel::LateUpdate() {
  fps::PlayerEventHub* player = hub();
  if (!player) return;
  const fps::WeaponSetup* setup = weapons_ ? weapons_->CurrentWeapon() : nullptr;
  // A dead player counts as holding nothing, so the weapon is lowered and then removed.
  const std::string wanted = setup && !player->Dead.Active() ? setup->name : std::string();
  const float dt = time().deltaTime;
  // A change of weapon lowers the old one out of view, then raises the new one.
  if (wanted != built_) {
    // With 0.3 s each way, a 0.1 s frame moves a third of the path. With no model there is nothing
    // to lower, so Build runs at once. If the old weapon is wanted again before the bottom, the
    // same model simply rises.
    lowered_ = std::min(1.0f, lowered_ + dt / switchSeconds);
    if (lowered_ >= 1.0f || !model_) Build(wanted);
  } else {
    lowered_ = std::max(0.0f, lowered_ - dt / switchSeconds);
  }
  if (!model_) return;

  if (shooter_) {
    // The kick is set to 1 rather than added to, so rapid fire or several shots in one frame
    // cannot push the gun beyond one full kick.
    if (shooter_->shotsFired() != shotsSeen_) kick_ = 1.0f;
    shotsSeen_ = shooter_->shotsFired();
    if (flash_) flash_->SetActive(shooter_->muzzleFlashOn());
  }
  // Exponential decay gives the same curve at any frame rate: at a recovery of 14, about a quarter
  // of the kick is left after 0.1 s.
  kick_ *= std::exp(-kickRecovery * dt);

  const float t = time().time;
  const glm::vec3 foot = player->Position.Get();
  // Only horizontal movement counts, so jumping and falling cause no bob. The check on dt avoids
  // dividing by zero when time stands still.
  const float speed = dt > 0 ? glm::length(glm::vec2(foot.x - lastFoot_.x, foot.z - lastFoot_.z)) / dt : 0.0f;
  lastFoot_ = foot;
  const float walking = std::clamp(speed / 4.0f, 0.0f, 1.0f);
  // The phase also advances at rest, but walking is then 0 and hides it. At speed 4 it runs at 8
  // radians per second with full bob.
  walkPhase_ += dt * (4.0f + speed);

  const float reloading = player->Reload.Active() ? 1.0f : 0.0f;
  glm::vec3 offset{swayAmount * std::sin(t * 1.1f), swayAmount * 0.6f * std::sin(t * 2.2f), 0};
  offset += glm::vec3(bobAmount * 0.7f * std::sin(walkPhase_), -bobAmount * std::abs(std::cos(walkPhase_)), 0) * walking;
  offset += glm::vec3(0, 0.012f, -kickBack) * kick_;
  offset += glm::vec3(-0.03f, -0.08f, -0.03f) * reloading;
  offset += glm::vec3(0, -0.3f, -0.05f) * lowered_;
  offset_ = offset;
  // The pose is rebuilt from restPosition every frame, so offsets never accumulate into drift.
  model_->transform().set_localPosition(restPosition + offset);
  model_->transform().set_localRotation(
      math::QuatFromEuler(-8.0f * kick_ + 25.0f * reloading + 40.0f * lowered_, -2.0f, 30.0f * reloading));
}

SR_COMPONENT(ViewModel, fps::PlayerComponent) {
  type.Field("restPosition", &ViewModel::restPosition);
  type.Field("swayAmount", &ViewModel::swayAmount);
  type.Field("bobAmount", &ViewModel::bobAmount);
  type.Field("kickBack", &ViewModel::kickBack);
  type.Field("kickRecovery", &ViewModel::kickRecovery);
  type.Field("switchSeconds", &ViewModel::switchSeconds);
  type.Field("fieldOfView", &ViewModel::fieldOfView).Range(1, 179);
}

}  // namespace sr::player
