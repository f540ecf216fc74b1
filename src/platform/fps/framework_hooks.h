#pragma once
// What the player framework asks of the game and tells it, one set per engine: the game
// connects them when it starts (its game manager does), and what one engine's game connects
// never reaches another engine. A hook left empty does what its comment says.

#include "platform/engine/engine.h"

#include <functional>
#include <string>

namespace sr::fps {

class DamageHandler;
class Interactable;
struct DamageInfo;

struct FrameworkHooks {
  static FrameworkHooks& Of(Engine& engine) { return engine.Service<FrameworkHooks>(); }

  // The interaction prompt. `showPrompt` runs every frame an interactable offers itself under
  // the view, `hidePrompt` every frame nothing does. Empty: no prompt is shown.
  std::function<void(Interactable& offered)> showPrompt;
  std::function<void()> hidePrompt;

  // Whether enemies are in play, asked by interactables that wait for them on every test (the
  // game drops enemies that are gone there). Empty: none are.
  std::function<bool()> enemiesInPlay;

  // Plays the clip named `clip` on the audio source of `source` at `pitch`. Empty: sounds known
  // by clip name are drawn but not heard.
  std::function<void(GameObject& source, const std::string& clip, float pitch)> playSound;

  // HUD text sent through any player's event hub. Empty: not shown.
  std::function<void(const std::string& text)> hudText;

  // Asked before any player's damage handler applies a hit, before the handler's own
  // `beforeDamage`; false refuses the hit. Empty: every hit is taken.
  std::function<bool(DamageHandler& handler, const DamageInfo& hit)> beforeDamage;
};

}  // namespace sr::fps
