#pragma once
// The player's interaction system. Each frame after all updates, unless the player is in an
// interaction already, it casts a ray forward from the player camera, out to its reach (or an
// object's own InteractDistance), through layers 2, 4, 27, 29 and 30 (layer 24 is hit), and
// looks for an Interactable on the collider's object or above it:
//   - none: the prompt is hidden (the hide hook runs, every such frame);
//   - one that is not Trigger-type and has no enemies to wait for, once the view has rested on
//     it for its DelayShowingText: the prompt is shown (the show hook runs, every such frame);
//   - otherwise the prompt is left as it is.
// The hooks are replaceable: the game routes them to its HUD.
//
// Use: starting the hub's interact activity (or calling Use) uses the object last found, when it
// is Normal-type; if it answers true the prompt is hidden and the object becomes the hub's
// current interactable until the interact activity stops (FinishInteraction is then called).

#include "platform/engine/layers.h"
#include "platform/fps/player_event_hub.h"

#include <functional>

namespace sr::fps {

class Interactable;
class PlayerCamera;

class InteractionSystem : public PlayerComponent {
 public:
  using ShowHook = std::function<void(Interactable&)>;
  using HideHook = std::function<void()>;

  // Layers 2, 4, 27, 29 and 30 are looked through; everything else, layer 24 included, is hit.
  static constexpr LayerMask kDefaultMask{~((1u << 2) | (1u << 4) | (1u << 27) | (1u << 29) | (1u << 30))};

  // ---- Designer fields ----
  float reach = 2.5f;  ///< World units.
  LayerMask rayMask = kDefaultMask;

  static void SetPromptHooks(ShowHook show, HideHook hide);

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

  Ref<PlayerCamera> camera_;
  Ref<Interactable> found_;
  Ref<Interactable> resting_;  ///< Under the view since `restingSince_`.
  float restingSince_ = 0;     ///< Game time.
};

}  // namespace sr::fps
