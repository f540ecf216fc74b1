/*
 * Rebuilds one line of HUD text in LateUpdate from the controller, its rigidbody and its camera,
 * with a dash or zero where a part is absent.
 */
#include "player/controller_readout.h"

#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"

#include <fmt/format.h>

namespace sr::player {

void ControllerReadout::LateUpdate() {
  FpsControllerScript* c = controller.get();
  if (!c || !text) return;
  // While nothing is listed as played, the last name stays on show.
  if (!c->played().empty()) lastState_ = c->played().back();
  const int slot = c->CurrentGun;
  std::string gun = "-";
  if (slot >= 0 && slot < static_cast<int>(c->GunSlots.size()) && c->GunSlots[static_cast<std::size_t>(slot)]) {
    gun = c->GunSlots[static_cast<std::size_t>(slot)]->name();
  }
  float speed = 0;
  // Vertical speed is left out, so a straight fall reads 0.0 m/s.
  if (const auto* body = c->GetComponent<Rigidbody>()) speed = glm::length(glm::vec2(body->velocity().x, body->velocity().z));
  float fov = 0;
  float up = 0;  // degrees above the horizon
  if (c->FpsCam) {
    if (const auto* camera = c->FpsCam->gameObject().GetComponent<Camera>()) fov = camera->fieldOfView;
    const float pitch = c->FpsCam->localEulerAngles().x;
    // A positive pitch looks down: 350 becomes +10, and 20 becomes -20.
    up = pitch > 180 ? 360 - pitch : -pitch;
  }
  // Slots count from 0 but show from 1, so slot 0 reads "slot 1".
  text->text = fmt::format("slot {} {}   last: {}   {:.1f} m/s   fov {:.0f}   look {:+.0f}{}{}", slot + 1, gun, lastState_,
                           speed, fov, up, c->crouching() ? "   crouched" : "", c->Grounded() ? "" : "   in the air");
}

SR_COMPONENT(ControllerReadout, Component) {
  type.Field("controller", &ControllerReadout::controller).Field("text", &ControllerReadout::text);
}

}  // namespace sr::player
