#include "player/fps_controller_script.h"

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"

#include <cmath>

namespace sr::player {

float PingPongCurve::Evaluate(float time) const {
  if (length <= 0) return value0;
  const float t = math::PingPong(time, length) / length;
  return value0 + (value1 - value0) * t;
}

float FpsControllerScript::ClampPitch(float p) {
  if (p > 80 && p < 180) return 80;
  if (p > 180 && p < 280) return 280;
  return p;
}

void FpsControllerScript::Start() {
  if (input::Input* in = input::InputSystem::Of(engine())) in->SetCursorLocked(true);
  ActivateSlot(CurrentGun);
  IdleCurve = {0.5f - IdleHeadBobAmount * 0.5f, 0.5f + IdleHeadBobAmount * 0.5f, IdleHeadBobSpeed};
  WalkingHeadBobCurve = {0.5f - WalkingHeadBobAmount * 0.5f, 0.5f + WalkingHeadBobAmount * 0.5f, WalkingHeadBobSpeed};
  if (auto* body = GetComponent<Rigidbody>()) {
    rgbdy = Ref<Rigidbody>(body);
    body->set_constraints(RigidbodyConstraints::FreezeRotation);
  }
}

void FpsControllerScript::ActivateSlot(int slot) {
  if (slot < 0 || slot >= static_cast<int>(GunSlots.size())) return;
  if (GunSlots[static_cast<std::size_t>(slot)]) GunSlots[static_cast<std::size_t>(slot)]->SetActive(true);
}

void FpsControllerScript::PlayAction(const std::string& action) {
  if (CurrentGun < 0 || CurrentGun >= static_cast<int>(GunSlots.size())) return;
  GameObject* gun = GunSlots[static_cast<std::size_t>(CurrentGun)].get();
  if (!gun) return;
  const std::string state = gun->name() + action;
  played_.push_back(state);
  if (auto* animator = gun->GetComponent<Animator>()) animator->Play(state, -1, 0);
  if (HandRig) {
    if (auto* animator = HandRig->GetComponent<Animator>()) animator->Play(state, -1, 0);
  }
}

void FpsControllerScript::Update() {
  played_.clear();
  const input::Input* in = input::InputSystem::Of(engine());
  if (!in) return;
  int slot = CurrentGun;
  const input::Key keys[] = {Gun1, Gun2, Gun3, Gun4};
  for (int i = 0; i < 4; ++i) {
    if (in->GetKeyDown(keys[i])) slot = i;
  }
  if (slot != CurrentGun && slot < static_cast<int>(GunSlots.size())) {
    for (auto& gun : GunSlots) {
      if (gun) gun->SetActive(false);
    }
    CurrentGun = slot;
    ActivateSlot(slot);
    PlayAction("Draw");
  }
  if (in->GetKeyDown(Fire)) PlayAction("HipFire");
  if (in->GetKeyDown(Ads)) PlayAction("AdsUp");
  if (in->GetKeyUp(Ads)) PlayAction("AdsDown");
  if (in->GetKeyDown(Fire) && in->GetKey(Ads)) PlayAction("AdsFire");
  if (in->GetKeyDown(Reload)) PlayAction("Reload");
  if (in->GetKeyDown(input::Key::Q)) PlayAction("DisplayKey");

  if (FpsCam) {
    if (auto* camera = FpsCam->gameObject().GetComponent<Camera>()) {
      const float target = in->GetKey(Ads) ? 30.0f : 60.0f;
      camera->fieldOfView += (target - camera->fieldOfView) * 0.5f;
    }
  }
}

void FpsControllerScript::LateUpdate() {
  const input::Input* in = input::InputSystem::Of(engine());
  if (!in || !FpsCam) return;
  FpsCam->Rotate(math::kUp, in->GetAxis("Mouse X") * MouseSensitivity, Space::World);
  glm::vec3 euler = FpsCam->localEulerAngles();
  float pitch = std::fmod(euler.x - in->GetAxis("Mouse Y") * MouseSensitivity + 360.0f, 360.0f);
  euler.x = ClampPitch(pitch);
  FpsCam->set_localEulerAngles(euler);
}

void FpsControllerScript::FixedUpdate() {
  const input::Input* in = input::InputSystem::Of(engine());
  if (!in || !rgbdy) return;
  glm::vec3 keys{0.0f};
  if (in->GetKey(Left)) keys.x -= 1;
  if (in->GetKey(Right)) keys.x += 1;
  if (in->GetKey(Forward)) keys.z += 1;
  if (in->GetKey(Backward)) keys.z -= 1;
  glm::vec3 direction = FpsCam ? FpsCam->rotation() * keys : keys;
  direction.y = 0;
  const float length = glm::length(direction);
  direction = length > 1e-5f ? direction / length : glm::vec3(0.0f);
  const bool sprinting = in->GetKey(input::Key::LeftShift) && !in->GetMouseButton(1);
  const float speed = sprinting ? SprintSpeed : MoveSpeed;
  const float step = time().fixedDeltaTime;
  if (HeadBob && FpsCam) {
    glm::vec3 local = FpsCam->localPosition();
    local.y = IdleCurve.Evaluate(time().time);
    if (length > 1e-5f) local.y = WalkingHeadBobCurve.Evaluate(time().time);
    FpsCam->set_localPosition(local);
  }
  const glm::vec3 velocity = rgbdy->velocity();
  rgbdy->set_velocity({direction.x * speed * step, velocity.y, direction.z * speed * step});
}

SR_COMPONENT(FpsControllerScript, Component) {
  type.Field("CurrentGun", &FpsControllerScript::CurrentGun);
  type.Field("HandRig", &FpsControllerScript::HandRig);
  type.Field("GunSlots", &FpsControllerScript::GunSlots);
  type.Field("MouseSensitivity", &FpsControllerScript::MouseSensitivity);
  type.Field("MoveSpeed", &FpsControllerScript::MoveSpeed);
  type.Field("SprintSpeed", &FpsControllerScript::SprintSpeed);
  type.Field("HeadBob", &FpsControllerScript::HeadBob);
  type.Field("FpsCam", &FpsControllerScript::FpsCam);
  type.Field("Gun1", &FpsControllerScript::Gun1);
  type.Field("Gun2", &FpsControllerScript::Gun2);
  type.Field("Gun3", &FpsControllerScript::Gun3);
  type.Field("Gun4", &FpsControllerScript::Gun4);
  type.Field("Forward", &FpsControllerScript::Forward);
  type.Field("Backward", &FpsControllerScript::Backward);
  type.Field("Left", &FpsControllerScript::Left);
  type.Field("Right", &FpsControllerScript::Right);
  type.Field("Fire", &FpsControllerScript::Fire);
  type.Field("Ads", &FpsControllerScript::Ads);
  type.Field("Reload", &FpsControllerScript::Reload);
  type.Field("Sprint", &FpsControllerScript::Sprint);
  type.Field("IdleHeadBobAmount", &FpsControllerScript::IdleHeadBobAmount);
  type.Field("IdleHeadBobSpeed", &FpsControllerScript::IdleHeadBobSpeed);
  type.Field("WalkingHeadBobAmount", &FpsControllerScript::WalkingHeadBobAmount);
  type.Field("WalkingHeadBobSpeed", &FpsControllerScript::WalkingHeadBobSpeed);
}

}  // namespace sr::player
