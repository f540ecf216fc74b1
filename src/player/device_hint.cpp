/*
 * Keeps a text in step with the input device in use, choosing among three strings every frame.
 */
#include "player/device_hint.h"

#include "core/game_layers.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/input/input_system.h"

namespace sr::player {

const std::string& DeviceHint::For(InputDevice device) const {
  switch (device) {
    case InputDevice::Touch:
      return touch;
    case InputDevice::Gamepad:
      // Only the pad text has a fallback; an empty touch text shows as empty.
      return pad.empty() ? keys : pad;
    case InputDevice::KeyboardMouse:
      break;
  }
  return keys;
}

// Set as it shows, so the first frame of a hint already reads right.
void DeviceHint::OnEnable() {
  if (!text) text = Ref<ui::Text>(GetComponent<ui::Text>());
  Update();
}

InputDevice DeviceHint::Device() const {
  // The HUD is looked up until it is found and then kept, which is why hud_ is mutable in this
  // const method. Until then each call searches again.
  if (!hud_) {
    if (GameObject* root = engine().FindWithTag(game::tag::kMainUI)) hud_ = Ref<InGameMenu>(root->GetComponent<InGameMenu>());
  }
  if (hud_) return hud_->device();
  const input::Input* in = input::InputSystem::Of(engine());
  return in && in->TouchMode() ? InputDevice::Touch : InputDevice::KeyboardMouse;
}

void DeviceHint::Update() {
  if (!text) return;
  const std::string& wanted = For(Device());
  // Written only on a difference, so an unchanged hint leaves the Text untouched.
  if (text->text != wanted) text->text = wanted;
}

SR_COMPONENT(DeviceHint, Component) {
  type.Field("text", &DeviceHint::text).Field("keys", &DeviceHint::keys).Field("pad", &DeviceHint::pad).Field("touch", &DeviceHint::touch);
}

}  // namespace sr::player
