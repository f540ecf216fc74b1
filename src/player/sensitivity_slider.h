#pragma once
// SensitivitySlider: the touch-look sensitivity option. Shows the current value when created;
// a change is applied at once (and saved with the options).

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/slider.h"

namespace sr::player {

class SensitivitySlider final : public Component {
 public:
  Ref<ui::Slider> slider;
  void Start() override;
  void ChangeSensitivity();
};

}  // namespace sr::player
