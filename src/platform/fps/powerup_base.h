#pragma once
// The base of pick-ups that give something to a player who touches them: contact by a
// recipient tag, a pick-up sound, and a respawn after a time. While taken, the object's
// children (its model) are switched off and contacts are ignored.

#include "platform/fps/player_event_hub.h"

#include <string>
#include <vector>

namespace sr::fps {

class PowerupBase : public Component {
 public:
  std::vector<std::string> RecipientTags;  ///< "Player" when left empty.
  float RespawnDuration = 10;  ///< Seconds of game time before it is offered again; 0 or less: never.
  std::string PickupSound;     ///< Clip name.
  std::string RespawnSound;    ///< Clip name.

  // What a recipient gets: true when something was given (the power-up is then taken).
  virtual bool TryGive(PlayerEventHub& player) = 0;

  // The trigger contact: `other` is the object of the collider that entered.
  void Contact(GameObject& other);
  bool Available() const { return available_; }
  void Respawn();

  void Start() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  bool available_ = true;
};

}  // namespace sr::fps
