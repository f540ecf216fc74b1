/*
 * Plays a scripted moment from a single frame counter, advanced once per update. Each update works
 * in a fixed order: weapon, health, view, trigger, blow, so the view is already set when the
 * trigger is pulled. The counter runs on while there is no local player, and steps due on those
 * frames are skipped, not made up later.
 */
#include "demo/staged_moment.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform.h"
#include "platform/fps/damage_info.h"
#include "platform/fps/player_camera.h"
#include "platform/fps/player_event_hub.h"

#include <algorithm>
#include <cmath>

namespace sr::demo {

void StagedMoment::Update() {
  ++frame_;
  fps::PlayerEventHub* player = fps::PlayerEventHub::Local();
  if (!player) return;
  auto* camera = player->gameObject().GetComponentInChildren<fps::PlayerCamera>();

  if (frame_ == 1 && weapon >= 0) player->SwitchWeapon.TryStart(weapon);
  if (health && frame_ >= 2) player->Health.Set(*health);

  const bool due = std::find(fireFrames.begin(), fireFrames.end(), frame_) != fireFrames.end();
  // Counted before the view is set, so a shot's own offset applies on its own frame: with shots at
  // 20 and 40, frame 20 uses offset 0 and frame 40 offset 1. The clamp below also gives offset 0
  // before the first shot and keeps the last one when shots outnumber offsets.
  if (due) ++shots_;
  if (camera && frame_ == 1) base_ = {camera->pitch(), camera->yaw()};
  if (camera && (aimAt || !aimOffsets.empty())) {
    glm::vec2 look = base_;
    const std::optional<glm::vec3> point = thenAimAt && thenFrame >= 0 && frame_ >= thenFrame ? thenAimAt : aimAt;
    if (point) {
      const glm::vec3 to = *point - camera->transform().position();
      const float flat = std::sqrt(to.x * to.x + to.z * to.z);
      // Pitch is negative upwards and yaw 0 faces +z: a point 1 up and 1 ahead gives pitch -45,
      // yaw 0.
      look = {-glm::degrees(std::atan2(to.y, flat)), glm::degrees(std::atan2(to.x, to.z))};
    }
    // The offset of the latest shot stays on until the next one.
    if (!aimOffsets.empty()) {
      look += aimOffsets[static_cast<std::size_t>(std::clamp(shots_ - 1, 0, static_cast<int>(aimOffsets.size()) - 1))];
    }
    camera->SetLook(look);
  }

  // Lets go of the last pull before a new one, so shots on consecutive frames are separate pulls.
  if (firing_) {
    player->Attack.TryStop();
    firing_ = false;
  }
  if (due) firing_ = player->Attack.TryStart();

  if (frame_ == blowFrame) {
    // Turns the view's yaw into flat axes: yaw 0 gives right +x and ahead +z, yaw 90 gives right
    // -z and ahead +x. Pitch plays no part, so `blowFrom.y` is plain height.
    const float yaw = glm::radians(camera ? camera->yaw() : player->Rotation.Get().y);
    const glm::vec3 right{std::cos(yaw), 0, -std::sin(yaw)};
    const glm::vec3 ahead{std::sin(yaw), 0, std::cos(yaw)};
    GameObject& attacker = engine().CreateObject("StagedAttacker");
    attacker.transform().set_position(player->Position.Get() + right * blowFrom.x + glm::vec3(0, blowFrom.y, 0) +
                                      ahead * blowFrom.z);
    player->gameObject().SendMessage(
        "Damage", fps::DamageInfo(blowAmount, Ref<Transform>(&attacker.transform()), fps::DamageType::Impact));
    // The damage info refers to this object's transform, so the object outlives the blow by a
    // second.
    engine().Destroy(&attacker, 1.0f);
  }
}

SR_COMPONENT(StagedMoment, Component) {
  type.Field("aimAt", &StagedMoment::aimAt)
      .Field("aimOffsets", &StagedMoment::aimOffsets)
      .Field("thenAimAt", &StagedMoment::thenAimAt)
      .Field("thenFrame", &StagedMoment::thenFrame)
      .Field("fireFrames", &StagedMoment::fireFrames)
      .Field("weapon", &StagedMoment::weapon)
      .Field("blowFrame", &StagedMoment::blowFrame)
      .Field("blowFrom", &StagedMoment::blowFrom)
      .Field("blowAmount", &StagedMoment::blowAmount)
      .Field("health", &StagedMoment::health);
}

}  // namespace sr::demo
