#pragma once
// The base of things the player uses: by looking at them and using the prompt (Normal), by
// walking into their trigger volume (Trigger), or by bumping into them (CollisionTrigger).
// Derived classes override TryInteract; the base does nothing and answers false, after running
// its designer event `onInteract`.
//
//   - type: Interactable          # or a derived type
//     InteractType: Normal
//     InteractText: "Switch lights"
//     InteractDistance: 0         # world units; 0: the player's own reach
//     onInteract: [{object: Lamps, call: SetActive, arg: false}]

#include "platform/engine/designer_event.h"
#include "platform/fps/player_event_hub.h"

#include <functional>
#include <string>
#include <vector>

namespace sr::fps {

enum class InteractType { Normal = 0, Trigger = 1, CollisionTrigger = 2 };

class Interactable : public Component {
 public:
  // ---- Designer fields ----
  InteractType interactType = InteractType::Normal;  ///< Data name "InteractType".
  std::vector<std::string> RecipientTags;  ///< Who sets off a Trigger; "Player" when empty at start.
  float InteractDistance = 0;              ///< World units; 0: the interaction system's reach.
  std::string m_InteractCrosshair;         ///< Texture name of the prompt's icon; may be empty.
  std::string InteractText;
  float DelayShowingText = 0;              ///< Seconds of game time the view rests before the prompt.
  bool checkForActiveEnemies = false;      ///< No prompt while enemies are in play.
  DesignerEvent onInteract;                ///< Runs on every use, before TryInteract answers.
  Ref<PlayerEventHub> m_Player;            ///< Who last set it off.

  // A use by `player`: true holds the object as the player's current interaction.
  virtual bool TryInteract(PlayerEventHub& player);
  virtual void FinishInteraction() {}
  // True while enemies are in play and this object waits for them to be gone. The engine's
  // FrameworkHooks::enemiesInPlay is asked on every call, whatever the flag (the game's
  // bookkeeping happens there).
  bool EnemyAlived() const;

  // Use through the interaction system: the designer event, then TryInteract.
  bool Use(PlayerEventHub& player);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(Collider& other) override;

 protected:
  // An object entered the trigger volume (Trigger type only): the first recipient tag it
  // carries makes its player the user.
  virtual void TriggerEntered(GameObject& other);
  virtual void BindToPlayer(PlayerEventHub&) {}

 private:
  Ref<PlayerEventHub> boundTo_;
};

}  // namespace sr::fps
