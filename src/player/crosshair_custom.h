#pragma once
// CrosshairCustom: a crosshair image of the screen overlay. Each frame one ray along the view
// (against `mask`) turns the image red over an enemy and then either fires (autofire on) or
// turns the view a step toward the enemy (autofire off, unless the player is steering by
// touch). Over anything else the image turns white; over nothing (the sky) it keeps its colour.
// With autofire on, a frame that is not over an enemy asks the attack to stop. The image hides
// while the player zooms.

#include "platform/engine/component.h"
#include "platform/engine/layers.h"
#include "platform/engine/object.h"

namespace sr {
class Collider;
}
namespace sr::fps {
class PlayerCamera;
}
namespace sr::ui {
class Image;
}

namespace sr::player {

class CrosshairCustom : public Component {
 public:
  // ---- Designer fields ----
  Ref<ui::Image> crosshairUI;
  LayerMask mask = LayerMask::All();

  void OnZoom();
  void OnNormal();
  void AimAssist(Collider& col);

  void Start() override;
  void Update() override;

 private:
  Ref<fps::PlayerCamera> fpCam;
};

}  // namespace sr::player
