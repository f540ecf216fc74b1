/*
 * Carries the look sensitivity between a slider and the game manager's settings. Start fills the
 * slider without raising a change, and ChangeSensitivity writes the slider's value back; without
 * slider, manager or settings both do nothing.
 */
#include "player/sensitivity_slider.h"

#include "core/game_manager.h"
#include "platform/engine/registry.h"

namespace sr::player {

void SensitivitySlider::Start() {
  const GameManager* gm = GameManager::Instance();
  if (slider && gm && gm->gss) slider->SetValueWithoutNotify(gm->gss->sensitivity);
}

void SensitivitySlider::ChangeSensitivity() {
  GameManager* gm = GameManager::Instance();
  if (slider && gm && gm->gss) gm->gss->sensitivity = slider->value();
}

SR_COMPONENT(SensitivitySlider, Component) {
  type.Field("slider", &SensitivitySlider::slider);
  type.Operation("ChangeSensitivity", &SensitivitySlider::ChangeSensitivity);
}

}  // namespace sr::player
