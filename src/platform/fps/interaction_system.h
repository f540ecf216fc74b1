#pragma once
// The player's interaction system. Each frame after all updates, unless the player is in an
// interaction already, it casts a ray forward from the player camera, out to its reach (or an
// object's own InteractDistance), through the layers `rayMask` leaves out, and
// looks for an Interactable on the collider's object or above it:
//   - none: the prompt is hidden (the hide hook runs, every such frame);
//   - one that is not Trigger-type and has no enemies to wait for, once the view has rested on
//     it for its DelayShowingText: the prompt is shown (the show hook runs, every such frame);
//   - otherwise the prompt is left as it is.
// The prompt goes through the engine's FrameworkHooks, which the game routes to its HUD.
//
// Use: starting the hub's interact activity (or calling Use) uses the object last found, when it
// is Normal-type; if it answers true the prompt is hidden and the object becomes the hub's
// current interactable until the interact activity stops (FinishInteraction is then called).

#include "platform/engine/layers.h"
#include "platform/fps/player_event_hub.h"

namespace sr::fps {

class Interactable;
class PlayerCamera;

class InteractionSystem : public PlayerComponent {
 public:
  // "Ignore Raycast" and "Water" are looked through unless the player's data says otherwise.
  static constexpr LayerMask kDefaultMask = LayerMask::AllBut({layers::kIgnoreRaycast, layers::kWater});

  // ---- Designer fields ----
  float reach = 2.5f;  ///< World units.
  LayerMask rayMask = kDefaultMask;

  // What the ray last found within reach, if anything.
  Interactable* Found() const { return found_.get(); }
  // Uses what the ray last found; answers whether an interaction started.
  bool Use();
  // Ends the current interaction (FinishInteraction is called).
  void Finish();

  void Start() override;
  void LateUpdate() override;

 protected:
  void BindToHub(PlayerEventHub& hub) override;

 private:
  Interactable* Cast() const;
  void ShowPrompt(Interactable& offered);
  void HidePrompt();

  Ref<PlayerCamera> camera_;
  Ref<Interactable> found_;
  Ref<Interactable> resting_;  ///< Under the view since `restingSince_`.
  float restingSince_ = 0;     ///< Game time.
};

}  // namespace sr::fps
