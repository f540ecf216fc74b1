/*
 * Flips one on/off state at each use, applies it to the switched objects and resets the fallen
 * targets.
 */
#include "demo/range_switch.h"

#include "demo/range_target.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"

namespace sr::demo {

bool RangeSwitch::TryInteract(fps::PlayerEventHub&) {
  on = !on;
  for (const Ref<GameObject>& object : switched) {
    if (object) object->SetActive(on);
  }
  for (RangeTarget* target : engine().FindObjectsOfType<RangeTarget>()) {
    // Standing targets are left alone because StandUp would also refill the health they have lost.
    if (target->down()) target->StandUp();
  }
  return false;
}

SR_COMPONENT(RangeSwitch, fps::Interactable) { type.Field("switched", &RangeSwitch::switched).Field("on", &RangeSwitch::on); }

}  // namespace sr::demo
