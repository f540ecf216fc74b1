#pragma once
// ControllerReadout: a HUD line for the standalone controller's test course: the gun slot in
// hand, the last animation state played, the ground speed, the field of view, the view's angle
// above the horizon (degrees) and whether the body is crouched or in the air; so what each key
// does can be read off the screen.

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/text.h"
#include "player/fps_controller_script.h"

#include <string>

namespace sr::player {

class ControllerReadout final : public Component {
 public:
  Ref<FpsControllerScript> controller;
  Ref<ui::Text> text;

  void LateUpdate() override;

 private:
  std::string lastState_ = "-";
};

}  // namespace sr::player
