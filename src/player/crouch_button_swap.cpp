/*
 * Toggles crouching from an on-screen button, with the picture itself as the only record of which
 * request comes next.
 */
#include "player/crouch_button_swap.h"

#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/fps/player_event_hub.h"

namespace sr::player {

void CrouchButtonSwap::Start() { img = gameObject().GetComponent<ui::Image>(); }

void CrouchButtonSwap::Click() {
  if (!img) return;
  fps::PlayerEventHub* hub = fps::PlayerEventHub::Local();
  // Any picture other than `squat` takes the second branch: it is set to `squat` and the player is
  // asked to stand.
  if (img->sprite == squat) {
    img->sprite = stand;
    if (hub) hub->Crouch.TryStart();
  } else {
    img->sprite = squat;
    if (hub) hub->Crouch.TryStop();
  }
}

SR_COMPONENT(CrouchButtonSwap, Component) {
  type.Field("squat", &CrouchButtonSwap::squat).NamesTexture().Field("stand", &CrouchButtonSwap::stand).NamesTexture();
  type.Operation("Click", &CrouchButtonSwap::Click);
}

}  // namespace sr::player
