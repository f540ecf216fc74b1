#pragma once
// The weapon in the player's hands, on the first-person camera: a model built from primitive
// shapes for each weapon set-up (by its name: a pistol, a rifle, a shotgun; anything else gets
// the rifle's shape), moved every frame by
//   idle sway     a slow figure-of-eight drift;
//   walk bob      a step rhythm while the player moves;
//   recoil kick   back and up at each shot, settling quickly;
//   reload        down and tilted while the reload activity runs;
//   switch        lowered out of view and raised again when the weapon in hand changes;
// and a muzzle flash (an unlit glowing shape) lit at the muzzle while the shooter's flash is.
// The model is drawn by a camera of its own on top of the world (layer ViewModel, which the
// player's camera leaves out), so a weapon held against a wall never sinks into it, and at a
// field of view of its own, so zooming the view does not swell the gun.

#include "platform/fps/player_event_hub.h"

#include <glm/glm.hpp>

#include <string>

namespace sr {
class Camera;
}
namespace sr::fps {
class Shooter;
class WeaponHandler;
}

namespace sr::player {

class ViewModel final : public fps::PlayerComponent {
 public:
  glm::vec3 restPosition{0.2f, -0.19f, 0.42f};  ///< Camera-local, world units.
  float swayAmount = 0.006f;   ///< World units.
  float bobAmount = 0.012f;    ///< World units.
  float kickBack = 0.06f;      ///< World units per shot.
  float kickRecovery = 14.0f;  ///< 1/s.
  float switchSeconds = 0.3f;  ///< Each way.
  float fieldOfView = 65.0f;   ///< Vertical, degrees, of the camera that draws the model.

  const std::string& modelName() const { return built_; }
  GameObject* model() const { return model_.get(); }
  Camera* modelCamera() const { return camera_.get(); }
  bool flashVisible() const;
  glm::vec3 offset() const { return offset_; }

  void Start() override;
  void LateUpdate() override;

 protected:
  void BindToHub(fps::PlayerEventHub&) override {}

 private:
  void Build(const std::string& weapon);

  Ref<Camera> camera_;
  Ref<GameObject> model_;
  Ref<GameObject> flash_;
  Ref<fps::Shooter> shooter_;
  Ref<fps::WeaponHandler> weapons_;
  std::string built_;
  int shotsSeen_ = 0;
  float kick_ = 0;
  float lowered_ = 1;  ///< 0 held up .. 1 out of view.
  float walkPhase_ = 0;
  glm::vec3 lastFoot_{0.0f};
  glm::vec3 offset_{0.0f};
};

}  // namespace sr::player
