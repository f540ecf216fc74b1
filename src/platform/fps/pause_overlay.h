#pragma once
// The pause screen of a first-person scene: the pause button (Escape, a pad's Start) switches
// the global pause on and shows `menu` (the screen's "Paused" group with its Resume and Quit
// buttons); the pause button again, or Resume, hides it and plays on. Pausing stops game time,
// and the player's input gives the cursor back, so the buttons can be clicked.
//
// Only a pause this screen made is its own: while something else holds the global pause (a
// game-over screen) the pause button does nothing and the menu stays hidden.

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/input/input.h"

#include <string>

namespace sr::fps {

class PauseOverlay : public Component {
 public:
  // ---- Designer fields ----
  Ref<GameObject> menu;   ///< Shown while this screen holds the pause; hidden at start.
  std::string quitScene;  ///< What Quit loads (the main menu); empty, or not in the build list: Quit ends the game.

  bool showing() const { return paused_; }

  // Bound to the pause button and to the menu's buttons.
  void TogglePause();
  void Pause();
  void Resume();
  void Quit();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void ShowMenu(bool shown);

  input::ButtonId pauseButton_;
  bool paused_ = false;
};

}  // namespace sr::fps
